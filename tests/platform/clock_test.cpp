// The tick count, time of day and sleeps on the virtual clock, one short
// sleep on the real clock, and the wait for a descriptor whose far end hung up.
#include "platform/clock.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

namespace tolmar::platform {
namespace {

// Sets the virtual clock to chosen milliseconds since midnight and checks the ticks, seconds and
// time of day derived from them. The clock is shared by the whole process, so each test picks its
// mode first and the fixture returns to the real clock afterwards. Only the last test depends on
// real time.
constexpr int64_t kMsPerDay = 86400000;

class ClockTest : public ::testing::Test {
  protected:
    void TearDown() override { clock_use_real(); }
};

TEST_F(ClockTest, TicksFollowThePcTimerFromMidnight) {
    struct Case {
        int64_t ms;
        uint32_t ticks;
    };
    // A tick lasts just under 55 ms and the count rounds down: 54 ms gives 0 and 55 ms gives 1.
    const Case cases[] = {
        {0, 0},
        {54, 0},
        {55, 1},
        {1000, 18},
        {3600000, 65543},
        {kMsPerDay - 3, kTicksPerDay - 1},
        // The count reaches kTicksPerDay just before midnight and starts again.
        {kMsPerDay - 2, 0},
        {kMsPerDay - 1, 0},
    };
    for (const Case& c : cases) {
        clock_use_virtual(c.ms);
        EXPECT_EQ(clock_ticks(), c.ticks) << c.ms << " ms";
    }
}

TEST_F(ClockTest, OneSecondIsEighteenOrNineteenTicks) {
    // A second is a little over 18 ticks, so the count depends on how far into a tick it starts.
    for (int64_t start : {0LL, 20LL, 500LL, 43200123LL}) {
        clock_use_virtual(start);
        const uint32_t before = clock_ticks();
        clock_advance_ms(1000);
        const uint32_t passed = clock_ticks() - before;
        EXPECT_TRUE(passed == 18 || passed == 19) << "from " << start << ": " << passed;
    }
}

TEST_F(ClockTest, VirtualTimeWrapsAtMidnightWhileSecondsGoOn) {
    clock_use_virtual(kMsPerDay - 1000);
    const long seconds = clock_seconds();
    // 86399000 + 2500 is 1500 ms past midnight, which makes 27 whole ticks. The seconds do not
    // wrap and rise by 2.
    clock_advance_ms(2500);
    EXPECT_EQ(clock_ms_since_midnight(), 1500);
    EXPECT_EQ(clock_ticks(), 27u);
    EXPECT_EQ(clock_seconds(), seconds + 2);

    clock_use_virtual(kMsPerDay + 5000);
    EXPECT_EQ(clock_ms_since_midnight(), 5000);
}

TEST_F(ClockTest, TimeOfDayHasHundredths) {
    // The 896 ms are cut to 89 hundredths, not rounded to 90.
    clock_use_virtual(((13 * 60 + 45) * 60 + 7) * 1000LL + 896);
    const TimeOfDay t = clock_time_of_day();
    EXPECT_EQ(t.hours, 13);
    EXPECT_EQ(t.minutes, 45);
    EXPECT_EQ(t.seconds, 7);
    EXPECT_EQ(t.hundredths, 89);
}

TEST_F(ClockTest, SleepAdvancesTheVirtualClock) {
    clock_use_virtual(1000);
    EXPECT_TRUE(clock_is_virtual());
    clock_sleep_ms(250);
    EXPECT_EQ(clock_ms_since_midnight(), 1250);
    // A negative sleep must not turn the clock back.
    clock_sleep_ms(-5);
    EXPECT_EQ(clock_ms_since_midnight(), 1250);
}

TEST_F(ClockTest, RealSleepLastsItsTime) {
    clock_use_real();
    EXPECT_FALSE(clock_is_virtual());
    const auto start = std::chrono::steady_clock::now();
    clock_sleep_ms(20);
    // Only the lower bound is checked, since a busy system may sleep longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    EXPECT_LT(clock_ticks(), kTicksPerDay);
    EXPECT_LT(clock_ms_since_midnight(), kMsPerDay);
}

// A read end whose writer closed polls as hung up, without input: the wait
// ends at once, on either clock, so the reader learns of it.
TEST_F(ClockTest, AWaitOnADescriptorWhoseFarEndHungUpEndsAtOnce) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[1]);
    clock_use_virtual(1000);
    EXPECT_TRUE(clock_wait_readable(ends[0], 3000));
    EXPECT_EQ(clock_ms_since_midnight(), 1000);
    clock_use_real();
    EXPECT_TRUE(clock_wait_readable(ends[0], 1000));
    close(ends[0]);
}

}  // namespace
}  // namespace tolmar::platform

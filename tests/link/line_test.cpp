// The line on a real pseudo-terminal pair, the test playing the controller:
// opening and its errors, a line that goes away, the whole-second time-out
// of receive on the virtual clock, the full ring, and the rates above 9600.
#include "link/line.h"

#include <poll.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "link/link_test.h"
#include "support/scratch_folder.h"

namespace tolmar::link {
namespace {

using platform::LineSettings;

// Waits in real time, two seconds at most, until the ring holds count bytes.
bool ring_holds(Line& line, size_t count) {
    for (int ms = 0; ms < 2000 && line.waiting() < count; ++ms)
        poll(nullptr, 0, 1);
    return line.waiting() >= count;
}

class LineTest : public LinkTest {};

TEST_F(LineTest, AMissingDeviceIsAnErrorNamingItAndTheOldDeviceIsGivenBack) {
    testing::ScratchFolder folder(testing::ScratchFolder::kEmpty);
    const std::string missing = folder.file("no-line");
    const std::optional<LineError> error = line.open(missing, {});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->device, missing);
    EXPECT_EQ(error->reason, "no such device");
    EXPECT_FALSE(line.is_open());
    EXPECT_EQ(line.device(), missing);
    EXPECT_FALSE(line.lost());  // a line that never opened was not lost
    std::string reason;
    const int other = platform::serial_device_open(peer.device_path(), reason);
    EXPECT_GE(other, 0) << reason;
    platform::serial_device_close(other);
}

TEST_F(LineTest, AHangUpDuringAWaitIsALossThatClosesTheLine) {
    // The controller hangs up as soon as the question reaches it.
    std::thread controller([this] {
        if (peer.receive(1, 2000) == "?") peer.hang_up();
    });
    EXPECT_EQ(line.send_wait_reply('?'), 0);
    controller.join();
    EXPECT_TRUE(line.lost());
    EXPECT_FALSE(line.is_open());
    const std::optional<LineError> loss = line.take_loss();
    ASSERT_TRUE(loss);
    EXPECT_EQ(loss->device, peer.device_path());
    EXPECT_EQ(loss->reason, "device disconnected");
    EXPECT_FALSE(line.take_loss());  // said once
    line.send('x');                  // dropped, and no new loss
    EXPECT_FALSE(line.lost());
}

TEST_F(LineTest, BytesReadBeforeAHangUpStayReadable) {
    peer.send("left");
    ASSERT_TRUE(ring_holds(line, 4));
    peer.hang_up();
    EXPECT_TRUE(line.wait_for_input(0));  // the device is looked at while bytes wait
    EXPECT_TRUE(line.lost());
    std::string kept;
    while (const std::optional<uint8_t> byte = line.read_byte())
        kept += char(*byte);
    EXPECT_EQ(kept, "left");
}

TEST_F(LineTest, ReceiveTimesOutInWholeSecondsOfTheClock) {
    const struct {
        int64_t start_fraction;  // milliseconds into the second when the wait starts
        uint16_t seconds;
        int64_t lasts;
    } cases[] = {{0, 2, 3000}, {999, 2, 2001}, {500, 0, 500}, {250, 3, 3750}};
    for (const auto& c : cases) {
        platform::clock_use_virtual(kNoon + c.start_fraction);
        EXPECT_EQ(line.receive(c.seconds), 0);
        EXPECT_EQ(now() - c.start_fraction, c.lasts)
            << c.seconds << " s from ." << c.start_fraction;
    }
    // A byte that waits ends the wait at once; a 0x00 before it is passed over.
    platform::clock_use_virtual(kNoon);
    peer.send(std::string("\0\xFF", 2));
    ASSERT_TRUE(ring_holds(line, 2));
    EXPECT_EQ(line.receive(2), -1);
    EXPECT_EQ(now(), 0);
}

TEST_F(LineTest, TheRingHolds4999BytesAndTheDeviceKeepsTheRest) {
    std::string run;
    for (size_t i = 0; i < 6000; ++i)
        run += char(i % 251);
    peer.send(run);
    ASSERT_TRUE(ring_holds(line, ReceiveRing::kCapacity));
    poll(nullptr, 0, 20);  // time for more to arrive, were there room
    EXPECT_EQ(line.waiting(), 4999u);
    std::string got;
    while (got.size() < run.size()) {
        if (const std::optional<uint8_t> byte = line.read_byte())
            got += char(*byte);
        else if (!line.wait_for_input(1000))
            break;
    }
    EXPECT_EQ(got, run);
    EXPECT_EQ(line.bytes_received(), run.size());
}

TEST_F(LineTest, RatesAbove9600AreProgrammedOnTheSameDevice) {
    const struct {
        int baud;
        speed_t speed;
    } rates[] = {{19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.baud);
        peer.send("old");
        ASSERT_TRUE(ring_holds(line, 3));
        const LineSettings settings{rate.baud, LineSettings::Parity::kEven, 7, 2};
        const std::optional<LineError> error = line.open(peer.device_path(), settings);
        ASSERT_FALSE(error) << error->reason;
        EXPECT_EQ(line.waiting(), 0u);  // the ring starts empty
        const termios programmed = peer.line_settings();
        EXPECT_EQ(cfgetospeed(&programmed), rate.speed);
        EXPECT_EQ(cfgetispeed(&programmed), rate.speed);
        EXPECT_TRUE(programmed.c_cflag & CSTOPB);
        line.send('k');
        EXPECT_EQ(peer.receive(1, 1000), "k");
    }
    // The line-parameter byte names the rates up to 9600 only.
    EXPECT_EQ(platform::line_settings_of(0xE3), LineSettings{});
    EXPECT_EQ(platform::line_settings_of(0x1F).baud, 110);
}

}  // namespace
}  // namespace tolmar::link

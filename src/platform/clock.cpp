// The clock in force: the system's local time of day, or a virtual clock
// that only moves when told to (tests). Ticks follow the PC timer: 1193180 Hz
// divided by 65536, counted from midnight.
#include "platform/clock.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <utility>

namespace tolmar::platform {
namespace {

constexpr int64_t kMsPerDay = 24LL * 60 * 60 * 1000;
constexpr int64_t kTimerHz = 1193180;
constexpr int64_t kTimerDivisor = 65536;
constexpr int64_t kPauseMs = 300;
// On the virtual clock a wait still gives the other side this much real
// time to answer before the virtual time runs out at once.
constexpr int64_t kVirtualAnswerMs = 100;

// Virtual time as milliseconds counted from the midnight before its start;
// it never wraps, so whole seconds keep counting past midnight.
std::atomic<bool> g_virtual{false};

std::function<void()>& before_wait_hook() {
    static std::function<void()> hook;
    return hook;
}
std::atomic<int64_t> g_virtual_ms{0};

int64_t real_ms_since_midnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    const int64_t seconds = local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
    const int64_t ms = seconds * 1000 + now.tv_nsec / 1000000;
    // A leap second (tm_sec 60) must not push the time into the next day.
    return ms < kMsPerDay ? ms : kMsPerDay - 1;
}

// A real wait; poll ignores a negative fd and then just sleeps. A far end
// that hung up or failed counts as readable: the read then says so at once.
bool poll_readable(int fd, int64_t ms) {
    pollfd watched{fd, POLLIN, 0};
    const int ready = poll(&watched, 1, int(std::min<int64_t>(ms, INT_MAX)));
    return ready > 0 && (watched.revents & (POLLIN | POLLHUP | POLLERR));
}

}  // namespace

int64_t clock_ms_since_midnight() {
    if (g_virtual) return g_virtual_ms % kMsPerDay;
    return real_ms_since_midnight();
}

int64_t elapsed_ms_since(int64_t start) {
    const int64_t elapsed = clock_ms_since_midnight() - start;
    return elapsed < 0 ? elapsed + kMsPerDay : elapsed;
}

// The count wraps to 0 when it reaches kTicksPerDay, as the BIOS count does,
// which happens a few milliseconds before midnight.
uint32_t clock_ticks() {
    const int64_t ticks = clock_ms_since_midnight() * kTimerHz / kTimerDivisor / 1000;
    return uint32_t(ticks % kTicksPerDay);
}

TimeOfDay clock_time_of_day() {
    const int64_t ms = clock_ms_since_midnight();
    TimeOfDay t;
    t.hours = int(ms / 3600000);
    t.minutes = int(ms / 60000 % 60);
    t.seconds = int(ms / 1000 % 60);
    t.hundredths = int(ms % 1000 / 10);
    return t;
}

long clock_seconds() {
    if (g_virtual) return long(g_virtual_ms / 1000);
    return long(time(nullptr));
}

void platform_set_before_wait(std::function<void()> hook) {
    before_wait_hook() = std::move(hook);
}

void platform_before_wait() {
    if (before_wait_hook()) before_wait_hook()();
}

void clock_sleep_ms(int64_t ms) {
    if (ms <= 0) return;
    platform_before_wait();  // show what was drawn before the pause
    if (g_virtual) {
        clock_advance_ms(ms);
        return;
    }
    timespec left{time_t(ms / 1000), long(ms % 1000) * 1000000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

bool clock_wait_readable(int fd, int64_t ms) {
    if (ms <= 0) return false;
    platform_before_wait();
    if (!g_virtual) return poll_readable(fd, ms);
    if (fd >= 0 && poll_readable(fd, std::min(ms, kVirtualAnswerMs))) return true;
    clock_advance_ms(ms);
    return false;
}

void clock_wait_ticks(uint16_t n) {
    // The count wraps at midnight and its high word changes every hour: the
    // ticks counted up to such a change are kept and counting restarts from
    // the new reading.
    uint32_t reference = clock_ticks();
    uint32_t last = reference;
    uint32_t kept = 0;
    for (;;) {
        const uint32_t now = clock_ticks();
        if ((now >> 16) != (last >> 16)) {
            kept += last - reference;
            reference = now;
        }
        last = now;
        const uint32_t counted = kept + (now - reference);
        if (counted >= n) return;
        // Wake one tick before the high word changes, so the reading across
        // the change loses at most one tick.
        const uint32_t to_change = std::min<uint32_t>(0x10000 - (now & 0xFFFF), kTicksPerDay - now);
        const uint32_t ticks =
            std::min<uint32_t>(n - counted, std::max<uint32_t>(to_change - 1, 1));
        // One tick is 65536 / 1193180 s, about 54.9 ms.
        const int64_t remaining_ms = (int64_t(ticks) * 65536 * 1000 + 1193179) / 1193180;
        clock_sleep_ms(std::max<int64_t>(remaining_ms, 1));
    }
}

void clock_pause() {
    const int64_t start = clock_ms_since_midnight();
    // 30 hundredths after the hundredth the clock shows now.
    const int64_t length = kPauseMs - start % 10;
    for (int64_t left; (left = length - elapsed_ms_since(start)) > 0;)
        clock_sleep_ms(left);
}

void clock_use_virtual(int64_t start_ms_since_midnight) {
    const int64_t start = start_ms_since_midnight % kMsPerDay;
    g_virtual_ms = start < 0 ? start + kMsPerDay : start;
    g_virtual = true;
}

void clock_use_real() {
    g_virtual = false;
}

bool clock_is_virtual() {
    return g_virtual;
}

void clock_advance_ms(int64_t ms) {
    if (ms > 0) g_virtual_ms += ms;
}

}  // namespace tolmar::platform

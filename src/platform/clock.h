// Time as the PC gives it: the BIOS tick count (18.2 ticks a second since
// midnight), the time of day with hundredths, and whole seconds. Every wait
// sleeps; nothing spins. Tests switch to a virtual clock they advance.
#pragma once

#include <cstdint>
#include <functional>

namespace tolmar::platform {

// Ticks in a day: the BIOS count wraps to 0 at midnight.
constexpr uint32_t kTicksPerDay = 0x1800B0;

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
};

// 32-bit tick count since midnight (0 .. kTicksPerDay - 1).
uint32_t clock_ticks();
TimeOfDay clock_time_of_day();
// Whole seconds (time(2) style), for whole-second time-outs.
long clock_seconds();
// Milliseconds since midnight of the clock in force.
int64_t clock_ms_since_midnight();
// Milliseconds from start (a clock_ms_since_midnight value) to now, across
// midnight.
int64_t elapsed_ms_since(int64_t start);

// Sleeps ms milliseconds (the virtual clock just advances).
void clock_sleep_ms(int64_t ms);
// Sleeps until fd is readable or ms milliseconds have passed; true when it
// is readable (nothing is read), also when its far end hung up. A negative
// fd is never readable. On the virtual clock the other side gets a short
// real time to make fd readable; when it does not, the virtual time moves
// on by ms at once.
bool clock_wait_readable(int fd, int64_t ms);
// Sleeps until the tick count has advanced by n ticks (about 54.9 ms each),
// across the hour and midnight.
void clock_wait_ticks(uint16_t n);
// The short pause that lets the user read a notice: returns 30 hundredths
// of a second of the time of day later.
void clock_pause();

// Switch to a virtual clock starting at the given milliseconds since
// midnight, or back to the real clock.
void clock_use_virtual(int64_t start_ms_since_midnight);
void clock_use_real();
bool clock_is_virtual();
void clock_advance_ms(int64_t ms);

// Called before the program waits (for a key or the clock), so what has
// been drawn so far is shown. The terminal renderer installs its refresh.
void platform_set_before_wait(std::function<void()> hook);
void platform_before_wait();

}  // namespace tolmar::platform

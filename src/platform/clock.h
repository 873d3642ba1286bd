// Time as the PC gives it: the BIOS tick count (18.2 ticks a second since
// midnight), the time of day with hundredths, and whole seconds. Every wait
// sleeps; nothing spins. Tests switch to a virtual clock they advance.
#pragma once

#include <cstdint>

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

// Sleeps ms milliseconds (the virtual clock just advances).
void clock_sleep_ms(int64_t ms);

// Switch to a virtual clock starting at the given milliseconds since
// midnight, or back to the real clock.
void clock_use_virtual(int64_t start_ms_since_midnight);
void clock_use_real();
bool clock_is_virtual();
void clock_advance_ms(int64_t ms);

}  // namespace tolmar::platform

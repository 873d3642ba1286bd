// Kit-wide services: the warning beep, the error box, small notices, and the
// fatal stop.
#pragma once

#include <string_view>

namespace tolmar::kit {

void set_beep_enabled(bool enabled);
// Sounds the warning beep unless it is switched off.
void warning_beep();

// A box with a title and a message, closed with Esc.
void error_box(std::string_view title, std::string_view message);

// A small centred window with two lines that waits for ESC.
void notice_wait_esc(std::string_view title, std::string_view line1, std::string_view line2);

// Restores the terminal, writes "\nTERMINAL ERROR: %s\n" to the standard
// output and ends the program with exit status 1.
[[noreturn]] void fatal_stop(std::string_view message);
// Writes the text to the standard output and ends with status 1, after
// restoring the terminal (for the stops that do not use the kit's message).
[[noreturn]] void stop_with_output(std::string_view text);

// What runs before the program ends on a stop: restoring the terminal. The
// shell installs it; tests may replace it.
void set_terminal_restore(void (*restore)());

}  // namespace tolmar::kit

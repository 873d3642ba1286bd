// The flags and the current line number of a Vavuvo DUVIR check, shared by
// the line input, the statement checker, the commands and the reports.
#pragma once

#include <cstdint>

namespace tolmar::basic {

struct CheckerState {
    // Set from the number of a stored line when the examination reaches it;
    // raised by one by every report.
    uint16_t line_number = 0;
    // On after RUN or CONT: immediate lines are tokenized but not examined.
    bool run_mode = false;
    // On after STOP, so that CONT may turn run mode on again.
    bool can_continue = false;
    // On after TRON: each stored line is listed when the examination reaches it.
    bool tron = false;
};

}  // namespace tolmar::basic

// The attached controller family: the hardware code every utility tests,
// the Select Hardware screen and the "hard.cfg" file. The table of what
// each code allows is in hardware/table.
#pragma once

#include <cstdint>

#include "hardware/table/availability.h"
#include "hardware/table/controllers.h"

namespace tolmar::hardware {

int16_t hardware_code();
// The controller text: the value string of the chosen controller.
const char* controller_text();
const char* package_text();

// Builds the controller and package lists and fills both text buffers with
// 39 blanks and a NUL, then the first value string of each list.
void build_hardware_lists();

// Reads "hard.cfg" into the selection; a missing file shows
// " CONFIGURATION ERROR " and leaves the selection as it was. A short file
// keeps the bytes it lacks; a code outside 0 to 5 counts as nothing
// selected. Returns true when the file was read.
bool read_hardware_config();
// Replaces "hard.cfg" with the 82 bytes; when it cannot be written, says so
// in a message window and returns false, the old file left as it was.
bool write_hardware_config();

// The Main Menu's Select Hardware action. Returns 0.
int run_select_hardware();

// How the utility behaves under the selected hardware; when refused, shows the refusal with
// show_message centred at row 8 and returns false.
bool available_or_refuse(Utility utility, Availability& result);

}  // namespace tolmar::hardware

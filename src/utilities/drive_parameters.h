// Saving the drive parameters of a Vavuvo DUVIR controller (hardware codes 2
// and 5) to a text file, one line name " = " value each, and restoring them
// by sending such a file back line by line.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "link/drive_parameters.h"

namespace tolmar::utilities {

// The parameter file's name: "DRIVE.PRM" at first, then the last name
// entered, for the rest of the run (the menu tree holds one for the program).
struct ConfigurationFileName {
    static constexpr size_t kLength = 12;
    std::string name = "DRIVE.PRM";
};

using link::ParameterAnswer;

// Asks for the file name in the " ENTER CONFIGURATION FILENAME " notice (12
// characters, any kept). Returns 1 unless the entry ended with ESC (0); the
// edited name, trailing blanks removed, is kept in either case.
int ask_configuration_file_name(ConfigurationFileName& file);

// Sends two 0x03 bytes, asks for every parameter of the hardware code's
// list with PRINT and writes the answers to the file (replaced), showing
// each in a "Debug" message. Returns 1 when the name is blank (no message)
// or the file cannot be created (" Error Creating Configuration File "),
// when writing it failed (" Error Writing Configuration File "), and when
// the controller did not answer (" No answer from the controller "; the
// save stops at the first echo that does not come); an old file of the
// name is then left as it was. Else 0; another hardware code is refused
// (" ERROR ") with nothing sent.
int save_drive_parameters(const ConfigurationFileName& file);

// Sends every line of the file, its line feed included, then CR, with a
// 0.3-second pause after each line; a line of any length is sent whole
// before its CR. Then one more CR. Returns 1 when the file cannot be opened
// (" Configuration File does NOT exist ") and when the controller did not
// answer (" No answer from the controller ": nothing more is sent), else 0;
// another hardware code is refused (" ERROR ") with nothing sent.
int restore_drive_parameters(const ConfigurationFileName& file);

}  // namespace tolmar::utilities

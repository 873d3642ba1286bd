// Saving the drive parameters of a Vavuvo DUVIR controller (hardware codes 2
// and 5) to a text file, one line name " = " value each, and restoring them
// by sending such a file back line by line.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tolmar::utilities {

// The parameter file's name: "DRIVE.PRM" at first, then the last name
// entered, for the rest of the run (the menu tree holds one for the program).
struct ConfigurationFileName {
    static constexpr size_t kLength = 12;
    std::string name = "DRIVE.PRM";
};

// The value kept from a controller's answer to PRINT: its digits and dots,
// a dot only after a kept byte or right before a digit, and a minus sign
// only in front of the number (so -5 and .5 keep their meaning). Every other
// byte is dropped; at most kCapacity characters are kept, the rest is cut.
class ParameterAnswer {
  public:
    static constexpr size_t kCapacity = 79;
    void take(char byte);
    const std::string& text() const { return kept_; }

  private:
    void keep(char byte);
    std::string kept_;
    bool minus_waiting_ = false;  // a minus sign that a digit (or dot) may follow
    bool dot_waiting_ = false;    // a leading dot that a digit may follow
};

// Asks for the file name in the " ENTER CONFIGURATION FILENAME " notice (12
// characters, any kept). Returns 1 unless the entry ended with ESC (0); the
// edited name, trailing blanks removed, is kept in either case.
int ask_configuration_file_name(ConfigurationFileName& file);

// Sends two 0x03 bytes, asks for every parameter of the hardware code's
// list with PRINT and writes the answers to the file (replaced), showing
// each in a "Debug" message. Returns 1 when the name is blank (no message)
// or the file cannot be created (" Error Creating Configuration File "),
// else 0; another hardware code is refused (" ERROR ") with nothing sent.
int save_drive_parameters(const ConfigurationFileName& file);

// Sends every line of the file, its line feed included, then CR, with a
// 0.3-second pause after each line; a line of any length is sent whole
// before its CR. Then one more CR. Returns 1 when the file cannot be opened
// (" Configuration File does NOT exist "), else 0; another hardware code is
// refused (" ERROR ") with nothing sent.
int restore_drive_parameters(const ConfigurationFileName& file);

}  // namespace tolmar::utilities

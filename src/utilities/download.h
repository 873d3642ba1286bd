// The Download Menu and the download of a program file to the controller,
// by the protocol of the selected hardware: the command-language protocol
// of code 1 (with its pauses), the Vavuvo DUVIR protocol of codes 2 and 5,
// and for the 8120/8140 Series (code 3) the program image of a ZEMO check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "link/program_transfer.h"
#include "utilities/drive_parameters.h"

namespace tolmar::kit {
struct Menu;
}

namespace tolmar::utilities {

using link::kLongPauseMs;
using link::kShortPauseMs;

// Runs the Download Menu; returns what run_menu returns.
uint16_t run_download_menu(kit::Menu& download_menu);

// The action of both Download Menu items, by the chosen item's argument: 1
// downloads a program, 2 asks for the parameter file's name and, unless the
// user cancelled, restores the drive parameters from it. Returns 0 for
// those, any other argument unchanged.
uint16_t download_menu_action(kit::Menu& menu, ConfigurationFileName& file);

// Lets the user pick a file and sends it to the controller, showing the
// echo; ESC then Y stops it. Refuses code 4 and no hardware selected
// (" DOWNLOAD ERROR ") before a file is picked, and for code 3 a program
// whose check found errors, sending nothing. Every window it opens is closed
// before it returns.
void download_program();

// The program image of a ZEMO check of the file (which shows its own
// windows and messages and writes its listing), or nothing: when the check
// found errors (said in a " DOWNLOAD ERROR " window that names the listing)
// or could not run (the check said why).
std::optional<std::string> checked_program_image(const std::string& name);

}  // namespace tolmar::utilities

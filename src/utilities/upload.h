// The Upload Menu and the upload of the controller's program into a disk
// file: the list command, the blocks of the listing collected until the
// line is quiet for 2 seconds, their cut, and the end by hardware code
// (the conversions of the command-language listings, the 4-byte shortening
// of the Vavuvo DUVIR listings).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/program_transfer.h"
#include "utilities/drive_parameters.h"

namespace tolmar::kit {
struct Menu;
}

namespace tolmar::utilities {

using link::BlockCut;
using link::cut_listing_block;
using link::kUploadBlockSize;

// Runs the Upload Menu; returns what run_menu returns.
uint16_t run_upload_menu(kit::Menu& upload_menu);

// The action of both Upload Menu items, by the chosen item's argument: 1
// uploads a program, 2 asks for the parameter file's name and, unless the
// user cancelled, saves the drive parameters. Returns 0 for those, any
// other argument unchanged.
uint16_t upload_menu_action(kit::Menu& menu, ConfigurationFileName& file);

// Lets the user pick the target file (an existing one only after the
// overwrite question) and uploads into it. Returns 256 on the early exits
// (refused hardware: code 4 or none selected; nothing picked; overwrite
// declined; file not created; a write that failed, after its message),
// otherwise 0. The file is replaced only by a listing that came (whole, or
// up to the user's abort) and was written whole: after a time-out, a line
// that went away or a failed write an old file of the name stays as it
// was. A file whose write failed is neither converted nor shortened.
int upload_program();

// The NEXT ADDRESS prompt of the 8120/8140 upload, its field holding the
// suggested address at first (the one the controller named): the three
// characters of the field as they stand, or nothing for ESC or a blank field.
std::optional<std::string> ask_next_address(std::string_view suggested = "");

}  // namespace tolmar::utilities

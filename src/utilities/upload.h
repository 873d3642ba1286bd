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

#include "utilities/drive_parameters.h"

namespace tolmar::kit {
struct Menu;
}

namespace tolmar::utilities {

constexpr size_t kUploadBlockSize = 500;

// What a block of a command-language listing (codes 1 and 3) leaves: the
// text to append to the file, the partial line carried into the next block,
// and whether the upload ends here.
struct BlockCut {
    std::string written;
    std::string carried;
    bool ends = false;
};

// Cuts a block (CRs already removed). A block that ended because the line
// went quiet loses its last line (the controller's closing line) and what
// follows its last LF; with fewer than two LFs, or the second-to-last LF as
// its first byte, nothing is written and the upload ends. A block that
// filled up before the controller paused keeps every complete line and
// carries its partial line on (a full block without any LF is written
// whole). An empty block ends the upload.
BlockCut cut_listing_block(std::string_view block, bool filled);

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
// otherwise 0. A file whose write failed is neither converted nor shortened.
int upload_program();

// The NEXT ADDRESS prompt of the 8120/8140 upload: the three characters of
// the field as they stand, or nothing for ESC or a blank field.
std::optional<std::string> ask_next_address();

}  // namespace tolmar::utilities

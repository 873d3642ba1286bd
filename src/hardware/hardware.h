// The attached controller family: the hardware code every utility tests,
// the Select Hardware screen, the "hard.cfg" file and the table of what
// each code allows.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolmar::hardware {

// Hardware codes.
enum : int16_t {
    kNoHardware = 0,     // nothing selected
    kCode8300 = 1,       // 8300 Series, or TX100/TX400 with -S3
    kCodeTxVavuvo = 2,   // TX100/TX400 with -S5: Vavuvo DUVIR, keyword table A
    kCode8120 = 3,       // 8120/8140 Series: ZEMO command language
    kCodeTxIndexer = 4,  // TX100/TX400 with -S1 or -S2
    kCode8610 = 5,       // 8610/8710 Series: Vavuvo DUVIR, keyword table B
};

constexpr size_t kTextSize = 40;  // the controller and package text buffers
constexpr size_t kConfigSize = 82;

int16_t hardware_code();
// Sets the code for this run only (the batch checker's --hardware); writes
// no file. A code outside 0 to 5 counts as nothing selected.
void set_hardware_code(int16_t code);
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

// What a utility does under a hardware code.
enum class Utility {
    TerminalEmulator,
    DownloadProgram,
    UploadProgram,
    SaveDriveParameters,
    RestoreDriveParameters,
    SyntaxChecker,
    KeywordTable,
    SelectAxis,
};

enum class Handling {
    Refused,         // show the refusal and return
    Plain,           // the utility as it is, nothing special
    AxisPrefix,      // terminal: send the axis prefix on entry
    Code1Protocol,   // download/upload with the code 1 protocol (upload: then code 1 conversion)
    VavuvoProtocol,  // download/upload with the Vavuvo DUVIR protocol
    ZemoProtocol,    // download: ZEMO check, then code 3; upload: code 3, then code 3 conversion
    NothingSent,     // download: nothing is sent
    NoProtocol,      // upload: nothing is written until the user aborts
    Parameters25,    // save drive parameters: 25 parameters
    Parameters19,    // save drive parameters: 19 parameters
    VavuvoChecker,   // syntax checker: Vavuvo DUVIR
    ZemoChecker,     // syntax checker: ZEMO
    TableA,          // Vavuvo DUVIR keyword table A
    TableB,          // Vavuvo DUVIR keyword table B
};

struct Availability {
    Handling handling;
    std::string_view title;  // the refusal's message, when refused
    std::string_view text;
};

// How the utility behaves under the code; a code outside 0 to 5 counts as 0.
Availability availability(Utility utility, int code);
// The same for the selected hardware; when refused, shows the refusal with
// show_message centred at row 8 and returns false.
bool available_or_refuse(Utility utility, Availability& result);

}  // namespace tolmar::hardware

// The hardware codes, the table of what each code allows, and the code
// that a "hard.cfg" record holds. Pure: no screen and no file, so that the
// batch tools and the simulator share the table with the toolkit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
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

// True for the codes 0 to 5.
bool valid_code(int code);

// The code of a "hard.cfg" record: its first two bytes, little-endian. A
// record shorter than two bytes keeps the bytes of current it lacks; a code
// outside 0 to 5 counts as nothing selected.
int16_t config_code(std::span<const uint8_t> record, int16_t current);

// What a utility does under a hardware code. Download and upload refuse
// when nothing is selected, as for code 4: there is no protocol to run.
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

}  // namespace tolmar::hardware

// The table of what each hardware code allows, and the code of a
// "hard.cfg" record.
#include "hardware/table/availability.h"

namespace tolmar::hardware {

bool valid_code(int code) {
    return code >= kNoHardware && code <= kCode8610;
}

// The bytes of current are laid down first and the record's bytes go over them, so an empty record
// gives current back if it is valid. With current 2 and the one-byte record {5}, the bytes become
// {5, 0} and the result is 5.
int16_t config_code(std::span<const uint8_t> record, int16_t current) {
    uint8_t bytes[2] = {uint8_t(current & 0xFF), uint8_t((current >> 8) & 0xFF)};
    for (size_t i = 0; i < record.size() && i < 2; ++i)
        bytes[i] = record[i];
    // A high byte of 0x80 or more makes the code negative, which valid_code rejects; {0x05, 0x01}
    // makes 261 and also ends as kNoHardware.
    const int16_t code = int16_t(bytes[0] | (bytes[1] << 8));
    return valid_code(code) ? code : int16_t(kNoHardware);
}

namespace {

using H = Handling;

struct MatrixRow {
    Utility utility;
    // Indexed directly by the code, so the columns must keep the order of the hardware codes. A
    // new code needs a longer array, a column in each row and a higher bound in valid_code; a
    // column left out would read as Refused, the enumerator with value 0.
    Handling by_code[6];  // codes 0 to 5
    std::string_view title;
    std::string_view text;
};

constexpr MatrixRow kMatrix[] = {
    {Utility::TerminalEmulator,
     {H::Plain, H::Plain, H::AxisPrefix, H::Plain, H::Plain, H::AxisPrefix},
     "",
     ""},
    {Utility::DownloadProgram,
     {H::Refused, H::Code1Protocol, H::VavuvoProtocol, H::ZemoProtocol, H::Refused,
      H::VavuvoProtocol},
     " DOWNLOAD ERROR ",
     "Download Utility NOT Available for specified Hardware."},
    {Utility::UploadProgram,
     {H::Refused, H::Code1Protocol, H::VavuvoProtocol, H::ZemoProtocol, H::Refused,
      H::VavuvoProtocol},
     " UPLOAD UTILITY ERROR ",
     "Upload Utility not available for specified hardware"},
    {Utility::SaveDriveParameters,
     {H::Refused, H::Refused, H::Parameters25, H::Refused, H::Refused, H::Parameters19},
     " ERROR ",
     " Current hardware mode does NOT support this option "},
    {Utility::RestoreDriveParameters,
     {H::Refused, H::Refused, H::Plain, H::Refused, H::Refused, H::Plain},
     " ERROR ",
     " Current hardware mode does NOT support this option "},
    {Utility::SyntaxChecker,
     {H::ZemoChecker, H::Refused, H::VavuvoChecker, H::ZemoChecker, H::Refused, H::VavuvoChecker},
     " SYNTAX CHECKER ERROR ",
     "Syntax checker not available for specified hardware"},
    {Utility::KeywordTable,
     {H::TableB, H::TableB, H::TableA, H::TableB, H::TableB, H::TableB},
     "",
     ""},
    {Utility::SelectAxis,
     {H::Refused, H::Refused, H::Plain, H::Refused, H::Refused, H::Plain},
     " Axis Configuration ",
     " Not supported under current Hardware Configuration "},
};

}  // namespace

Availability availability(Utility utility, int code) {
    // Must come before the lookup, since by_code has no element outside 0 to 5. Code 9 reads
    // column 0, which for SyntaxChecker is ZemoChecker and not a refusal.
    if (!valid_code(code)) code = kNoHardware;
    for (const MatrixRow& row : kMatrix)
        if (row.utility == utility) {
            const Handling handling = row.by_code[code];
            return handling == H::Refused ? Availability{handling, row.title, row.text}
                                          : Availability{handling, "", ""};
        }
    // Reached only by a Utility value without a row in kMatrix.
    return {H::Refused, " ERROR ", " Current hardware mode does NOT support this option "};
}

}  // namespace tolmar::hardware

// The two conversions of uploaded listings, with the line and target tables
// of the code 3 conversion that give jump targets their labels. Each call
// makes its own conversion state; only the image is the caller's.
#include "syntax/zemo/convert_listing.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "platform/files.h"
#include "syntax/front_end.h"
#include "syntax/zemo/keywords.h"
#include "syntax/zemo/program_image.h"
#include "syntax/zemo/scanner.h"

namespace tolmar::zemo {
namespace {

// One read takes at most 79 characters, line feed included; a longer line
// is read in pieces, each converted as a line.
constexpr size_t kInputLineSize = 80;

constexpr std::string_view kLinePlaceholder = "       ";  // a label and two blanks
constexpr std::string_view kTargetPlaceholder = "     ";  // a label

struct LineEntry {
    int32_t address;  // the program address the listing gave the line
    size_t position;  // of its placeholder in the image
};

struct TargetEntry {
    int32_t address;  // the jump's target
    size_t position;  // of its placeholder in the image
    char name[8];     // ":L" and three digits
};

// Every entry is recorded once its placeholder is in the image, and each
// entry's line takes at least eight image characters with its line feed,
// so the image bounds both tables.
constexpr size_t kMaxEntries = kImageSize / 8;

// One conversion: the image it writes into, the scanner, and the tables.
struct Conversion {
    explicit Conversion(ProgramImage& work) : image(work) {}
    ProgramImage& image;
    Scanner scanner;
    LineEntry lines[kMaxEntries];
    size_t line_count = 0;
    TargetEntry targets[kMaxEntries];
    size_t target_count = 0;
    int label_number = 0;
    bool too_long = false;  // the converted text did not fit the image
};

constexpr ConversionResult failed(std::string_view message) {
    return {false, message};
}

// Appends to the image; false, and nothing more is appended, once the
// converted text no longer fits.
bool append(Conversion& conversion, std::string_view text) {
    if (conversion.too_long) return false;
    conversion.too_long = !zemo_append(conversion.image, text);
    return !conversion.too_long;
}

std::span<const TargetEntry> targets(const Conversion& conversion) {
    return std::span(conversion.targets, conversion.target_count);
}

const TargetEntry* target_of_address(const Conversion& conversion, int32_t address) {
    for (const TargetEntry& target : targets(conversion))
        if (target.address == address) return &target;
    return nullptr;
}

// A jump's numeric target: a placeholder for its label, and the label of
// an earlier jump to the same address or the next new one.
void jump_target(Conversion& conversion) {
    const size_t position = zemo_image_position(conversion.image);
    if (!append(conversion, kTargetPlaceholder)) return;
    TargetEntry& target = conversion.targets[conversion.target_count];
    target.address = zemo_token(conversion.scanner).code;
    target.position = position;
    if (const TargetEntry* earlier = target_of_address(conversion, target.address)) {
        std::memcpy(target.name, earlier->name, sizeof target.name);
    } else {
        std::snprintf(target.name, sizeof target.name, ":L%03d", conversion.label_number++);
    }
    ++conversion.target_count;
}

// operand = [sign] token: scans it and appends it, its sign kept
void operand(Conversion& conversion) {
    zemo_next_token(conversion.scanner);
    if (zemo_at_sign(conversion.scanner)) {
        append(conversion, zemo_token(conversion.scanner).text);
        zemo_next_token(conversion.scanner);
    }
    if (!zemo_at_end_of_line(conversion.scanner))
        append(conversion, zemo_token(conversion.scanner).text);
}

// statement = command [operands]: the command and its operands, a jump's
// numeric target as a label placeholder
void statement(Conversion& conversion) {
    const int32_t command = zemo_token(conversion.scanner).code;
    append(conversion, zemo_token(conversion.scanner).text);
    switch (command) {
        case kCodeG:
        case kCodeJ:
        case kCodeU:
            zemo_next_token(conversion.scanner);
            if (zemo_token(conversion.scanner).kind == kNumber) jump_target(conversion);
            append(conversion, " ");
            if (!zemo_at_end_of_line(conversion.scanner)) operand(conversion);
            break;
        case kCodeH:
        case kCodeCaret:
            operand(conversion);
            append(conversion, " ");
            if (!zemo_at_end_of_line(conversion.scanner)) operand(conversion);
            break;
        case kCodeK:
        case kCodeS:
            break;
        default:
            operand(conversion);
            break;
    }
}

// listing_line = [address] token [statement] ...: a line that begins with
// its address gets a label placeholder; what follows the statement is
// dropped; an empty line is dropped whole.
void convert_code3_line(Conversion& conversion, std::string_view line) {
    zemo_load_line(conversion.scanner, (std::string(line) + "\n").c_str());
    if (zemo_at_end_of_line(conversion.scanner)) return;
    if (zemo_token(conversion.scanner).kind == kNumber) {
        const size_t position = zemo_image_position(conversion.image);
        if (!append(conversion, kLinePlaceholder)) return;
        conversion.lines[conversion.line_count++] = {zemo_token(conversion.scanner).code, position};
    }
    zemo_next_token(conversion.scanner);
    if (zemo_at_command(conversion.scanner)) statement(conversion);
    append(conversion, "\n");
}

void convert_code1_line(Conversion& conversion, std::string_view line) {
    const size_t b = line.find('B');
    if (b == std::string_view::npos) return;
    append(conversion, line.substr(b));
    append(conversion, "\n");
}

// Writes each target's label over its placeholders: in the jumps, and in
// front of the line that has its address.
void fill_in_labels(Conversion& conversion) {
    for (const TargetEntry& target : targets(conversion))
        zemo_image_write_at(conversion.image, target.position, target.name);
    for (const LineEntry& line : std::span(conversion.lines, conversion.line_count))
        if (const TargetEntry* target = target_of_address(conversion, line.address))
            zemo_image_write_at(conversion.image, line.position, target->name);
}

// Converts the file's lines, each without its line feed, into the image;
// the message when the file cannot be read or its conversion does not fit.
ConversionResult read_into_image(Conversion& conversion, const std::string& name,
                                 void (*convert_line)(Conversion&, std::string_view)) {
    zemo_image_clear(conversion.image);
    platform::TextReader reader;
    if (!reader.open(name)) return failed("Error Reading File Uploaded.");
    for (char line[kInputLineSize];
         !conversion.too_long && syntax::read_line_piece(reader, line, sizeof line);)
        convert_line(conversion, std::string_view(line, std::strcspn(line, "\n")));
    reader.close();
    if (conversion.too_long) return failed("Converted Program too long; File left as Uploaded.");
    zemo_image_terminate(conversion.image);
    return {true, ""};
}

ConversionResult write_image_over(const Conversion& conversion, const std::string& name) {
    if (platform::file_write_text(name, zemo_image_text(conversion.image))) return {true, ""};
    return failed("Error Writing Converted File.");
}

}  // namespace

ConversionResult convert_listing_code3(const std::string& name, ProgramImage& work) {
    const auto state = std::make_unique<Conversion>(work);
    const ConversionResult read = read_into_image(*state, name, convert_code3_line);
    if (!read.converted) return read;
    fill_in_labels(*state);
    return write_image_over(*state, name);
}

ConversionResult convert_listing_code1(const std::string& name, ProgramImage& work) {
    const auto state = std::make_unique<Conversion>(work);
    const ConversionResult read = read_into_image(*state, name, convert_code1_line);
    if (!read.converted) return read;
    return write_image_over(*state, name);
}

}  // namespace tolmar::zemo

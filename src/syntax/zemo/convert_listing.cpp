// The two conversions of uploaded listings, with the line and target tables
// of the code 3 conversion that give jump targets their labels.
#include "syntax/zemo/convert_listing.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/files.h"
#include "shell/dialogs.h"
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

struct Conversion {
    LineEntry lines[kMaxEntries];
    size_t line_count;
    TargetEntry targets[kMaxEntries];
    size_t target_count;
    int label_number;
    bool too_long;  // the converted text did not fit the image
};

Conversion g;

void tell(std::string_view text) {
    shell::show_message(shell::kDefaultRow, shell::kCentred, " SYNTAX CHECKER ERROR ", text);
}

// Appends to the image; false, and nothing more is appended, once the
// converted text no longer fits.
bool append(std::string_view text) {
    if (g.too_long) return false;
    g.too_long = !zemo_append(text);
    return !g.too_long;
}

std::span<const TargetEntry> targets() {
    return std::span(g.targets, g.target_count);
}

const TargetEntry* target_of_address(int32_t address) {
    for (const TargetEntry& target : targets())
        if (target.address == address) return &target;
    return nullptr;
}

// A jump's numeric target: a placeholder for its label, and the label of
// an earlier jump to the same address or the next new one.
void jump_target() {
    const size_t position = zemo_image_position();
    if (!append(kTargetPlaceholder)) return;
    TargetEntry& target = g.targets[g.target_count];
    target.address = zemo_token().code;
    target.position = position;
    if (const TargetEntry* earlier = target_of_address(target.address)) {
        std::memcpy(target.name, earlier->name, sizeof target.name);
    } else {
        std::snprintf(target.name, sizeof target.name, ":L%03d", g.label_number++);
    }
    ++g.target_count;
}

// operand = [sign] token: scans it and appends it, its sign kept
void operand() {
    zemo_next_token();
    if (zemo_at_sign()) {
        append(zemo_token().text);
        zemo_next_token();
    }
    if (!zemo_at_end_of_line()) append(zemo_token().text);
}

// statement = command [operands]: the command and its operands, a jump's
// numeric target as a label placeholder
void statement() {
    const int32_t command = zemo_token().code;
    append(zemo_token().text);
    switch (command) {
        case kCodeG:
        case kCodeJ:
        case kCodeU:
            zemo_next_token();
            if (zemo_token().kind == kNumber) jump_target();
            append(" ");
            if (!zemo_at_end_of_line()) operand();
            break;
        case kCodeH:
        case kCodeCaret:
            operand();
            append(" ");
            if (!zemo_at_end_of_line()) operand();
            break;
        case kCodeK:
        case kCodeS:
            break;
        default:
            operand();
            break;
    }
}

// listing_line = [address] token [statement] ...: a line that begins with
// its address gets a label placeholder; what follows the statement is
// dropped; an empty line is dropped whole.
void convert_code3_line(std::string_view line) {
    zemo_load_line((std::string(line) + "\n").c_str());
    if (zemo_at_end_of_line()) return;
    if (zemo_token().kind == kNumber) {
        const size_t position = zemo_image_position();
        if (!append(kLinePlaceholder)) return;
        g.lines[g.line_count++] = {zemo_token().code, position};
    }
    zemo_next_token();
    if (zemo_at_command()) statement();
    append("\n");
}

void convert_code1_line(std::string_view line) {
    const size_t b = line.find('B');
    if (b == std::string_view::npos) return;
    append(line.substr(b));
    append("\n");
}

// Writes each target's label over its placeholders: in the jumps, and in
// front of the line that has its address.
void fill_in_labels() {
    for (const TargetEntry& target : targets())
        zemo_image_write_at(target.position, target.name);
    for (const LineEntry& line : std::span(g.lines, g.line_count))
        if (const TargetEntry* target = target_of_address(line.address))
            zemo_image_write_at(line.position, target->name);
}

// Converts the file's lines, each without its line feed, into the image;
// false after telling the user when the file cannot be read or its
// conversion does not fit.
bool read_into_image(const std::string& name, void (*convert_line)(std::string_view)) {
    zemo_image_clear();
    g.too_long = false;
    platform::TextReader reader;
    if (!reader.open(name)) {
        tell("Error Reading File Uploaded.");
        return false;
    }
    for (char line[kInputLineSize];
         !g.too_long && syntax::read_line_piece(reader, line, sizeof line);)
        convert_line(std::string_view(line, std::strcspn(line, "\n")));
    reader.close();
    if (g.too_long) {
        tell("Converted Program too long; File left as Uploaded.");
        return false;
    }
    zemo_image_terminate();
    return true;
}

bool write_image_over(const std::string& name) {
    if (platform::file_write_text(name, zemo_image_text())) return true;
    tell("Error Writing Converted File.");
    return false;
}

}  // namespace

bool convert_listing_code3(const std::string& name) {
    g.line_count = 0;
    g.target_count = 0;
    g.label_number = 0;
    if (!read_into_image(name, convert_code3_line)) return false;
    fill_in_labels();
    return write_image_over(name);
}

bool convert_listing_code1(const std::string& name) {
    return read_into_image(name, convert_code1_line) && write_image_over(name);
}

}  // namespace tolmar::zemo

// The two conversions of uploaded listings. The code 3 conversion builds
// its text without labels and notes where each goes, so that every label
// is written once all jump targets are known, at whatever length.
#include "syntax/zemo/convert_listing.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files.h"
#include "syntax/zemo/keywords.h"
#include "syntax/zemo/scanner.h"

namespace tolmar::zemo {
namespace {

// One read of the listing takes at most 79 characters, line feed included.
constexpr size_t kPieceSize = 79;

constexpr std::string_view kUnlabelledLine = "       ";  // as wide as a label and two blanks
constexpr std::string_view kAfterLabel = "  ";

// Calls convert_line with each piece of the listing as a line: without its
// line feed, and up to a NUL.
template <typename ConvertLine>
void for_each_piece(std::string_view listing, ConvertLine convert_line) {
    while (!listing.empty()) {
        size_t size = std::min(listing.size(), kPieceSize);
        const size_t line_feed = listing.substr(0, size).find('\n');
        if (line_feed != std::string_view::npos) size = line_feed + 1;
        const std::string_view piece = listing.substr(0, size);
        convert_line(piece.substr(0, piece.find_first_of(std::string_view("\n\0", 2))));
        listing.remove_prefix(size);
    }
}

// Where a label goes: in front of a line that began with an address, or in
// place of a jump's numeric target.
struct LabelPlace {
    size_t position;  // in the text without labels
    int32_t address;
    bool in_jump;
};

// One code 3 conversion: the scanner, the text without labels, the places
// of the labels and the label of each jump target.
struct Code3Conversion {
    Scanner scanner;
    std::string text;
    std::vector<LabelPlace> places;
    std::unordered_map<int32_t, std::string> labels;  // by target address
};

std::string label_name(size_t number) {
    char name[32];
    std::snprintf(name, sizeof name, ":L%03zu", number);
    return name;
}

// A jump's numeric target: the place of its label, and the next new label
// when no earlier jump had the address.
void jump_target(Code3Conversion& conversion) {
    const int32_t address = zemo_token(conversion.scanner).code;
    conversion.places.push_back({conversion.text.size(), address, true});
    if (!conversion.labels.contains(address))
        conversion.labels.emplace(address, label_name(conversion.labels.size()));
}

// operand = [sign] token: scans it and appends it, its sign kept
void operand(Code3Conversion& conversion) {
    zemo_next_token(conversion.scanner);
    if (zemo_at_sign(conversion.scanner)) {
        conversion.text += zemo_token(conversion.scanner).text;
        zemo_next_token(conversion.scanner);
    }
    if (!zemo_at_end_of_line(conversion.scanner))
        conversion.text += zemo_token(conversion.scanner).text;
}

// statement = command [operands]: the command and its operands, a jump's
// numeric target as the place of its label
void statement(Code3Conversion& conversion) {
    const int32_t command = zemo_token(conversion.scanner).code;
    conversion.text += zemo_token(conversion.scanner).text;
    switch (command) {
        case kCodeG:
        case kCodeJ:
        case kCodeU:
            zemo_next_token(conversion.scanner);
            if (zemo_token(conversion.scanner).kind == kNumber) jump_target(conversion);
            conversion.text += ' ';
            if (!zemo_at_end_of_line(conversion.scanner)) operand(conversion);
            break;
        case kCodeH:
        case kCodeCaret:
            operand(conversion);
            conversion.text += ' ';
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
// its address gets the place of a label; what follows the statement is
// dropped; an empty line is dropped whole.
void convert_code3_line(Code3Conversion& conversion, std::string_view line) {
    zemo_load_line(conversion.scanner, (std::string(line) + "\n").c_str());
    if (zemo_at_end_of_line(conversion.scanner)) return;
    if (zemo_token(conversion.scanner).kind == kNumber)
        conversion.places.push_back(
            {conversion.text.size(), zemo_token(conversion.scanner).code, false});
    zemo_next_token(conversion.scanner);
    if (zemo_at_command(conversion.scanner)) statement(conversion);
    conversion.text += '\n';
}

// The text with each label in its places: in the jumps, and in front of
// the lines that have its address.
std::string with_labels(const Code3Conversion& conversion) {
    std::string source;
    source.reserve(conversion.text.size() + conversion.places.size() * kUnlabelledLine.size());
    size_t from = 0;
    for (const LabelPlace& place : conversion.places) {
        source.append(conversion.text, from, place.position - from);
        from = place.position;
        const auto label = conversion.labels.find(place.address);
        if (label == conversion.labels.end()) {
            source += kUnlabelledLine;
            continue;
        }
        source += label->second;
        if (!place.in_jump) source += kAfterLabel;
    }
    source.append(conversion.text, from);
    return source;
}

constexpr ConversionResult failed(std::string_view message) {
    return {false, message};
}

ConversionResult convert_file(const std::string& name,
                              std::string (*convert)(std::string_view listing)) {
    std::string listing;
    if (!platform::file_read_text(name, listing)) return failed("Error Reading File Uploaded.");
    if (!platform::file_write_text(name, convert(listing)))
        return failed("Error Writing Converted File.");
    return {true, ""};
}

}  // namespace

std::string convert_code3_listing(std::string_view listing) {
    Code3Conversion conversion;
    for_each_piece(listing, [&](std::string_view line) { convert_code3_line(conversion, line); });
    return with_labels(conversion);
}

std::string convert_code1_listing(std::string_view listing) {
    std::string source;
    for_each_piece(listing, [&](std::string_view line) {
        const size_t b = line.find('B');
        if (b == std::string_view::npos) return;
        source += line.substr(b);
        source += '\n';
    });
    return source;
}

ConversionResult convert_listing_code3(const std::string& name) {
    return convert_file(name, convert_code3_listing);
}

ConversionResult convert_listing_code1(const std::string& name) {
    return convert_file(name, convert_code1_listing);
}

}  // namespace tolmar::zemo

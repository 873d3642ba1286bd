// The conversions of uploaded command-language listings (8120/8140 and
// 8300 Series) on any file. Property: a conversion ends and converts the
// file whole, which then holds exactly the conversion of its text (in text
// mode); every line of that source ends with its line feed; a code 1 line
// begins with a B; a label in front of a code 3 line is also in a jump.
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "syntax/zemo/convert_listing.h"

using namespace tolmar;

namespace {

using Conversion = zemo::ConversionResult (*)(const std::string&);
using TextConversion = std::string (*)(std::string_view);

// The source's lines, each without its line feed; false when the last has none.
template <typename EachLine>
bool for_each_line(std::string_view source, EachLine each_line) {
    for (size_t from = 0; from < source.size();) {
        const size_t line_feed = source.find('\n', from);
        if (line_feed == std::string_view::npos) return false;
        each_line(source.substr(from, line_feed - from));
        from = line_feed + 1;
    }
    return true;
}

void require_code1_lines(std::string_view source) {
    const bool ended = for_each_line(source, [](std::string_view line) {
        fuzz::require(line.starts_with('B'), "a code 1 line begins with a B");
    });
    fuzz::require(ended, "every code 1 line ends with its line feed");
}

// A label is in a jump where it is not at the start of a line.
bool in_a_jump(std::string_view source, std::string_view label) {
    for (size_t at = source.find(label); at != std::string_view::npos;
         at = source.find(label, at + 1))
        if (at > 0 && source[at - 1] != '\n') return true;
    return false;
}

void require_code3_lines(std::string_view source) {
    const bool ended = for_each_line(source, [source](std::string_view line) {
        if (!line.starts_with(":L")) return;
        const std::string label = std::string(line.substr(0, line.find(' '))) + " ";
        fuzz::require(in_a_jump(source, label), "a code 3 line's label is in a jump");
    });
    fuzz::require(ended, "every code 3 line ends with its line feed");
}

void require_conversion_property(std::string_view upload, Conversion convert,
                                 TextConversion convert_text,
                                 void (*require_lines)(std::string_view)) {
    fuzz::put_file("UPLOAD.TXT", upload);
    const zemo::ConversionResult result = convert("UPLOAD.TXT");
    fuzz::require(result.converted, "a file that can be read and written is converted");
    const std::string source = convert_text(fuzz::dos_text(upload));
    fuzz::require(fuzz::dos_text(fuzz::file_bytes("UPLOAD.TXT")) == source,
                  "the file holds the conversion of its text");
    require_lines(source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_work_folder();
    const std::string_view upload(reinterpret_cast<const char*>(data), size);
    require_conversion_property(upload, zemo::convert_listing_code3, zemo::convert_code3_listing,
                                require_code3_lines);
    require_conversion_property(upload, zemo::convert_listing_code1, zemo::convert_code1_listing,
                                require_code1_lines);
    return 0;
}

// Normalising both sides line by line, then comparing.
#include "cli/xfer/verify.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "hardware/table/availability.h"
#include "platform/files.h"
#include "syntax/checkers/syntax_checker.h"

namespace tolmar::xfer {

namespace {

using hardware::Handling;

// Splits at LF and drops one CR before it. A last line without an LF counts, and a closing LF adds
// no empty line, so "A\r\nB" and "A\r\nB\r\n" both give two lines. Empty lines in between are
// kept.
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would take nothing away.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string without_trailing_blanks(std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

// A Vavuvo DUVIR line as the controller's listing form leaves it
// comparable: outside strings, no blanks and capitals only.
std::string vavuvo_form(std::string_view line) {
    std::string form;
    bool in_string = false;
    // The string state starts afresh with each line, so an unclosed quote reaches only to the
    // line's end. For example, print "a b" x becomes PRINT"a b"X.
    for (char c : line) {
        if (c == '"') in_string = !in_string;
        if (in_string || c == '"')
            form += c;
        else if (c != ' ' && c != '\t')
            form += char(std::toupper(static_cast<unsigned char>(c)));
    }
    return form;
}

// An 8300 program line as its upload keeps it: from its first B; nothing
// for a line without one.
std::optional<std::string> code1_form(std::string_view line) {
    // Only a capital B counts: "N10 B5  " gives "B5".
    const size_t b = line.find('B');
    if (b == std::string_view::npos) return std::nullopt;
    return without_trailing_blanks(std::string(line.substr(b)));
}

// The program image that a ZEMO check of the source builds; nothing when
// the source has errors or cannot be checked. The check runs in a folder of
// its own, where it writes its listing.
std::optional<std::string> zemo_image_of(std::string_view source) {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolmar-xfer.XXXXXX";
    // mkdtemp writes the unique name over the X's in place, so folder names the real directory
    // from here on.
    if (!mkdtemp(folder.data())) return std::nullopt;
    const std::string file = folder + "/VERIFY.PRG";
    std::optional<std::string> image;
    if (platform::file_write_binary(file, source.data(), source.size())) {
        const syntax::FileCheck check =
            syntax::check_file(file, syntax::kZemoMode, syntax::keyword_table(3));
        if (check.result.status == syntax::CheckStatus::kChecked && check.result.errors == 0 &&
            zemo::zemo_image_valid(check.image))
            image = std::string(zemo::zemo_image_text(check.image));
    }
    // With an error code remove_all reports a failed removal instead of throwing, so the image
    // already built is still returned.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return image;
}

std::optional<std::string> compare(const std::vector<std::string>& sent,
                                   const std::vector<std::string>& listed) {
    for (size_t i = 0; i < std::max(sent.size(), listed.size()); ++i) {
        const std::string number = std::to_string(i + 1);
        if (i >= listed.size())
            return "the controller has no line " + number + ": '" + sent[i] + "'";
        if (i >= sent.size())
            return "the controller has a line " + number + " more: '" + listed[i] + "'";
        if (sent[i] != listed[i])
            return "line " + number + " differs: sent '" + sent[i] + "', the controller has '" +
                   listed[i] + "'";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> first_difference(int16_t code, std::string_view sent,
                                            std::string_view uploaded) {
    std::vector<std::string> expected, listed;
    // The handling of the program download for this code picks the normal form; both sides must be
    // in the same form before compare sees them.
    switch (hardware::availability(hardware::Utility::DownloadProgram, code).handling) {
        case Handling::VavuvoProtocol:
            for (const std::string& line : lines_of(sent))
                if (!vavuvo_form(line).empty()) expected.push_back(vavuvo_form(line));
            for (const std::string& line : lines_of(uploaded))
                if (!vavuvo_form(line).empty()) listed.push_back(vavuvo_form(line));
            break;
        case Handling::Code1Protocol:
            for (const std::string& line : lines_of(sent))
                if (std::optional<std::string> kept = code1_form(line)) expected.push_back(*kept);
            // Only the sent side is cut to its first B. A listed line without a B stays in the
            // list and so shows up as a difference.
            for (const std::string& line : lines_of(uploaded))
                listed.push_back(without_trailing_blanks(line));
            break;
        case Handling::ZemoProtocol: {
            // Here the listing is the side that gets converted: sent is already a program image,
            // so the uploaded source is built into one to match it.
            const std::optional<std::string> image = zemo_image_of(uploaded);
            if (!image) return "the listed program does not check clean";
            expected = lines_of(sent);
            listed = lines_of(*image);
            break;
        }
        default:
            // For other handlings nothing is compared, so an empty answer here does not show that
            // the two agree.
            return std::nullopt;
    }
    return compare(expected, listed);
}

}  // namespace tolmar::xfer

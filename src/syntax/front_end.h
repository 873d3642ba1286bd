// The syntax checker front end: feeds a source file line by line to a
// checker, writes what the checker reports into the listing file beside the
// source, and (in the toolkit) shows it in the "Checking" window with the
// running line number and ends with the summary message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "syntax/checker.h"

namespace tolmar::kit {
struct Window;
}
namespace tolmar::platform {
class TextReader;
}

namespace tolmar::syntax {

// How far a check got.
enum class CheckStatus {
    kChecked,            // the whole file was checked and listed
    kSourceNotOpened,    // the source could not be opened; no listing made
    kListingNotCreated,  // the listing could not be created
    kListingNotWritten,  // a write to the listing failed; the listing is incomplete
};

// The toolkit's text for a status that is a failure; empty for kChecked.
std::string_view check_status_text(CheckStatus status);
// "There were %i Syntax Errors(s) that were Detected." with the count.
std::string error_total_text(int16_t count);
constexpr std::string_view kNoErrorsText = "No Syntax Error(s) were Detected.";

// Whether a check shows its window, the line number and its messages (the
// toolkit, the default) or writes nothing but the listing (the batch checker).
void set_check_shown(bool shown);

// The source name cut at its last "." (or, without one, at its last blank)
// with ".LST" after it; a name with neither gets ".LST" appended. Only the
// last part of a path is cut, so the listing lands beside the source.
std::string listing_file_name(std::string_view source);

// Reads the next line with its line feed, at most size - 1 characters, and
// ends it with a NUL: a longer line arrives in pieces, each of which counts
// as a line. False at the end of the file. The conversion of uploaded
// listings reads its lines the same way.
bool read_line_piece(platform::TextReader& reader, char* line, size_t size);

// Checks the file with the checker: everything the checker reports is in
// the listing, on the screen and in the error count. A failure to open the
// source or create the listing is shown (" SYNTAX CHECKER ERROR ") and
// returned; the check itself always reads the whole file.
CheckStatus check_file_with(const std::string& source, const Checker& checker);

// Writes the error total to the listing, shows it over the checking window
// and, after Enter, closes that window.
void report_error_total(kit::Window* window);

}  // namespace tolmar::syntax

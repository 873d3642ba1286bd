// The checking core's front end: feeds a source file line by line (in
// pieces of at most 999 characters) to a check, writes everything the check
// reports into the listing file beside the source, adds the closing lines,
// and returns how far it got with the error count. It shows nothing: the
// screen side (syntax/screen) follows a check through CheckProgress and
// shows the result's messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "syntax/check.h"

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
    kListingTooLarge,    // the listing reached its limit and the check stopped there
};

// The largest listing a check writes. A source can make its listing grow
// without end (LIST again and again); its check ends where the listing
// reaches this size.
constexpr uintmax_t kListingLimit = uintmax_t(64) << 20;

struct CheckResult {
    CheckStatus status = CheckStatus::kChecked;
    int16_t errors = 0;  // the error count at the end of the check
};

// The text of a status that is a failure, for " SYNTAX CHECKER ERROR ";
// empty for kChecked.
std::string_view check_status_text(CheckStatus status);
// "There were %i Syntax Errors(s) that were Detected." with the count.
std::string error_total_text(int16_t count);
constexpr std::string_view kNoErrorsText = "No Syntax Error(s) were Detected.";

// What a caller may follow while a file is checked; every member may be empty.
struct CheckProgress {
    // Both files are open and the check is about to begin.
    std::function<void()> started;
    // Every byte written to the listing, as written (a line feed as CR LF).
    std::function<void(std::string_view bytes)> listed;
    // The line with this number (from 1) has just been checked.
    std::function<void(uint16_t line_number)> line_checked;
};

// The source name cut at its last "." (or, without one, at its last blank)
// with ".LST" after it; a name with neither gets ".LST" appended. Only the
// last part of a path is cut, so the listing lands beside the source.
std::string listing_file_name(std::string_view source);

// Reads the next line with its line feed, at most size - 1 characters, and
// ends it with a NUL: a longer line arrives in pieces, each of which counts
// as a line. False at the end of the file. The conversion of uploaded
// listings reads its lines the same way.
bool read_line_piece(platform::TextReader& reader, char* line, size_t size);

// Checks the source with the check: begin, every line, then (only when no
// error was counted) finish; ends the listing with the error-total line or
// with "\n" and "NO ERRORS FOUND\n". The check's sink is the listing (and
// progress.listed) for the time of the call and is cleared afterwards; the
// listing reaches the file after every source line. kSourceNotOpened
// leaves no listing; kListingNotCreated when the listing cannot be created
// or would replace the source; kListingNotWritten when a write to the
// listing failed, the file having been checked all the same;
// kListingTooLarge when the listing would pass listing_limit bytes: it
// then holds its first listing_limit bytes, and the check ended with the
// source line that reached them (no finish, no closing lines).
CheckResult check_file_with(const std::string& source, Check& check,
                            const CheckProgress& progress = {},
                            uintmax_t listing_limit = kListingLimit);

}  // namespace tolmar::syntax

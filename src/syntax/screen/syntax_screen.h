// The screen side of the syntax checker: the "Checking" window that shows
// a check's listing as it is written, the running line number on row 18,
// the closing messages and the " SYNTAX CHECKER ERROR " windows, and the
// Main Menu's Syntax Checker action. The checking itself is the core's
// (syntax/checkers).
#pragma once

#include <string>

#include "syntax/checkers/syntax_checker.h"

namespace tolmar::syntax {

// Checks the file with the checker of the mode (and the keyword table) and
// shows it: the checking window with the listing, the line number, then
// the error total over the window, or "No Syntax Error(s) were Detected."
// after closing it. A file or listing that cannot be opened, and a listing
// that could not be written, are said in a message window; a listing that
// grew past listing_limit is said over the checking window instead of the
// summary. Returns what the check returned; every window it opened is
// closed.
FileCheck check_file_shown(const std::string& name, int mode, basic::KeywordTable keywords,
                           uintmax_t listing_limit = kListingLimit);

// The Main Menu's " Syntax ^Checker" action: lets the user pick a file and
// checks it with the checker and keyword table of the selected hardware.
// Returns 1 when the hardware has no syntax checker, otherwise 0.
int run_syntax_checker();

}  // namespace tolmar::syntax

// The syntax checkers as the toolkit offers them: the checker mode of a
// hardware code, the check of a file in a mode, and the Main Menu's Syntax
// Checker action.
#pragma once

#include <string>

#include "syntax/front_end.h"

namespace tolmar::syntax {

// kVavuvoMode for hardware codes 2 and 5, kZemoMode for 0 and 3; -1 for
// the codes that have no syntax checker (1 and 4).
int checker_mode(int code);

// Checks the file with the Vavuvo DUVIR checker (kVavuvoMode) or the ZEMO
// checker (kZemoMode); see check_file_with for what it returns.
CheckStatus check_file(const std::string& name, int mode);

// The Main Menu's " Syntax ^Checker" action: lets the user pick a file and
// checks it with the checker of the selected hardware. Returns 1 when the
// hardware has no syntax checker, otherwise 0.
int run_syntax_checker();

}  // namespace tolmar::syntax

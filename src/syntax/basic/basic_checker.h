// The Vavuvo DUVIR checker as the front end runs it: the source is fed in a
// line at a time as if typed at the controller's prompt; numbered lines are
// stored, every other line is examined at once.
#pragma once

#include "syntax/checker.h"

namespace tolmar::basic {

// Starts a check: writes the banner, sets the error count to 0 and puts the
// checker into its starting state (empty program store, all flags off,
// variables zero, no nesting open).
void basic_check_begin();

// Feeds text to the line input. A line completed by its line feed is
// stored when it begins with a line number, else examined at once; the
// text after that line feed is not looked at.
void basic_check_text(const char* text);

// begin starts a check, check_line feeds one source line, finish passes the
// closing "run\r".
const syntax::Checker& basic_checker();

}  // namespace tolmar::basic

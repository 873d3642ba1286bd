// The ZEMO command-language checker: checks a program line by line, lists
// the first error of each faulty line, and builds the program image with
// every label reference resolved to its three-digit program address.
#pragma once

#include "syntax/checker.h"

namespace tolmar::zemo {

// Checks one source line that ends with its line feed, or runs one of the
// directives "START\n" (starts a check) and "RESOLVE\n" (resolves the label
// references and lists the image). Writes the text and any message through
// checker_output and counts the errors.
void zemo_check_line(const char* text);

// The checker as the front end runs it: START, every line, RESOLVE.
const syntax::Checker& zemo_checker();

}  // namespace tolmar::zemo

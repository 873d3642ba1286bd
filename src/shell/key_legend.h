// The six-line key legend that utilities print into their full-screen window.
#pragma once

namespace tolmar::shell {

// Prints the legend into the current window, rows 14 to 19.
void key_definitions_box();

}  // namespace tolmar::shell

// The seam between the syntax checker front end and the two checkers. The
// front end owns the listing file, the checking window and the error count;
// a checker receives the source a line at a time and writes everything it
// reports through checker_output.
#pragma once

#include <cstdint>

namespace tolmar::syntax {

// Checker modes.
constexpr int kVavuvoMode = 0;  // Vavuvo DUVIR (hardware codes 2 and 5)
constexpr int kZemoMode = 1;    // ZEMO command language

// A checker's three entry points, called in this order by the front end.
struct Checker {
    void (*begin)();                       // once, before the first line
    void (*check_line)(const char* line);  // every source line, with its line feed
    void (*finish)();                      // at the end, only when no error was counted
};

// Appends the text to the listing file, flushes it, and shows it in the
// current window (a line feed shown as a carriage return and new line).
void checker_output(const char* text);

// The error count of the check that is running (or that ran last).
int16_t error_count();
void set_error_count(int16_t count);
// Adds one to the error count; every report of a checker calls it.
void count_error();

}  // namespace tolmar::syntax

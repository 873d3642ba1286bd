// The ZEMO scanner: takes one line of text and hands out its tokens one at
// a time. Used by the ZEMO checker and by the conversion of uploaded
// listings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syntax/zemo/keywords.h"

namespace tolmar::zemo {

// The line buffer holds a line of 80 characters and its line feed.
constexpr size_t kLineSize = 81;
// A token's text can be as long as the line, and is NUL-terminated.
constexpr size_t kTokenTextSize = kLineSize + 1;

struct Token {
    TokenKind kind;
    int32_t code;  // see TokenCode; for a number its value
    char text[kTokenTextSize];
};

// Copies the line into the line buffer, up to and including its line feed
// and at most kLineSize characters, and scans its first token.
void zemo_load_line(const char* text);
// Scans the next token of the line into zemo_token(). At the line feed, and
// at the end of a line that has none, it stays where it is.
void zemo_next_token();
const Token& zemo_token();

// True when the line did not fit the line buffer: its line feed, or more,
// was left out.
bool zemo_line_cut();
// True when every character of the line buffer has been scanned.
bool zemo_scanned_to_end();

// The token tests the checker and the conversion ask most.
bool zemo_at_end_of_line();
bool zemo_at_sign();     // a plus or minus sign
bool zemo_at_command();  // a command, or a sign standing for the plus or minus command

}  // namespace tolmar::zemo

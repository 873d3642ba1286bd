// The ZEMO scanner: takes one line of text and hands out its tokens one at
// a time. Used by the ZEMO checker and by the conversion of uploaded
// listings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syntax/zemo/keywords.h"

namespace tolmar::zemo {

// The line buffer holds 80 characters, the line feed among them: a line of
// 79 characters and its line feed fits, a longer one is cut.
constexpr size_t kLineSize = 80;
// A token's text can be as long as the line, and is NUL-terminated.
constexpr size_t kTokenTextSize = kLineSize + 1;

struct Token {
    TokenKind kind;
    int32_t code;  // see TokenCode; for a number its value
    char text[kTokenTextSize];
};

// The line being scanned and the token scanned last.
struct Scanner {
    char line[kLineSize + 1] = {};  // NUL-terminated
    size_t length = 0;
    size_t position = 0;  // of the current character
    bool cut = false;
    char current = '\0';  // the current character, a letter in capitals; NUL at the end
    Token token = {};
    size_t token_start = 0;  // where the token scanned last begins in the line
    size_t token_end = 0;    // and one past where it ends
};

// Copies the line into the line buffer, up to and including its line feed
// and at most kLineSize characters, and scans its first token.
void zemo_load_line(Scanner& scanner, const char* text);
// Scans the next token of the line into zemo_token(scanner). At the line feed, and
// at the end of a line that has none, it stays where it is.
void zemo_next_token(Scanner& scanner);
const Token& zemo_token(const Scanner& scanner);

// True when the line did not fit the line buffer: its line feed, or more,
// was left out. A last line of 80 characters without a line feed fills the
// buffer too, with no room left for the line feed it expects.
bool zemo_line_cut(const Scanner& scanner);
// True when every character of the line buffer has been scanned.
bool zemo_scanned_to_end(const Scanner& scanner);

// The token tests the checker and the conversion ask most.
bool zemo_at_end_of_line(const Scanner& scanner);
bool zemo_at_sign(const Scanner& scanner);  // a plus or minus sign
bool zemo_at_command(
    const Scanner& scanner);  // a command, or a sign standing for the plus or minus command

}  // namespace tolmar::zemo

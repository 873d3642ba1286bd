// The Vavuvo DUVIR line input and lexer: collects the characters of a line
// in the 132-character line buffer, echoes them to the listing, cuts the
// line into tokens with the keyword table of the selected hardware and
// writes them into a tokenized line.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolmar::basic {

constexpr size_t kLineSize = 132;

// A line in token form: each token byte, then its value if bit 7 is set
// (a string and its NUL, four bytes for a long integer or a real, else a
// 16-bit word, little-endian), ended by the end-of-line token. A line of
// 132 characters takes at most two bytes a character.
constexpr size_t kTokenLineSize = 2 * kLineSize + 4;
struct TokenLine {
    uint8_t bytes[kTokenLineSize];
    uint16_t length = 0;
};

// Empties the line buffer.
void basic_lexer_reset();

// Feeds text to the line input. Returns true when a line feed completed a
// line, whose first token has then been scanned; false when the text ended,
// at a carriage return, or when Ctrl-C dropped the line.
bool basic_input_text(const char* text);

// Scans the next token of the line in the line buffer.
void basic_next_token();
// The token last scanned.
uint8_t basic_scanned_token();

// Appends the token last scanned, with its value, to the line; an invalid
// token is reported as a spelling error and written all the same.
void basic_emit_token(TokenLine& line);
// Writes the token last scanned and every further token of the line, up to
// and including the end of line.
void basic_tokenize_line(TokenLine& line);
// Appends the end-of-program token, so that reading always finds an end.
void basic_end_program(TokenLine& line);

}  // namespace tolmar::basic

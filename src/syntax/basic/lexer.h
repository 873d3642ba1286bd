// The Vavuvo DUVIR line input and lexer: collects the characters of a line
// in the 132-character line buffer, echoes them to the check's output, cuts
// the line into tokens with the keyword table of the check and writes them
// into a tokenized line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syntax/basic/keywords.h"

namespace tolmar::basic {

class BasicCheck;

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

enum class CharClass : uint8_t { kLetter, kNumber, kOther };

// The line buffer and the token scanned last of one check.
struct LexerState {
    char line[kLineSize] = {};
    size_t position = 0;
    char raw = '\n';    // the current character as typed
    char upper = '\n';  // and upper-cased
    CharClass kind = CharClass::kOther;
    uint8_t token = kEndOfLine;
    uint16_t value = 0;
    // Identifiers and string texts; a line holds at most 131 of them before its line feed.
    char name[kLineSize] = {};
    size_t name_length = 0;
    // Where the token scanned last begins in the line buffer.
    size_t token_start = 0;
    // The line buffer holds the line as the text that completed it has it,
    // from that text's first byte (no DEL, no wrap, not begun in an earlier
    // text), so that its places are the text's.
    bool columns_known = true;
    int32_t integer = 0;  // the last long integer scanned
    float real = 0;       // the last real scanned
};

// Feeds text to the line input. Returns true when a line feed completed a
// line, whose first token has then been scanned; false when the text ended,
// at a carriage return, or when Ctrl-C dropped the line.
bool basic_input_text(BasicCheck& check, const char* text);

// Scans the next token of the line in the line buffer.
void basic_next_token(BasicCheck& check);
// The token last scanned.
uint8_t basic_scanned_token(BasicCheck& check);

// Appends the token last scanned, with its value, to the line; an invalid
// token is reported as a spelling error and written all the same.
void basic_emit_token(BasicCheck& check, TokenLine& line);
// Writes the token last scanned and every further token of the line, up to
// and including the end of line.
void basic_tokenize_line(BasicCheck& check, TokenLine& line);
// Appends the end-of-program token, so that reading always finds an end.
void basic_end_program(TokenLine& line);

}  // namespace tolmar::basic

// Reading a tokenized line or the program store token by token: the reading
// position, the current token with its value, and the text under which a
// token is listed.
#pragma once

#include <cstdint>
#include <string>

#include "syntax/basic/keywords.h"

namespace tolmar::basic {

class BasicCheck;

// A place in a tokenized line or in the program store.
struct Position {
    const uint8_t* area = nullptr;
    uint16_t offset = 0;
};

// The reading position and the current token of one check.
struct ReaderState {
    Position at;        // the reading position
    Position token_at;  // where the current token begins
    uint8_t token = kEndOfProgram;
    uint16_t value = 0;
};

// Reads the token at the reading position and advances past it and its
// value; the end-of-program token is never read past.
void basic_read_token(BasicCheck& check);
// Moves the reading position to the place and reads the token there.
void basic_read_token_at(BasicCheck& check, Position position);

uint8_t basic_token(BasicCheck& check);
// The 16-bit value word of the current token; 0 for a token without one.
uint16_t basic_token_value(BasicCheck& check);
// The number of an integer literal, short or long.
int32_t basic_token_integer(BasicCheck& check);
float basic_token_real(BasicCheck& check);
// The text of a string literal, without its quotes.
const char* basic_token_string(BasicCheck& check);
// Where the current token begins, and where the next one does.
Position basic_token_position(BasicCheck& check);
Position basic_reading_position(BasicCheck& check);

// Makes the current token another one (the address prefix made from "/"
// and a number), its value unchanged.
void basic_replace_token(BasicCheck& check, uint8_t token);

// The text under which the current token is listed. A token without a text
// is reported as system error 2 and listed as "?".
std::string basic_token_text(BasicCheck& check);

}  // namespace tolmar::basic

// Reading a tokenized line or the program store token by token: the reading
// position, the current token with its value, and the text under which a
// token is listed.
#pragma once

#include <cstdint>
#include <string>

namespace tolmar::basic {

// A place in a tokenized line or in the program store.
struct Position {
    const uint8_t* area = nullptr;
    uint16_t offset = 0;
};

// Reads the token at the reading position and advances past it and its
// value; the end-of-program token is never read past.
void basic_read_token();
// Moves the reading position to the place and reads the token there.
void basic_read_token_at(Position position);

uint8_t basic_token();
// The 16-bit value word of the current token; 0 for a token without one.
uint16_t basic_token_value();
// The number of an integer literal, short or long.
int32_t basic_token_integer();
float basic_token_real();
// The text of a string literal, without its quotes.
const char* basic_token_string();
// Where the current token begins, and where the next one does.
Position basic_token_position();
Position basic_reading_position();

// Makes the current token another one (the address prefix made from "/"
// and a number), its value unchanged.
void basic_replace_token(uint8_t token);

// The text under which the current token is listed. A token without a text
// is reported as system error 2 and listed as "?".
std::string basic_token_text();

}  // namespace tolmar::basic

// The token reader shared by the statement checker, the evaluator and the
// program store, and the listing text of a token.
#include "syntax/basic/token_reader.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "syntax/basic/basic_checker.h"
#include "syntax/basic/diagnostics.h"
#include "syntax/basic/keywords.h"

namespace tolmar::basic {
namespace {

// The value begins one byte after the token byte. Counting from token_at rather than at keeps this
// right after basic_read_token has moved on, until the next token is read.
const uint8_t* value_bytes(BasicCheck& check) {
    return check.reader.token_at.area + check.reader.token_at.offset + 1;
}

// Joins the bytes low byte first, so neither alignment nor host byte order matters: 78 56 34 12
// gives 0x12345678.
uint32_t long_value(BasicCheck& check) {
    const uint8_t* b = value_bytes(check);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

}  // namespace

void basic_read_token(BasicCheck& check) {
    ReaderState& reader = check.reader;
    reader.token_at = reader.at;
    reader.token = reader.at.area[reader.at.offset];
    reader.value = 0;
    if (reader.token == kEndOfProgram) return;
    ++reader.at.offset;
    if (!carries_value(reader.token)) return;
    const uint8_t* bytes = reader.at.area + reader.at.offset;
    switch (reader.token) {
        case kString:
            // The text is measured up to its NUL, which is skipped too: with the token at offset
            // 10, "AB" moves the reading position from 11 to 14. token_at must already be set
            // here.
            reader.at.offset =
                uint16_t(reader.at.offset + std::strlen(basic_token_string(check)) + 1);
            return;
        case kLongInteger:
        case kReal:
            // The value word stays 0 for these; the four bytes are decoded only on request,
            // through token_at.
            reader.at.offset = uint16_t(reader.at.offset + 4);
            return;
        default:
            // Low byte first: 2C 01 gives 300.
            reader.value = uint16_t(bytes[0] | bytes[1] << 8);
            reader.at.offset = uint16_t(reader.at.offset + 2);
    }
}

void basic_read_token_at(BasicCheck& check, Position position) {
    check.reader.at = position;
    basic_read_token(check);
}

uint8_t basic_token(BasicCheck& check) {
    return check.reader.token;
}

uint16_t basic_token_value(BasicCheck& check) {
    return check.reader.value;
}

int32_t basic_token_integer(BasicCheck& check) {
    // Other tokens give their value word unsigned, so FF FF is 65535, not -1.
    if (check.reader.token == kLongInteger) return int32_t(long_value(check));
    return check.reader.value;
}

// Reinterprets the four bytes without testing the token, so the current token must be a kReal.
float basic_token_real(BasicCheck& check) {
    return std::bit_cast<float>(long_value(check));
}

// Points into the token area itself, not to a copy.
const char* basic_token_string(BasicCheck& check) {
    return reinterpret_cast<const char*>(value_bytes(check));
}

Position basic_token_position(BasicCheck& check) {
    return check.reader.token_at;
}

Position basic_reading_position(BasicCheck& check) {
    return check.reader.at;
}

// The stored byte is untouched, so reading again from token_at brings back the original token.
void basic_replace_token(BasicCheck& check, uint8_t token) {
    check.reader.token = token;
}

std::string basic_token_text(BasicCheck& check) {
    ReaderState& reader = check.reader;
    // The range test must come first, as the token indexes the table.
    if (reader.token <= kInvalid && !kOperatorTexts[reader.token].empty())
        return std::string(kOperatorTexts[reader.token]);
    // Large enough for the longest "%f" of a float: sign, 39 digits, point and 6 decimals.
    char text[64];
    switch (reader.token) {
        case kString:
            return std::string("\"") + basic_token_string(check) + "\"";
        case kShortInteger:
            std::snprintf(text, sizeof text, "%u", unsigned(reader.value));
            return text;
        case kLongInteger:
            std::snprintf(text, sizeof text, "%ld", long(basic_token_integer(check)));
            return text;
        case kReal:
            std::snprintf(text, sizeof text, "%f", double(basic_token_real(check)));
            return text;
    }
    const std::string_view keyword = basic_keyword_text(check.keywords, reader.token, reader.value);
    if (!keyword.empty()) return std::string(keyword);
    basic_system_error(check, kInvalidTokenDetected);
    return "?";
}

}  // namespace tolmar::basic

// The token reader shared by the statement checker, the evaluator and the
// program store, and the listing text of a token.
#include "syntax/basic/token_reader.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "syntax/basic/diagnostics.h"
#include "syntax/basic/keywords.h"

namespace tolmar::basic {
namespace {

struct Reader {
    Position at;        // the reading position
    Position token_at;  // where the current token begins
    uint8_t token = kEndOfProgram;
    uint16_t value = 0;
};

Reader g;

const uint8_t* value_bytes() {
    return g.token_at.area + g.token_at.offset + 1;
}

uint32_t long_value() {
    const uint8_t* b = value_bytes();
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

}  // namespace

void basic_read_token() {
    g.token_at = g.at;
    g.token = g.at.area[g.at.offset];
    g.value = 0;
    if (g.token == kEndOfProgram) return;
    ++g.at.offset;
    if (!carries_value(g.token)) return;
    const uint8_t* bytes = g.at.area + g.at.offset;
    switch (g.token) {
        case kString:
            g.at.offset = uint16_t(g.at.offset + std::strlen(basic_token_string()) + 1);
            return;
        case kLongInteger:
        case kReal:
            g.at.offset = uint16_t(g.at.offset + 4);
            return;
        default:
            g.value = uint16_t(bytes[0] | bytes[1] << 8);
            g.at.offset = uint16_t(g.at.offset + 2);
    }
}

void basic_read_token_at(Position position) {
    g.at = position;
    basic_read_token();
}

uint8_t basic_token() {
    return g.token;
}

uint16_t basic_token_value() {
    return g.value;
}

int32_t basic_token_integer() {
    if (g.token == kLongInteger) return int32_t(long_value());
    return g.value;
}

float basic_token_real() {
    return std::bit_cast<float>(long_value());
}

const char* basic_token_string() {
    return reinterpret_cast<const char*>(value_bytes());
}

Position basic_token_position() {
    return g.token_at;
}

Position basic_reading_position() {
    return g.at;
}

void basic_replace_token(uint8_t token) {
    g.token = token;
}

std::string basic_token_text() {
    if (g.token <= kInvalid && !kOperatorTexts[g.token].empty())
        return std::string(kOperatorTexts[g.token]);
    char text[64];
    switch (g.token) {
        case kString:
            return std::string("\"") + basic_token_string() + "\"";
        case kShortInteger:
            std::snprintf(text, sizeof text, "%u", unsigned(g.value));
            return text;
        case kLongInteger:
            std::snprintf(text, sizeof text, "%ld", long(basic_token_integer()));
            return text;
        case kReal:
            std::snprintf(text, sizeof text, "%f", double(basic_token_real()));
            return text;
    }
    const std::string_view keyword = basic_keyword_text(g.token, g.value);
    if (!keyword.empty()) return std::string(keyword);
    basic_system_error(kInvalidTokenDetected);
    return "?";
}

}  // namespace tolmar::basic

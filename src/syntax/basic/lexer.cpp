// The line input and the lexer of the Vavuvo DUVIR checker. One position in
// the line buffer is the write position while a line is typed and the read
// position while it is lexed; both wrap at 132 characters, so nothing is
// ever written or read outside the buffer.
#include "syntax/basic/lexer.h"

#include <bit>
#include <string_view>

#include "syntax/basic/checker_state.h"
#include "syntax/basic/diagnostics.h"
#include "syntax/basic/keywords.h"
#include "syntax/checker.h"

namespace tolmar::basic {
namespace {

constexpr char kCtrlC = 0x03;
constexpr char kDel = 0x7F;

enum class CharClass : uint8_t { kLetter, kNumber, kOther };

struct Lexer {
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
    int32_t integer = 0;  // the last long integer scanned
    float real = 0;       // the last real scanned
};

Lexer g;

// Single characters that are tokens of their own.
struct Punctuation {
    char character;
    uint8_t token;
};
constexpr Punctuation kPunctuation[] = {
    {'(', kLeftParen}, {')', kRightParen}, {'*', kTimes}, {'+', kPlus},      {',', kComma},
    {'-', kMinus},     {'/', kSlash},      {':', kColon}, {';', kSemicolon}, {'=', kEqual},
};

CharClass class_of_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return CharClass::kLetter;
    if ((c >= '0' && c <= '9') || c == '.') return CharClass::kNumber;
    return CharClass::kOther;
}

void read_char() {
    g.raw = g.line[g.position];
    g.position = (g.position + 1) % kLineSize;
    g.upper = g.raw >= 'a' && g.raw <= 'z' ? char(g.raw - 'a' + 'A') : g.raw;
    g.kind = class_of_char(g.raw);
}

void set_token(uint8_t token, uint16_t value = 0) {
    g.token = token;
    g.value = value;
}

// Reads on to the line feed, which stays current.
void skip_rest_of_line() {
    while (g.raw != '\n')
        read_char();
}

// The digit value of a character of class number: "." counts as -2.
int digit_of(char c) {
    return c - '0';
}

void scan_number() {
    uint32_t integer = 0;
    if (g.raw != '.') {
        integer = uint32_t(digit_of(g.raw));
        read_char();
        while (g.raw >= '0' && g.raw <= '9') {
            integer = integer * 10u + uint32_t(digit_of(g.raw));
            read_char();
        }
        if (g.raw != '.') {
            g.integer = int32_t(integer);
            if (integer >> 16)
                set_token(kLongInteger);
            else
                set_token(kShortInteger, uint16_t(integer));
            return;
        }
    }
    float real = float(integer);
    read_char();
    if (g.kind != CharClass::kNumber) {
        // The character after the point goes with the invalid token, the
        // line feed excepted: it ends the line.
        set_token(kInvalid);
        if (g.raw != '\n') read_char();
        return;
    }
    for (int place = 1; g.kind == CharClass::kNumber; ++place) {
        float part = float(digit_of(g.raw));
        for (int i = 0; i < place; ++i)
            part = part / 10.0f;
        real = real + part;
        read_char();
    }
    g.real = real;
    set_token(kReal);
}

void scan_name() {
    g.name_length = 0;
    while ((g.kind == CharClass::kLetter || g.kind == CharClass::kNumber) &&
           g.name_length < kLineSize) {
        g.name[g.name_length++] = g.upper;
        read_char();
    }
    const int index = basic_keyword_lookup(std::string_view(g.name, g.name_length));
    if (index < 0) {
        set_token(kInvalid);
        return;
    }
    const Keyword& keyword = basic_keyword_table()[size_t(index)];
    set_token(keyword.token, uint16_t(keyword.value));
    if (g.token == kRem) skip_rest_of_line();
}

void scan_string() {
    g.name_length = 0;
    read_char();
    while (g.raw != '"' && g.raw != '\n' && g.name_length < kLineSize - 1) {
        g.name[g.name_length++] = g.raw;
        read_char();
    }
    if (g.raw != '"') {
        set_token(kInvalid);
        return;
    }
    g.name[g.name_length] = '\0';
    set_token(kString);
    read_char();
}

// "<", ">" and the two-character relations that begin with them.
void scan_relation() {
    const char first = g.raw;
    read_char();
    if (g.raw == '=') {
        set_token(first == '<' ? kLessEqual : kGreaterEqual);
        read_char();
    } else if (first == '<' && g.raw == '>') {
        set_token(kNotEqual);
        read_char();
    } else {
        set_token(first == '<' ? kLess : kGreater);
    }
}

void scan_other() {
    switch (g.raw) {
        case '\n':
            set_token(kEndOfLine);
            g.position = 0;
            return;
        case '"':
            scan_string();
            return;
        case '\'':
            set_token(kRem);
            skip_rest_of_line();
            return;
        case '<':
        case '>':
            scan_relation();
            return;
    }
    set_token(kInvalid);
    for (const Punctuation& p : kPunctuation)
        if (p.character == g.raw) set_token(p.token);
    read_char();
}

// Writes a byte; the buffer is sized for the longest line, so none is lost.
void put_byte(TokenLine& line, uint8_t byte) {
    if (line.length < kTokenLineSize) line.bytes[line.length++] = byte;
}

void put_word(TokenLine& line, uint16_t word) {
    put_byte(line, uint8_t(word));
    put_byte(line, uint8_t(word >> 8));
}

void put_long(TokenLine& line, uint32_t bits) {
    put_word(line, uint16_t(bits));
    put_word(line, uint16_t(bits >> 16));
}

}  // namespace

void basic_lexer_reset() {
    g = Lexer{};
}

bool basic_input_text(const char* text) {
    for (const char* c = text;; ++c) {
        if (*c == '\0' || *c == '\r') return false;
        if (*c == kDel) {
            syntax::checker_output("\b \b");
            if (g.position > 0) --g.position;
            continue;
        }
        if (*c == kCtrlC) {
            syntax::checker_output("\n\r!! ABORTED !!\r\n");
            basic_state().run_mode = false;
            g.position = 0;
            return false;
        }
        g.line[g.position] = *c;
        g.position = (g.position + 1) % kLineSize;
        if (*c == '\n') {
            g.position = 0;
            read_char();
            basic_next_token();
            return true;
        }
        if (*c >= 0x20 && *c <= 0x7E) {
            const char echo[2] = {*c, '\0'};
            syntax::checker_output(echo);
        }
    }
}

void basic_next_token() {
    while (g.raw == ' ')
        read_char();
    switch (g.kind) {
        case CharClass::kNumber:
            scan_number();
            return;
        case CharClass::kLetter:
            scan_name();
            return;
        case CharClass::kOther:
            scan_other();
            return;
    }
}

uint8_t basic_scanned_token() {
    return g.token;
}

void basic_emit_token(TokenLine& line) {
    if (g.token == kInvalid) basic_syntax_error(kParsingOrSpellingError);
    put_byte(line, g.token);
    if (!carries_value(g.token)) return;
    switch (g.token) {
        case kString:
            for (size_t i = 0; i <= g.name_length; ++i)
                put_byte(line, uint8_t(g.name[i]));
            return;
        case kLongInteger:
            put_long(line, uint32_t(g.integer));
            return;
        case kReal:
            put_long(line, std::bit_cast<uint32_t>(g.real));
            return;
        default:
            put_word(line, g.value);
    }
}

void basic_tokenize_line(TokenLine& line) {
    basic_emit_token(line);
    while (g.token != kEndOfLine) {
        basic_next_token();
        basic_emit_token(line);
    }
}

void basic_end_program(TokenLine& line) {
    put_byte(line, kEndOfProgram);
}

}  // namespace tolmar::basic

// The line input and the lexer of the Vavuvo DUVIR checker. One position in
// the line buffer is the write position while a line is typed and the read
// position while it is lexed; both wrap at 132 characters, so nothing is
// ever written or read outside the buffer.
#include "syntax/basic/lexer.h"

#include <bit>
#include <string_view>

#include "platform/ascii.h"
#include "syntax/basic/basic_checker.h"
#include "syntax/basic/checker_state.h"
#include "syntax/basic/diagnostics.h"
#include "syntax/basic/keywords.h"

namespace tolmar::basic {
namespace {

// Single characters that are tokens of their own.
struct Punctuation {
    char character;
    uint8_t token;
};
// "<" and ">" are left out because scan_other hands them to scan_relation, which may need a second
// character.
constexpr Punctuation kPunctuation[] = {
    {'(', kLeftParen}, {')', kRightParen}, {'*', kTimes}, {'+', kPlus},      {',', kComma},
    {'-', kMinus},     {'/', kSlash},      {':', kColon}, {';', kSemicolon}, {'=', kEqual},
};

// "." belongs to the number class, so ".5" starts a number, while scan_name accepts both classes
// and so reads a dotted name as one word.
CharClass class_of_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return CharClass::kLetter;
    if ((c >= '0' && c <= '9') || c == '.') return CharClass::kNumber;
    return CharClass::kOther;
}

// After the call position is one past the character in raw. The scanners rely on this: each leaves
// the first character after its token in raw, and the token bounds are worked out as position - 1.
void read_char(BasicCheck& check) {
    LexerState& lexer = check.lexer;
    lexer.raw = lexer.line[lexer.position];
    lexer.position = (lexer.position + 1) % kLineSize;
    lexer.upper = lexer.raw >= 'a' && lexer.raw <= 'z' ? char(lexer.raw - 'a' + 'A') : lexer.raw;
    lexer.kind = class_of_char(lexer.raw);
}

// The default of 0 clears the value of the token before; lexer.integer and lexer.real are set
// separately by scan_number.
void set_token(BasicCheck& check, uint8_t token, uint16_t value = 0) {
    check.lexer.token = token;
    check.lexer.value = value;
}

// Reads on to the line feed, which stays current.
void skip_rest_of_line(BasicCheck& check) {
    // Reads nothing if the line feed is already current, as after a bare REM. The loop relies on
    // the line feed that basic_input_text stores in the buffer.
    while (check.lexer.raw != '\n')
        read_char(check);
}

// The digit value of a character of class number: "." counts as -2.
int digit_of(char c) {
    return c - '0';
}

// Digits are gathered modulo 2^32. Without a point, 65535 becomes a short integer and 70000 a long
// one, since 70000 >> 16 is 1. With a point, the integer part becomes the start of a real.
void scan_number(BasicCheck& check) {
    LexerState& lexer = check.lexer;
    uint32_t integer = 0;
    if (lexer.raw != '.') {
        integer = uint32_t(digit_of(lexer.raw));
        read_char(check);
        while (lexer.raw >= '0' && lexer.raw <= '9') {
            integer = integer * 10u + uint32_t(digit_of(lexer.raw));
            read_char(check);
        }
        if (lexer.raw != '.') {
            lexer.integer = int32_t(integer);
            if (integer >> 16)
                set_token(check, kLongInteger);
            else
                set_token(check, kShortInteger, uint16_t(integer));
            return;
        }
    }
    // Both ways here have the point in raw: ".5" arrives with integer 0, "3.5" with integer 3.
    float real = float(integer);
    read_char(check);
    if (lexer.kind != CharClass::kNumber) {
        // The character after the point goes with the invalid token, the
        // line feed excepted: it ends the line.
        set_token(check, kInvalid);
        if (lexer.raw != '\n') read_char(check);
        return;
    }
    // Each place is divided by ten step by step in single precision: "3.25" gives 3 + 2/10 +
    // 5/10/10. A single division by a power of ten could round differently. A further point takes
    // up a place too, so "1.2.3" gives 1 + 0.2 - 0.02 + 0.003, about 1.183.
    for (int place = 1; lexer.kind == CharClass::kNumber; ++place) {
        float part = float(digit_of(lexer.raw));
        for (int i = 0; i < place; ++i)
            part = part / 10.0f;
        real = real + part;
        read_char(check);
    }
    lexer.real = real;
    set_token(check, kReal);
}

void scan_name(BasicCheck& check) {
    LexerState& lexer = check.lexer;
    lexer.name_length = 0;
    // The length limit keeps the writes inside the name buffer, as the line buffer wraps and
    // cannot stop the loop by itself.
    while ((lexer.kind == CharClass::kLetter || lexer.kind == CharClass::kNumber) &&
           lexer.name_length < kLineSize) {
        lexer.name[lexer.name_length++] = lexer.upper;
        read_char(check);
    }
    const int index =
        basic_keyword_lookup(check.keywords, std::string_view(lexer.name, lexer.name_length));
    // The unknown name has been read in full, so lexing goes on after it.
    if (index < 0) {
        set_token(check, kInvalid);
        return;
    }
    const Keyword& keyword = basic_keyword_table(check.keywords)[size_t(index)];
    set_token(check, keyword.token, uint16_t(keyword.value));
    // The remark's text is dropped: kRem carries no value, and the next token is the end of the
    // line.
    if (lexer.token == kRem) skip_rest_of_line(check);
}

void scan_string(BasicCheck& check) {
    LexerState& lexer = check.lexer;
    lexer.name_length = 0;
    read_char(check);
    // The limit is one lower than in scan_name to leave room for the closing zero. Characters keep
    // their case, as raw is stored and not upper.
    while (lexer.raw != '"' && lexer.raw != '\n' && lexer.name_length < kLineSize - 1) {
        lexer.name[lexer.name_length++] = lexer.raw;
        read_char(check);
    }
    // If the line feed stopped the loop it stays current, so the next token still ends the line.
    if (lexer.raw != '"') {
        set_token(check, kInvalid);
        return;
    }
    lexer.name[lexer.name_length] = '\0';
    set_token(check, kString);
    read_char(check);
}

// "<", ">" and the two-character relations that begin with them.
void scan_relation(BasicCheck& check) {
    LexerState& lexer = check.lexer;
    const char first = lexer.raw;
    read_char(check);
    if (lexer.raw == '=') {
        set_token(check, first == '<' ? kLessEqual : kGreaterEqual);
        read_char(check);
    } else if (first == '<' && lexer.raw == '>') {
        set_token(check, kNotEqual);
        read_char(check);
    } else {
        // The second character was not used and stays in raw for the next token: "><" gives
        // kGreater, then kLess.
        set_token(check, first == '<' ? kLess : kGreater);
    }
}

void scan_other(BasicCheck& check) {
    LexerState& lexer = check.lexer;
    switch (lexer.raw) {
        case '\n':
            set_token(check, kEndOfLine);
            // The next line is typed from the start of the buffer. The line feed stays in raw, so
            // asking for another token gives kEndOfLine again.
            lexer.position = 0;
            return;
        case '"':
            scan_string(check);
            return;
        case '\'':
            set_token(check, kRem);
            skip_rest_of_line(check);
            return;
        case '<':
        case '>':
            scan_relation(check);
            return;
    }
    // Stands unless the table has the character. Either way the character is read past, so the
    // lexer moves on.
    set_token(check, kInvalid);
    for (const Punctuation& p : kPunctuation)
        if (p.character == lexer.raw) set_token(check, p.token);
    read_char(check);
}

// Writes a byte; the buffer is sized for the longest line, so none is lost.
void put_byte(TokenLine& line, uint8_t byte) {
    if (line.length < kTokenLineSize) line.bytes[line.length++] = byte;
}

// The low byte goes first: 1000, which is 0x03E8, is written as E8 03.
void put_word(TokenLine& line, uint16_t word) {
    put_byte(line, uint8_t(word));
    put_byte(line, uint8_t(word >> 8));
}

// The low word goes first as well: 70000, which is 0x00011170, is written as 70 11 01 00.
void put_long(TokenLine& line, uint32_t bits) {
    put_word(line, uint16_t(bits));
    put_word(line, uint16_t(bits >> 16));
}

}  // namespace

bool basic_input_text(BasicCheck& check, const char* text) {
    LexerState& lexer = check.lexer;
    for (const char* c = text;; ++c) {
        // The characters stored so far and the position are kept, so a later text can go on with
        // the same line.
        if (*c == '\0' || *c == '\r') return false;
        if (*c == ascii::kDelete) {
            check.output("\b \b");
            // At position 0 there is nothing to step back over; the erase sequence is sent all the
            // same.
            if (lexer.position > 0) --lexer.position;
            continue;
        }
        if (*c == ascii::kInterrupt) {
            check.output("\n\r!! ABORTED !!\r\n");
            check.state.run_mode = false;
            lexer.position = 0;
            return false;
        }
        // Stored before the test for the line feed, because the lexer needs the line feed in the
        // buffer to find the end of the line.
        lexer.line[lexer.position] = *c;
        lexer.position = (lexer.position + 1) % kLineSize;
        if (*c == '\n') {
            // A DEL, a wrap or a line begun in an earlier text shift the two apart.
            lexer.columns_known = size_t(c - text) + 1 == lexer.position;
            // From here position serves for reading. The first character must be loaded before
            // basic_next_token, which starts from raw. Text after the line feed is not looked at.
            lexer.position = 0;
            read_char(check);
            basic_next_token(check);
            return true;
        }
        if (*c >= 0x20 && *c <= 0x7E) {
            const char echo[2] = {*c, '\0'};
            check.output(echo);
        }
    }
}

// Expects the first unread character in raw. Only spaces are skipped; a tab, for example, becomes
// an invalid token.
void basic_next_token(BasicCheck& check) {
    while (check.lexer.raw == ' ')
        read_char(check);
    check.lexer.token_start = (check.lexer.position + kLineSize - 1) % kLineSize;
    switch (check.lexer.kind) {
        case CharClass::kNumber:
            scan_number(check);
            return;
        case CharClass::kLetter:
            scan_name(check);
            return;
        case CharClass::kOther:
            scan_other(check);
            return;
    }
}

uint8_t basic_scanned_token(BasicCheck& check) {
    return check.lexer.token;
}

void basic_emit_token(BasicCheck& check, TokenLine& line) {
    LexerState& lexer = check.lexer;
    if (lexer.token == kInvalid) {
        // The bytes of the token, when the buffer holds the line as the text has it.
        const size_t end = (lexer.position + kLineSize - 1) % kLineSize;
        // end is the place of the first character after the token: in "10 ?" the "?" gives 3 to 4.
        // A token that wraps round the buffer fails the comparison and sets no range.
        if (lexer.columns_known && end > lexer.token_start)
            check.diagnostics.at_fault = {lexer.token_start, end};
        basic_syntax_error(check, kParsingOrSpellingError);
    }
    // An invalid token is written too, after its report, so the rest of the line is still
    // tokenized.
    put_byte(line, lexer.token);
    if (!carries_value(lexer.token)) return;
    switch (lexer.token) {
        case kString:
            // Runs up to and including name_length, so that the closing zero set by scan_string is
            // written and marks the end of the string.
            for (size_t i = 0; i <= lexer.name_length; ++i)
                put_byte(line, uint8_t(lexer.name[i]));
            return;
        case kLongInteger:
            put_long(line, uint32_t(lexer.integer));
            return;
        case kReal:
            put_long(line, std::bit_cast<uint32_t>(lexer.real));
            return;
        default:
            put_word(line, lexer.value);
    }
}

// The first token must already have been scanned, as basic_input_text does; it is written before
// another is read. The kEndOfLine token is written as the last one.
void basic_tokenize_line(BasicCheck& check, TokenLine& line) {
    basic_emit_token(check, line);
    while (check.lexer.token != kEndOfLine) {
        basic_next_token(check);
        basic_emit_token(check, line);
    }
}

void basic_end_program(TokenLine& line) {
    put_byte(line, kEndOfProgram);
}

}  // namespace tolmar::basic

// The ZEMO scanner: the line buffer, the current character with its class,
// and the token being scanned. Letters are scanned as capitals.
#include "syntax/zemo/scanner.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace tolmar::zemo {
namespace {

enum class CharClass { kLetter, kDigit, kOther };

// An underscore counts as a letter, so it can stand in words and labels. Small letters need no
// case here, because read_current has already made them capitals.
CharClass class_of(char c) {
    if ((c >= 'A' && c <= 'Z') || c == '_') return CharClass::kLetter;
    if (c >= '0' && c <= '9') return CharClass::kDigit;
    return CharClass::kOther;
}

void read_current(Scanner& scanner) {
    // Past the end the current character reads as NUL, which is of class kOther, so the loops that
    // collect digits, letters and labels stop there without a bounds check of their own.
    const char c = scanner.position < scanner.length ? scanner.line[scanner.position] : '\0';
    scanner.current = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

void advance(Scanner& scanner) {
    if (scanner.position < scanner.length) ++scanner.position;
    read_current(scanner);
}

// Adds the current character to the token text and moves on.
void take(Scanner& scanner) {
    const size_t used = std::strlen(scanner.token.text);
    // A character that no longer fits is left out of the text but still passed, so scanning moves
    // on either way.
    if (used + 1 < kTokenTextSize) {
        scanner.token.text[used] = scanner.current;
        scanner.token.text[used + 1] = '\0';
    }
    advance(scanner);
}

void set_token(Scanner& scanner, TokenKind kind, int32_t code) {
    scanner.token.kind = kind;
    scanner.token.code = code;
}

// Digits: the value, held at the largest 32-bit number once it grows past
// it, so that no number too large for the controller passes a range check.
void scan_number(Scanner& scanner) {
    int64_t value = 0;
    while (class_of(scanner.current) == CharClass::kDigit) {
        value = value * 10 + (scanner.current - '0');
        // Held after each digit, so the next multiplication cannot overflow 64 bits: 2147483648
        // becomes 2147483647, and so does any longer number.
        if (value > std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max();
        take(scanner);
    }
    set_token(scanner, kNumber, int32_t(value));
}

// Letters and underscores: a keyword, or an invalid word.
void scan_word(Scanner& scanner) {
    // A digit ends the word, so "G10" gives the word G and then the number 10, while "GJ" is
    // looked up as one word.
    while (class_of(scanner.current) == CharClass::kLetter)
        take(scanner);
    const Keyword* keyword = keyword_of_word(scanner.token.text);
    if (keyword) {
        set_token(scanner, keyword->kind, keyword->code);
    } else {
        set_token(scanner, kPunctuation, kCodeInvalid);
    }
}

// A colon and the letters, digits and underscores after it.
void scan_label(Scanner& scanner) {
    take(scanner);
    if (class_of(scanner.current) == CharClass::kOther) {
        set_token(scanner, kLabel, kCodeBareColon);
        return;
    }
    // Digits may come first, as in ":12A". Named labels all get the same code; the token text
    // tells them apart.
    while (class_of(scanner.current) != CharClass::kOther)
        take(scanner);
    set_token(scanner, kLabel, kCodeNamedLabel);
}

void scan_other(Scanner& scanner) {
    if (scanner.current == ':') {
        scan_label(scanner);
        return;
    }
    if (scanner.current == '\n') {
        // Written directly, since take would move past the line feed, and later calls must find it
        // again.
        scanner.token.text[0] = '\n';
        scanner.token.text[1] = '\0';
        set_token(scanner, kPunctuation, kCodeEndOfLine);
        return;
    }
    // Kept before take, which replaces the current character with the next one.
    const char c = scanner.current;
    take(scanner);
    const Keyword* keyword = c != '\0' ? keyword_of_word(std::string_view(&c, 1)) : nullptr;
    if (keyword) {
        set_token(scanner, keyword->kind, keyword->code);
    } else {
        set_token(scanner, kPunctuation, kCodeInvalid);
    }
}

}  // namespace

void zemo_load_line(Scanner& scanner, const char* text) {
    size_t n = 0;
    while (n < kLineSize && text[n] != '\0') {
        scanner.line[n] = text[n];
        if (text[n++] == '\n') break;
    }
    scanner.line[n] = '\0';
    scanner.length = n;
    // 79 characters and a line feed also give n == kLineSize, but the last one is then the line
    // feed, so nothing was cut.
    scanner.cut = n == kLineSize && text[n - 1] != '\n';
    scanner.position = 0;
    read_current(scanner);
    zemo_next_token(scanner);
}

void zemo_next_token(Scanner& scanner) {
    // Skipping the carriage return lets a line ending in CR LF scan like one ending in LF.
    while (scanner.current == ' ' || scanner.current == '\t' || scanner.current == '\r')
        advance(scanner);
    scanner.token.text[0] = '\0';
    scanner.token_start = scanner.position;
    switch (class_of(scanner.current)) {
        case CharClass::kDigit:
            scan_number(scanner);
            break;
        case CharClass::kLetter:
            scan_word(scanner);
            break;
        case CharClass::kOther:
            scan_other(scanner);
            break;
    }
    scanner.token_end = scanner.position;
}

const Token& zemo_token(const Scanner& scanner) {
    return scanner.token;
}

bool zemo_line_cut(const Scanner& scanner) {
    return scanner.cut;
}

bool zemo_scanned_to_end(const Scanner& scanner) {
    // The scanner stops on a line feed without passing it, so this stays false for a line that has
    // one.
    return scanner.position >= scanner.length;
}

bool zemo_at_end_of_line(const Scanner& scanner) {
    // The kind must be tested too, because a number's code is its value: 88 would otherwise pass
    // for the end of the line, as 19 would for a plus sign.
    return scanner.token.kind == kPunctuation && scanner.token.code == kCodeEndOfLine;
}

bool zemo_at_sign(const Scanner& scanner) {
    return scanner.token.kind == kPunctuation &&
           (scanner.token.code == kCodePlus || scanner.token.code == kCodeMinus);
}

bool zemo_at_command(const Scanner& scanner) {
    return scanner.token.kind == kCommand || zemo_at_sign(scanner);
}

}  // namespace tolmar::zemo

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

struct Scanner {
    char line[kLineSize + 1];  // NUL-terminated
    size_t length;
    size_t position;  // of the current character
    bool cut;
    char current;  // the current character, a letter in capitals; NUL at the end
    Token token;
};

Scanner g;

CharClass class_of(char c) {
    if ((c >= 'A' && c <= 'Z') || c == '_') return CharClass::kLetter;
    if (c >= '0' && c <= '9') return CharClass::kDigit;
    return CharClass::kOther;
}

void read_current() {
    const char c = g.position < g.length ? g.line[g.position] : '\0';
    g.current = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

void advance() {
    if (g.position < g.length) ++g.position;
    read_current();
}

// Adds the current character to the token text and moves on.
void take() {
    const size_t used = std::strlen(g.token.text);
    if (used + 1 < kTokenTextSize) {
        g.token.text[used] = g.current;
        g.token.text[used + 1] = '\0';
    }
    advance();
}

void set_token(TokenKind kind, int32_t code) {
    g.token.kind = kind;
    g.token.code = code;
}

// Digits: the value, held at the largest 32-bit number once it grows past
// it, so that no number too large for the controller passes a range check.
void scan_number() {
    int64_t value = 0;
    while (class_of(g.current) == CharClass::kDigit) {
        value = value * 10 + (g.current - '0');
        if (value > std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max();
        take();
    }
    set_token(kNumber, int32_t(value));
}

// Letters and underscores: a keyword, or an invalid word.
void scan_word() {
    while (class_of(g.current) == CharClass::kLetter)
        take();
    const Keyword* keyword = keyword_of_word(g.token.text);
    if (keyword) {
        set_token(keyword->kind, keyword->code);
    } else {
        set_token(kPunctuation, kCodeInvalid);
    }
}

// A colon and the letters, digits and underscores after it.
void scan_label() {
    take();
    if (class_of(g.current) == CharClass::kOther) {
        set_token(kLabel, kCodeBareColon);
        return;
    }
    while (class_of(g.current) != CharClass::kOther)
        take();
    set_token(kLabel, kCodeNamedLabel);
}

void scan_other() {
    if (g.current == ':') {
        scan_label();
        return;
    }
    if (g.current == '\n') {
        g.token.text[0] = '\n';
        g.token.text[1] = '\0';
        set_token(kPunctuation, kCodeEndOfLine);
        return;
    }
    const char c = g.current;
    take();
    const Keyword* keyword = c != '\0' ? keyword_of_word(std::string_view(&c, 1)) : nullptr;
    if (keyword) {
        set_token(keyword->kind, keyword->code);
    } else {
        set_token(kPunctuation, kCodeInvalid);
    }
}

}  // namespace

void zemo_load_line(const char* text) {
    size_t n = 0;
    while (n < kLineSize && text[n] != '\0') {
        g.line[n] = text[n];
        if (text[n++] == '\n') break;
    }
    g.line[n] = '\0';
    g.length = n;
    g.cut = n == kLineSize && text[n - 1] != '\n' && text[n] != '\0';
    g.position = 0;
    read_current();
    zemo_next_token();
}

void zemo_next_token() {
    while (g.current == ' ' || g.current == '\t' || g.current == '\r')
        advance();
    g.token.text[0] = '\0';
    switch (class_of(g.current)) {
        case CharClass::kDigit:
            scan_number();
            break;
        case CharClass::kLetter:
            scan_word();
            break;
        case CharClass::kOther:
            scan_other();
            break;
    }
}

const Token& zemo_token() {
    return g.token;
}

bool zemo_line_cut() {
    return g.cut;
}

bool zemo_scanned_to_end() {
    return g.position >= g.length;
}

bool zemo_at_end_of_line() {
    return g.token.kind == kPunctuation && g.token.code == kCodeEndOfLine;
}

bool zemo_at_sign() {
    return g.token.kind == kPunctuation &&
           (g.token.code == kCodePlus || g.token.code == kCodeMinus);
}

bool zemo_at_command() {
    return g.token.kind == kCommand || zemo_at_sign();
}

}  // namespace tolmar::zemo

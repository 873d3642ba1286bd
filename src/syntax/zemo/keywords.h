// The ZEMO command language's keyword table: the words and characters the
// scanner accepts, with the kind and code of their token and, for the
// commands, their size in program addresses and the operands they take.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolmar::zemo {

// Token kinds.
enum TokenKind : int {
    kLabel = 0,        // a label, or a colon with no name after it
    kCommand = 1,      // a command letter or command character
    kNumber = 2,       // digits; the code is their value
    kPunctuation = 3,  // a sign, the end of the line, or anything invalid
    kDirective = 4,    // START or RESOLVE
};

// Token codes. The commands and directives number the keyword table.
enum TokenCode : int32_t {
    kCodeC = 0,
    kCodeF = 1,
    kCodeG = 2,
    kCodeJ = 3,
    kCodeK = 4,
    kCodeM = 5,
    kCodeO = 6,
    kCodeR = 7,
    kCodeS = 8,
    kCodeU = 9,
    kCodeV = 10,
    kCodeW = 11,
    kCodeY = 12,
    kCodeZ = 13,
    kCodeAt = 14,
    kCodeBackslash = 15,
    kCodeH = 16,
    kCodeCaret = 17,
    kCodeQ = 18,
    kCodePlus = 19,
    kCodeMinus = 20,
    kCodeStart = 21,
    kCodeResolve = 22,
    kKeywordCount,  // end of the keyword codes

    kCodeNamedLabel = 0,  // kind kLabel: a colon and a name
    kCodeBareColon = 58,  // kind kLabel: a colon with no name after it
    kCodeEndOfLine = 88,
    kCodeInvalid = 99,
};

// Whether an operand position takes an operand.
enum class Presence : uint8_t { kNone, kOptional, kRequired };

struct OperandRule {
    Presence presence;
    int32_t min, max;         // inclusive range of a number
    bool label_allowed;       // a label reference may stand in place of the number
    bool sign_allowed;        // a plus or minus sign may lead the number
    uint8_t invalid_message;  // second operands: message for anything but a number
};

struct Keyword {
    std::string_view word;  // as the scanner collects it, in capitals
    TokenKind kind;
    int32_t code;
    uint8_t size;  // program addresses the command takes
    OperandRule first;
    OperandRule second;
};

// The entry of the word (or single character) scanned, or nullptr when it
// is no keyword. The whole word must match.
const Keyword* keyword_of_word(std::string_view word);
// The entry of a command or directive code, 0 to kKeywordCount - 1.
const Keyword& keyword_of_code(int32_t code);

}  // namespace tolmar::zemo

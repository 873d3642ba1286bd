// The ZEMO keyword table, one entry per command and directive in the order
// of their codes, and its two lookups.
#include "syntax/zemo/keywords.h"

#include <iterator>

#include "syntax/zemo/messages.h"

namespace tolmar::zemo {
namespace {

using enum Presence;

// Also fills the second slot of the one-operand commands, so an entry has two rules to read
// without a null test.
constexpr OperandRule kNoOperand{kNone, 0, 0, false, false, 0};

// The last 0 equals kLabelOrCommandExpected as a message number, but here it is only filler, since
// invalid_message belongs to second operands.
constexpr OperandRule number(int32_t min, int32_t max) {
    return {kRequired, min, max, false, true, 0};
}
constexpr OperandRule label_or_number(int32_t min, int32_t max) {
    return {kRequired, min, max, true, true, 0};
}
// Here the message counts, so the caller names it: G, with its range 0 to 1, gives
// kDigitOneExpected, while J, with 0 to 255, gives kDigitExpected. A label is not accepted in this
// place.
constexpr OperandRule second(Presence presence, int32_t min, int32_t max, Message invalid) {
    return {presence, min, max, false, true, invalid};
}
// The operand of the plus and minus commands carries no sign of its own.
constexpr OperandRule unsigned_number(int32_t min, int32_t max) {
    return {kRequired, min, max, false, false, 0};
}

// Keep in the order of the command and directive codes of enum TokenCode.
constexpr Keyword kKeywords[] = {
    {"C", kCommand, kCodeC, 1, number(0, 1), kNoOperand},
    {"F", kCommand, kCodeF, 3, number(14, 2003), kNoOperand},
    {"G", kCommand, kCodeG, 2, label_or_number(0, 255), second(kOptional, 0, 1, kDigitOneExpected)},
    {"J", kCommand, kCodeJ, 3, label_or_number(0, 255), second(kOptional, 0, 255, kDigitExpected)},
    {"K", kCommand, kCodeK, 1, kNoOperand, kNoOperand},
    {"M", kCommand, kCodeM, 2, number(0, 254), kNoOperand},
    {"O", kCommand, kCodeO, 3, number(-32767, 32767), kNoOperand},
    {"R", kCommand, kCodeR, 3, number(-10000, 10000), kNoOperand},
    {"S", kCommand, kCodeS, 1, kNoOperand, kNoOperand},
    {"U", kCommand, kCodeU, 3, label_or_number(0, 255), second(kRequired, 0, 9, kDigitExpected)},
    {"V", kCommand, kCodeV, 3, number(14, 10000), kNoOperand},
    {"W", kCommand, kCodeW, 3, number(1, 65535), kNoOperand},
    {"Y", kCommand, kCodeY, 2, number(0, 31), kNoOperand},
    {"Z", kCommand, kCodeZ, 3, number(-32767, 32767), kNoOperand},
    {"@", kCommand, kCodeAt, 3, number(-32767, 32767), kNoOperand},
    {"\\", kCommand, kCodeBackslash, 2, number(1, 255), kNoOperand},
    {"H", kCommand, kCodeH, 2, number(1, 255), second(kOptional, 0, 1, kDigitOneExpected)},
    {"^", kCommand, kCodeCaret, 3, number(1, 255), second(kOptional, 1, 255, kDigitOneExpected)},
    {"Q", kCommand, kCodeQ, 2, {kOptional, 0, 1, false, true, 0}, kNoOperand},
    {"+", kPunctuation, kCodePlus, 3, unsigned_number(0, 65535), kNoOperand},
    {"-", kPunctuation, kCodeMinus, 3, unsigned_number(0, 65535), kNoOperand},
    {"START", kDirective, kCodeStart, 0, kNoOperand, kNoOperand},
    {"RESOLVE", kDirective, kCodeResolve, 0, kNoOperand, kNoOperand},
};
// End of the order of enum TokenCode.

constexpr bool in_code_order() {
    // Row i must carry code i, so U stands at index 9. Swapping two rows stops the build instead
    // of making keyword_of_code return the wrong entry.
    for (size_t i = 0; i < std::size(kKeywords); ++i)
        if (kKeywords[i].code != int32_t(i)) return false;
    // Catches rows missing at the end, which the loop alone would pass: without RESOLVE the 22
    // rows left still match their indexes, but kKeywordCount is 23.
    return std::size(kKeywords) == kKeywordCount;
}
static_assert(in_code_order(), "the keyword table follows the token codes");

}  // namespace

// The comparison is exact and the table holds capitals, so the scanner must raise letters before
// it asks. The pointer refers to the static table and stays valid for the whole run.
const Keyword* keyword_of_word(std::string_view word) {
    for (const Keyword& keyword : kKeywords)
        if (keyword.word == word) return &keyword;
    return nullptr;
}

// Indexes without a range test, so the caller must look at the token's kind first: kCodeEndOfLine
// is 88, far past the table, and a named label's code 0 would give the entry of C.
const Keyword& keyword_of_code(int32_t code) {
    return kKeywords[code];
}

}  // namespace tolmar::zemo

// The Vavuvo DUVIR token bytes and the two keyword tables: table A for the
// TX100/TX400 (hardware code 2) and table B for every other code, both built
// from one list of keywords and each sorted in ascending byte order and
// ended by "ZZZ".
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

namespace tolmar::basic {

// Token bytes. Bits 7 to 5 are the class, bits 4 to 0 the index in it.
enum Token : uint8_t {
    // ORDER TOKEN: class 0x00 follows kOperatorTexts below.
    kMinus = 0x00,
    kTimes = 0x01,
    kSlash = 0x02,
    kPlus = 0x04,
    kEqual = 0x05,
    kNotEqual = 0x06,
    kLess = 0x07,
    kGreater = 0x08,
    kLessEqual = 0x09,
    kGreaterEqual = 0x0A,
    kColon = 0x0B,
    kComma = 0x0C,
    kLeftParen = 0x0D,
    kRightParen = 0x0E,
    kEndOfLine = 0x0F,
    kNot = 0x11,
    kAnd = 0x12,
    kOr = 0x13,
    kXor = 0x14,
    kEndOfProgram = 0x15,
    kSemicolon = 0x16,
    kInvalid = 0x17,
    // End of ORDER TOKEN.
    kContinue = 0x1B,

    // Statements, 0x20 to 0x37.
    kCall = 0x20,
    kClear,
    kEnd,
    kElse,
    kFor,
    kGo,
    kGosub,
    kGoto,
    kIf,
    kInput,
    kNext,
    kPrint,
    kRem,
    kReturn,
    kStep,
    kStop,
    kThen,
    kTo,
    kTron,
    kTroff,
    kWhile,
    kWend,
    kWhen,
    kResetStack,

    // Commands of the command line, 0x40 to 0x52.
    kAuto = 0x40,
    kConfig,
    kCont,
    kDelete,
    kFree,
    kLoad,
    kLoadvar,
    kNew,
    kRenum,
    kRun,
    kSave,
    kSavevar,
    kAddressPrefix,  // no keyword: "/" and a number at the start of a statement
    kList,
    kSetup,
    kPack,
    kVer,
    kDlp,
    kUlp,

    // Functions.
    kCint = 0x60,
    kInt,
    kInkey,
    kChr,
    kAbs,

    kMotion = 0x80,  // the value tells which motion command

    // Variables (value: the cell) and controller parameters (value: the number).
    kIntegerVariable = 0xA0,
    kRealVariable,
    kFlagVariable,
    kIntegerParameter,
    kRealParameter,
    kFlagParameter,
    kIntArray,

    // Literals and the words of table B.
    kString = 0xC0,
    kShortInteger = 0xC2,  // 0 to 65535
    kLongInteger = 0xC3,   // 32 bits whose upper 16 are not all zero
    kReal = 0xC4,
    kTestWatchdog = 0xCB,
    kUpld = 0xCC,
    kWx = 0xCD,
    kDb = 0xDE,
    kClrMem = 0xDF,
    kDwnld = 0xE0,
};

// Token classes: the token AND 0xE0.
enum TokenClass : uint8_t {
    kOperatorClass = 0x00,
    kStatementClass = 0x20,
    kCommandClass = 0x40,
    kFunctionClass = 0x60,
    kMotionClass = 0x80,
    kVariableClass = 0xA0,
    kLiteralClass = 0xC0,
};

constexpr uint8_t class_of(uint8_t token) {
    return token & 0xE0;
}
constexpr uint8_t index_of(uint8_t token) {
    return token & 0x1F;
}
// Tokens with bit 7 set carry a value after the token byte.
constexpr bool carries_value(uint8_t token) {
    return (token & 0x80) != 0;
}

// True when the rows hold the tokens first to last, one row each and in
// token order, so that a token's index in its class picks its row.
template <typename Row, size_t N>
constexpr bool rows_follow_tokens(const Row (&rows)[N], uint8_t first, uint8_t last) {
    for (size_t i = 0; i < N; ++i)
        if (rows[i].token != first + i) return false;
    return N == size_t(last - first) + 1;
}

// ORDER TOKEN: the listing text of each class 0x00 token, indexed by the
// token; empty where the text comes from the keyword table, or where there
// is none.
inline constexpr std::string_view kOperatorTexts[] = {
    "-", "*", "/", "",     "+", "=", "<>", "<", ">", "<=", ">=", ":",
    ",", "(", ")", "\n\r", "",  "",  "",   "",  "",  "",   ";",  "????",
};
// End of ORDER TOKEN.
static_assert(std::size(kOperatorTexts) == kInvalid + 1, "one text per class 0x00 token");

struct Keyword {
    std::string_view text;  // upper case, dots as word separators
    uint8_t token;
    int16_t value;
};

constexpr size_t kTableAKeywords = 268;
constexpr size_t kTableBKeywords = 212;

// Which of the two tables a check reads: the caller chooses it by the
// hardware code (table A for code 2, table B for every other).
enum class KeywordTable : uint8_t { kA, kB };

// The table, sentinel included.
std::span<const Keyword> basic_keyword_table(KeywordTable table);

// The index in the table of the entry whose text is the name, each "_" read
// as "."; -1 when there is none.
int basic_keyword_lookup(KeywordTable table, std::string_view name);

// The text of the first entry of the table, in table order, with the token
// and (for motion commands and the variables and parameters other than
// INT.ARRAY) the value; empty when no entry has them.
std::string_view basic_keyword_text(KeywordTable table, uint8_t token, uint16_t value);

}  // namespace tolmar::basic

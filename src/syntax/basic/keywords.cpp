// The one list of Vavuvo DUVIR keywords, each marked with the tables it
// belongs to, and the two sorted tables built from it when compiling.
#include "syntax/basic/keywords.h"

#include <algorithm>
#include <array>

namespace tolmar::basic {
namespace {

// Which tables a keyword is in.
enum Tables : uint8_t { kBoth, kOnlyA, kOnlyB };

// One row of the list. A row is copied without its tables field into each sorted table it belongs
// to, so the lookups below never see this type.
struct Entry {
    // The exact spelling the lookup compares with, in upper case and with dots as separators. It
    // views a string literal, so it stays valid for the whole run of the program.
    std::string_view text;
    // Not unique: all motion commands carry kMotion, and all integer variables kIntegerVariable.
    uint8_t token;
    // Tells apart rows that share a token. For variables it counts from zero, so INT1 has 0 and
    // INT32 has 31, which are the first and last index of the 32 integers in Variables. Rows whose
    // token stands alone hold 0.
    int16_t value;
    Tables tables;
};

// The rows may stand in any order, because build_table sorts them. A new text must differ from the
// others in its table, sort before "ZZZ" and contain no underscore, since the lookup turns
// underscores into dots and could not match one. Adding or removing a row, or changing its tables,
// also changes the keyword counts asserted below.
constexpr Entry kEntries[] = {
    {"NOT", kNot, 0, kBoth},
    {"AND", kAnd, 0, kBoth},
    {"OR", kOr, 0, kBoth},
    {"XOR", kXor, 0, kBoth},
    {"CONTINUE", kContinue, 0, kBoth},

    {"CALL", kCall, 0, kOnlyA},
    {"CLEAR", kClear, 0, kBoth},
    {"END", kEnd, 0, kBoth},
    {"ELSE", kElse, 0, kBoth},
    {"FOR", kFor, 0, kBoth},
    {"GO", kGo, 0, kBoth},
    {"GOSUB", kGosub, 0, kBoth},
    {"GOTO", kGoto, 0, kBoth},
    {"IF", kIf, 0, kBoth},
    {"INPUT", kInput, 0, kBoth},
    {"NEXT", kNext, 0, kBoth},
    {"PRINT", kPrint, 0, kBoth},
    {"REM", kRem, 0, kBoth},
    {"RETURN", kReturn, 0, kBoth},
    {"STEP", kStep, 0, kBoth},
    {"STOP", kStop, 0, kBoth},
    {"THEN", kThen, 0, kBoth},
    {"TO", kTo, 0, kBoth},
    {"TRON", kTron, 0, kBoth},
    {"TROFF", kTroff, 0, kBoth},
    {"WHILE", kWhile, 0, kBoth},
    {"WEND", kWend, 0, kBoth},
    {"WHEN", kWhen, 0, kBoth},
    {"RESET.STACK", kResetStack, 0, kBoth},

    {"AUTO", kAuto, 0, kBoth},
    {"CONFIG", kConfig, 0, kBoth},
    {"CONT", kCont, 0, kBoth},
    {"DELETE", kDelete, 0, kBoth},
    {"FREE", kFree, 0, kBoth},
    {"LOAD", kLoad, 0, kBoth},
    {"LOADVAR", kLoadvar, 0, kBoth},
    {"NEW", kNew, 0, kBoth},
    {"RENUM", kRenum, 0, kBoth},
    {"RUN", kRun, 0, kBoth},
    {"SAVE", kSave, 0, kBoth},
    {"SAVEVAR", kSavevar, 0, kBoth},
    {"LIST", kList, 0, kBoth},
    {"SETUP", kSetup, 0, kBoth},
    {"PACK", kPack, 0, kBoth},
    {"VER", kVer, 0, kBoth},
    {"DLP", kDlp, 0, kOnlyA},
    {"ULP", kUlp, 0, kOnlyA},

    {"CINT", kCint, 0, kBoth},
    {"INT", kInt, 0, kBoth},
    {"INKEY", kInkey, 0, kBoth},
    {"CHR", kChr, 0, kBoth},
    {"ABS", kAbs, 0, kOnlyA},

    {"CHG.VEL", kMotion, 0, kOnlyA},
    {"GO.ABS", kMotion, 1, kBoth},
    {"GO.INCR", kMotion, 2, kBoth},
    {"GO.VEL", kMotion, 3, kBoth},
    {"GO.HOME", kMotion, 4, kBoth},
    {"QRY", kMotion, 5, kBoth},
    {"QRY.PRM", kMotion, 6, kBoth},
    {"QRY.STAT", kMotion, 7, kBoth},
    {"SEEK.HOME", kMotion, 8, kBoth},
    {"SET.SCAN1", kMotion, 9, kBoth},
    {"SET.SCAN2", kMotion, 10, kBoth},
    {"STOP.CYCLE", kMotion, 11, kBoth},
    {"STOP.MOTION", kMotion, 12, kBoth},
    {"PAUSE", kMotion, 13, kBoth},
    {"CLR.SCAN1", kMotion, 14, kBoth},
    {"CLR.SCAN2", kMotion, 15, kBoth},
    {"GO.PROF", kMotion, 16, kOnlyA},
    {"UPD.MOVE", kMotion, 17, kOnlyA},

    {"INT1", kIntegerVariable, 0, kBoth},
    {"INT2", kIntegerVariable, 1, kBoth},
    {"INT3", kIntegerVariable, 2, kBoth},
    {"INT4", kIntegerVariable, 3, kBoth},
    {"INT5", kIntegerVariable, 4, kBoth},
    {"INT6", kIntegerVariable, 5, kBoth},
    {"INT7", kIntegerVariable, 6, kBoth},
    {"INT8", kIntegerVariable, 7, kBoth},
    {"INT9", kIntegerVariable, 8, kBoth},
    {"INT10", kIntegerVariable, 9, kBoth},
    {"INT11", kIntegerVariable, 10, kBoth},
    {"INT12", kIntegerVariable, 11, kBoth},
    {"INT13", kIntegerVariable, 12, kBoth},
    {"INT14", kIntegerVariable, 13, kBoth},
    {"INT15", kIntegerVariable, 14, kBoth},
    {"INT16", kIntegerVariable, 15, kOnlyA},
    {"INT17", kIntegerVariable, 16, kOnlyA},
    {"INT18", kIntegerVariable, 17, kOnlyA},
    {"INT19", kIntegerVariable, 18, kOnlyA},
    {"INT20", kIntegerVariable, 19, kOnlyA},
    {"INT21", kIntegerVariable, 20, kOnlyA},
    {"INT22", kIntegerVariable, 21, kOnlyA},
    {"INT23", kIntegerVariable, 22, kOnlyA},
    {"INT24", kIntegerVariable, 23, kOnlyA},
    {"INT25", kIntegerVariable, 24, kOnlyA},
    {"INT26", kIntegerVariable, 25, kOnlyA},
    {"INT27", kIntegerVariable, 26, kOnlyA},
    {"INT28", kIntegerVariable, 27, kOnlyA},
    {"INT29", kIntegerVariable, 28, kOnlyA},
    {"INT30", kIntegerVariable, 29, kOnlyA},
    {"INT31", kIntegerVariable, 30, kOnlyA},
    {"INT32", kIntegerVariable, 31, kOnlyA},
    {"FLT1", kRealVariable, 0, kBoth},
    {"FLT2", kRealVariable, 1, kBoth},
    {"FLT3", kRealVariable, 2, kBoth},
    {"FLT4", kRealVariable, 3, kBoth},
    {"FLT5", kRealVariable, 4, kBoth},
    {"FLT6", kRealVariable, 5, kBoth},
    {"FLT7", kRealVariable, 6, kBoth},
    {"FLT8", kRealVariable, 7, kBoth},
    {"FLT9", kRealVariable, 8, kBoth},
    {"FLT10", kRealVariable, 9, kBoth},
    {"FLT11", kRealVariable, 10, kBoth},
    {"FLT12", kRealVariable, 11, kBoth},
    {"FLT13", kRealVariable, 12, kBoth},
    {"FLT14", kRealVariable, 13, kBoth},
    {"FLT15", kRealVariable, 14, kBoth},
    {"FLT16", kRealVariable, 15, kOnlyA},
    {"FLT17", kRealVariable, 16, kOnlyA},
    {"FLT18", kRealVariable, 17, kOnlyA},
    {"FLT19", kRealVariable, 18, kOnlyA},
    {"FLT20", kRealVariable, 19, kOnlyA},
    {"FLT21", kRealVariable, 20, kOnlyA},
    {"FLT22", kRealVariable, 21, kOnlyA},
    {"FLT23", kRealVariable, 22, kOnlyA},
    {"FLT24", kRealVariable, 23, kOnlyA},
    {"FLT25", kRealVariable, 24, kOnlyA},
    {"FLT26", kRealVariable, 25, kOnlyA},
    {"FLT27", kRealVariable, 26, kOnlyA},
    {"FLT28", kRealVariable, 27, kOnlyA},
    {"FLT29", kRealVariable, 28, kOnlyA},
    {"FLT30", kRealVariable, 29, kOnlyA},
    {"FLT31", kRealVariable, 30, kOnlyA},
    {"FLT32", kRealVariable, 31, kOnlyA},
    {"FLG1", kFlagVariable, 0, kBoth},
    {"FLG2", kFlagVariable, 1, kBoth},
    {"FLG3", kFlagVariable, 2, kBoth},
    {"FLG4", kFlagVariable, 3, kBoth},
    {"FLG5", kFlagVariable, 4, kBoth},
    {"FLG6", kFlagVariable, 5, kBoth},
    {"FLG7", kFlagVariable, 6, kBoth},
    {"FLG8", kFlagVariable, 7, kBoth},
    {"INT.ARRAY", kIntArray, 0, kBoth},

    {"CURR.LIMIT", kIntegerParameter, 0, kOnlyA},
    {"CYCLE.COUNT", kIntegerParameter, 1, kBoth},
    {"DACGAIN", kIntegerParameter, 2, kOnlyA},
    {"INDEX.DIST", kIntegerParameter, 3, kBoth},
    {"FFGAIN", kIntegerParameter, 4, kOnlyA},
    {"INPUTS", kIntegerParameter, 5, kBoth},
    {"OUTPUTS", kIntegerParameter, 6, kBoth},
    {"PLGAIN", kIntegerParameter, 7, kOnlyA},
    {"PLIGAIN", kIntegerParameter, 8, kOnlyA},
    {"POSITION", kIntegerParameter, 9, kOnlyA},
    {"HMPOS.OFFSET", kIntegerParameter, 10, kBoth},
    {"TARGET.POS", kIntegerParameter, 11, kBoth},
    {"ACCEL.RATE", kIntegerParameter, 12, kBoth},
    {"MAX.DECEL", kIntegerParameter, 13, kBoth},
    {"POS.COMMAND", kIntegerParameter, 14, kBoth},
    {"SK1.TRIGGER", kIntegerParameter, 15, kBoth},
    {"SK1.OUTPUT", kIntegerParameter, 16, kBoth},
    {"SK1.JUMP", kIntegerParameter, 17, kBoth},
    {"SK2.TRIGGER", kIntegerParameter, 18, kBoth},
    {"SK2.OUTPUT", kIntegerParameter, 19, kBoth},
    {"SK2.JUMP", kIntegerParameter, 20, kBoth},
    {"RSLVR.OFFSET", kIntegerParameter, 21, kOnlyA},
    {"FAULTCODE", kIntegerParameter, 22, kBoth},
    {"ENCODER", kIntegerParameter, 23, kBoth},
    {"GO.FUNC", kIntegerParameter, 24, kBoth},
    {"WHENPOS", kIntegerParameter, 25, kBoth},
    {"WHENPCMD", kIntegerParameter, 26, kBoth},
    {"PULSE.RATIO", kIntegerParameter, 27, kOnlyA},
    {"CW.OT", kIntegerParameter, 28, kBoth},
    {"CCW.OT", kIntegerParameter, 29, kBoth},
    {"OT.ERROR", kIntegerParameter, 30, kBoth},
    {"PREDEF.INP", kIntegerParameter, 31, kBoth},
    {"PREDEF.OUT", kIntegerParameter, 32, kBoth},
    {"POS.CHK1", kIntegerParameter, 33, kBoth},
    {"POS.CHK2", kIntegerParameter, 34, kBoth},
    {"POS.CHK1.OUT", kIntegerParameter, 35, kBoth},
    {"RMT.START", kIntegerParameter, 36, kBoth},
    {"CURR.LIMIT.PLUS", kIntegerParameter, 37, kOnlyA},
    {"CURR.LIMIT.MINUS", kIntegerParameter, 38, kOnlyA},
    {"POS.ERROR", kIntegerParameter, 39, kBoth},
    {"SK1.GOSUB", kIntegerParameter, 40, kBoth},
    {"SK2.GOSUB", kIntegerParameter, 41, kBoth},
    {"POS.ERROR.GOSUB", kIntegerParameter, 42, kBoth},
    {"MAX.POS.ERROR", kIntegerParameter, 43, kBoth},
    {"ENCDR.POS", kIntegerParameter, 44, kBoth},
    {"IN.POS.LIMIT", kIntegerParameter, 45, kBoth},
    {"POS.CHK2.OUT", kIntegerParameter, 46, kBoth},
    {"POS.CHK3", kIntegerParameter, 47, kBoth},
    {"POS.CHK3.OUT", kIntegerParameter, 48, kBoth},
    {"PWR.ON.OUTPUTS", kIntegerParameter, 49, kBoth},
    {"CAM.TYPE", kIntegerParameter, 50, kOnlyA},
    {"CW.OT.JUMP", kIntegerParameter, 51, kBoth},
    {"CCW.OT.JUMP", kIntegerParameter, 52, kBoth},
    {"RSLVR.POS", kIntegerParameter, 53, kOnlyA},
    {"WHEN.ENCPOS", kIntegerParameter, 54, kOnlyA},
    {"JERK", kIntegerParameter, 55, kOnlyA},
    {"ACCEL.TYPE", kIntegerParameter, 56, kOnlyA},
    {"GEARING", kIntegerParameter, 57, kOnlyA},
    {"REG.ENCPOS", kIntegerParameter, 58, kOnlyA},
    {"REG.FLAG", kIntegerParameter, 59, kOnlyA},
    {"REG.GOSUB", kIntegerParameter, 60, kOnlyA},
    {"REG.PCMD", kIntegerParameter, 61, kOnlyA},
    {"REG.POS", kIntegerParameter, 62, kOnlyA},
    {"REG.OUT", kIntegerParameter, 63, kOnlyA},
    {"SPGAIN", kIntegerParameter, 64, kOnlyA},
    {"SIGAIN", kIntegerParameter, 65, kOnlyA},
    {"DELTA.ENC", kIntegerParameter, 66, kOnlyA},
    {"RW.CLOSED", kIntegerParameter, 67, kOnlyA},
    {"RW.OPEN", kIntegerParameter, 68, kOnlyA},
    {"REG.RSLVR.POS", kIntegerParameter, 69, kOnlyA},
    {"RW.CORR", kIntegerParameter, 70, kOnlyA},
    {"DECEL.RATE", kIntegerParameter, 71, kOnlyA},
    {"DCL.TRACK.ACL", kIntegerParameter, 72, kOnlyA},
    {"CONTINUOUS.MOTION", kIntegerParameter, 73, kOnlyA},
    {"REG.FUNC", kIntegerParameter, 74, kOnlyA},
    {"REG.DIST", kIntegerParameter, 75, kOnlyA},
    {"SK1.POS", kIntegerParameter, 76, kOnlyA},
    {"SK2.POS", kIntegerParameter, 77, kOnlyA},
    {"SK1.ENCPOS", kIntegerParameter, 78, kOnlyA},
    {"SK2.ENCPOS", kIntegerParameter, 79, kOnlyA},
    {"ADDRESS", kIntegerParameter, 157, kOnlyB},
    {"STEPSIZE", kIntegerParameter, 202, kOnlyB},

    {"DWELL.TIME", kRealParameter, 0, kBoth},
    {"JOG.SPEED", kRealParameter, 1, kBoth},
    {"VELOCITY", kRealParameter, 2, kBoth},
    {"WAIT.TIME", kRealParameter, 3, kBoth},
    {"RUN.SPEED", kRealParameter, 4, kBoth},
    {"TIME", kRealParameter, 5, kBoth},
    {"RATIO", kRealParameter, 6, kOnlyA},
    {"CAM.RATIO", kRealParameter, 7, kOnlyA},
    {"MIN.SPEED", kRealParameter, 200, kOnlyB},

    {"DIR", kFlagParameter, 0, kBoth},
    {"HOME.ACTIVE", kFlagParameter, 1, kBoth},
    {"INP1", kFlagParameter, 2, kBoth},
    {"INP2", kFlagParameter, 3, kBoth},
    {"INP3", kFlagParameter, 4, kBoth},
    {"INP4", kFlagParameter, 5, kBoth},
    {"INP5", kFlagParameter, 6, kBoth},
    {"INP6", kFlagParameter, 7, kBoth},
    {"INP7", kFlagParameter, 8, kBoth},
    {"INP8", kFlagParameter, 9, kBoth},
    {"INP9", kFlagParameter, 10, kOnlyB},
    {"INP10", kFlagParameter, 11, kOnlyB},
    {"INP11", kFlagParameter, 12, kOnlyB},
    {"INP12", kFlagParameter, 13, kOnlyB},
    {"INP13", kFlagParameter, 14, kOnlyB},
    {"INP14", kFlagParameter, 15, kOnlyB},
    {"INP15", kFlagParameter, 16, kOnlyB},
    {"INP16", kFlagParameter, 17, kOnlyB},
    {"OUT1", kFlagParameter, 18, kBoth},
    {"OUT2", kFlagParameter, 19, kBoth},
    {"OUT3", kFlagParameter, 20, kBoth},
    {"OUT4", kFlagParameter, 21, kBoth},
    {"OUT5", kFlagParameter, 22, kBoth},
    {"OUT6", kFlagParameter, 23, kBoth},
    {"OUT7", kFlagParameter, 24, kBoth},
    {"OUT8", kFlagParameter, 25, kBoth},
    {"OUT9", kFlagParameter, 26, kOnlyB},
    {"OUT10", kFlagParameter, 27, kOnlyB},
    {"OUT11", kFlagParameter, 28, kOnlyB},
    {"OUT12", kFlagParameter, 29, kOnlyB},
    {"SK1.TRIG.TYPE", kFlagParameter, 18, kBoth},
    {"SK1.OUT.TYPE", kFlagParameter, 19, kBoth},
    {"SK1.STOP", kFlagParameter, 20, kBoth},
    {"SK2.TRIG.TYPE", kFlagParameter, 21, kBoth},
    {"SK2.OUT.TYPE", kFlagParameter, 22, kBoth},
    {"SK2.STOP", kFlagParameter, 23, kBoth},
    {"AT.POSITION", kFlagParameter, 24, kBoth},
    {"AT.HOME", kFlagParameter, 25, kBoth},
    {"AT.SPEED", kFlagParameter, 26, kBoth},
    {"ENABLED", kFlagParameter, 27, kBoth},
    {"MOVING", kFlagParameter, 30, kBoth},
    {"ENABLE", kFlagParameter, 31, kBoth},
    {"CAM", kFlagParameter, 32, kOnlyA},
    {"IN.POSITION", kFlagParameter, 33, kBoth},
    {"FEEDBACK", kFlagParameter, 34, kOnlyA},
    {"PWR.ON.ENABLE", kFlagParameter, 35, kBoth},
    {"CW.OT.ON", kFlagParameter, 36, kBoth},
    {"CCW.OT.ON", kFlagParameter, 37, kBoth},
    {"SYNCH", kFlagParameter, 38, kOnlyA},
    {"PREDEF.INP10", kFlagParameter, 100, kOnlyB},
    {"PREDEF.INP11", kFlagParameter, 101, kOnlyB},
    {"PREDEF.INP12", kFlagParameter, 102, kOnlyB},
    {"PREDEF.INP13", kFlagParameter, 103, kOnlyB},
    {"PREDEF.INP14", kFlagParameter, 104, kOnlyB},
    {"PREDEF.INP15", kFlagParameter, 105, kOnlyB},
    {"STEP.DIR.INPUT", kFlagParameter, 201, kOnlyB},

    {"TEST.WATCHDOG", kTestWatchdog, 0, kOnlyB},
    {"UPLD", kUpld, 0, kOnlyB},
    {"WX", kWx, 0, kOnlyB},
    {"DB", kDb, 0, kOnlyB},
    {"CLR.MEM", kClrMem, 0, kOnlyB},
    {"DWNLD", kDwnld, 0, kOnlyB},
};

// Closes both tables. "ZZZ" is above every keyword in byte order (the highest is "XOR"), so a
// table stays sorted with the sentinel in it and can be searched as a whole.
constexpr Keyword kSentinel{"ZZZ", kMinus, 0};

// The table argument is meant to be kOnlyA or kOnlyB. With kBoth it would accept just the shared
// rows and leave out those that belong to one table.
constexpr bool in_table(const Entry& entry, Tables table) {
    return entry.tables == kBoth || entry.tables == table;
}

// Runs at compile time, because its result is the array size in build_table. It has to apply the
// same test as the loop that fills the array, or the rows would not fit the space.
constexpr size_t keyword_count(Tables table) {
    size_t count = 0;
    // Shared rows are counted once for each table: 184 rows are in both, 84 only in A and 28 only
    // in B.
    for (const Entry& entry : kEntries)
        if (in_table(entry, table)) ++count;
    return count;
}
// 184 shared rows and 84 of its own make 268. The constant does not include the sentinel, so the
// array is one element longer.
static_assert(keyword_count(kOnlyA) == kTableAKeywords, "table A has 268 keywords");
// 184 shared rows and 28 of its own make 212. A change to a shared row's tables can break both
// assertions, a change to a kOnlyB row's text neither.
static_assert(keyword_count(kOnlyB) == kTableBKeywords, "table B has 212 keywords");

// The keywords of one table in ascending byte order, then the sentinel.
template <Tables table>
constexpr auto build_table() {
    // One element more than there are keywords, for the sentinel: 269 in table A and 213 in table
    // B. The size must be a constant expression, which is why the table is a template parameter
    // and not a function argument.
    std::array<Keyword, keyword_count(table) + 1> keywords{};
    size_t n = 0;
    // After this loop n equals keyword_count(table), the index of the one element still free.
    for (const Entry& entry : kEntries)
        if (in_table(entry, table)) keywords[n++] = {entry.text, entry.token, entry.value};
    // The binary search in basic_keyword_lookup depends on this order and must compare in the same
    // way. A dot sorts before digits and digits before letters, so the order is INT, INT.ARRAY,
    // INT1, INT10 and only later INT2. The range ends at n, which keeps the empty last element
    // from being sorted to the front.
    std::sort(keywords.begin(), keywords.begin() + n,
              [](const Keyword& a, const Keyword& b) { return a.text < b.text; });
    // Placed after the sort, in the last element.
    keywords[n] = kSentinel;
    return keywords;
}

// Both tables are built by the compiler and have static storage, so spans over them and the texts
// in them can be kept without copying.
constexpr auto kTableA = build_table<kOnlyA>();
constexpr auto kTableB = build_table<kOnlyB>();

// Motion commands, variables and parameters share a token; the value tells them apart.
constexpr bool value_tells_apart(uint8_t token) {
    // The range test relies on the numbering of the tokens: the variable and parameter tokens must
    // lie between kIntegerVariable and kFlagParameter. A token numbered in between also has its
    // value compared; for one outside, such as kRem, the value is ignored.
    return token == kMotion || (token >= kIntegerVariable && token <= kFlagParameter);
}

}  // namespace

// The span includes the sentinel, so its size is one more than the number of keywords. Any
// argument other than kA selects table B.
std::span<const Keyword> basic_keyword_table(KeywordTable table) {
    if (table == KeywordTable::kA) return kTableA;
    return kTableB;
}

// Returns the index of a name in the chosen table, or -1. The index holds for that table only: AND
// is 3 in table A but 2 in table B, where ABS and ACCEL.TYPE are absent and ADDRESS is present.
// The whole name must match and case counts, so a lower-case name is not found.
int basic_keyword_lookup(KeywordTable keywords, std::string_view name) {
    char dotted[256];
    // Keeps the copy below within the buffer. A name of exactly 256 characters still fits, as no
    // terminator is stored, and no keyword comes near that length.
    if (name.size() > sizeof dotted) return -1;
    // Underscore and dot are equal in a name, so GO_ABS finds GO.ABS. The copy is needed because
    // the caller's text is read-only here.
    std::replace_copy(name.begin(), name.end(), dotted, '_', '.');
    // Views the local buffer, so it must not leave this function; only the index does.
    const std::string_view wanted(dotted, name.size());
    const std::span<const Keyword> table = basic_keyword_table(keywords);
    // Finds the first keyword not below the name, which need not be the name itself: INT16 is
    // found in table A, but in table B the search stops at INT2.
    const auto found = std::lower_bound(
        table.begin(), table.end(), wanted,
        [](const Keyword& keyword, std::string_view text) { return keyword.text < text; });
    // The end is tested first because a name above "ZZZ" leaves nothing to dereference. An empty
    // name stops at the first keyword, differs from it and also gives -1.
    if (found == table.end() || found->text != wanted) return -1;
    return int(found - table.begin());
}

// The reverse of the lookup, from token and value to spelling. The tables are ordered by text and
// not by token, so it scans from the start, and the first match in byte order is returned.
// kIntegerVariable with value 15 gives INT16 in table A.
std::string_view basic_keyword_text(KeywordTable table, uint8_t token, uint16_t value) {
    for (const Keyword& keyword : basic_keyword_table(table))
        if (keyword.token == token &&
            (!value_tells_apart(token) || uint16_t(keyword.value) == value))
            return keyword.text;
    // An empty view means that the table has no such keyword, as for kIntegerVariable with value
    // 15 in table B, whose integer variables end at INT15.
    return {};
}

}  // namespace tolmar::basic

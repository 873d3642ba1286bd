// The edit loop driven by keys on a small text in a 20 x 5 window: the
// resulting text bytes and where the cursor ends, as a table of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor_bench.h"
#include "platform/keys.h"

namespace tolmar::editor {
namespace {

using namespace platform;

// Runs a table of key scripts through the editor and compares the resulting bytes and cursor place
// with the expected ones. A row of the table holds the text to load, the keys and the outcome; the
// parameterized test at the end opens the text in a new bench, feeds it the keys and then asks the
// editor for its line and column. Rows with plain keys list them directly, while the search rows
// build theirs from keys and typed words with script(). The key constants and the field-clearing
// keys stand above the table because its rows copy them while it is being initialized.
constexpr int kCtrlA = 0x01;
constexpr int kCtrlF = 0x06;
constexpr int kCtrlY = 0x19;
const int kAltM = alt_key_code('M');
const int kAltC = alt_key_code('C');
const int kAltX = alt_key_code('X');
const int kAltP = alt_key_code('P');
const int kAltS = alt_key_code('S');

struct KeyCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    std::string name;
    std::string text;       // the file loaded into the editor
    // May be empty: the edit loop still runs and wraps the text, as the two long-line cases
    // without keys show.
    std::vector<int> keys;  // a final Esc follows
    std::string expected;   // the text afterwards
    // Line and column count from 0, unlike the status line, which counts from 1. Typing one
    // character at the start of the text ends at 0, 1.
    int line;
    int column;
};

void append(std::vector<int>& keys, int key) {
    keys.push_back(key);
}
void append(std::vector<int>& keys, const char* text) {
    // The cast keeps a byte above 0x7F positive; as a plain signed char it would turn into a
    // negative key.
    for (; *text; ++text)
        keys.push_back(uint8_t(*text));
}
void append(std::vector<int>& keys, const std::vector<int>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
}
// Empties the search field whatever an earlier search left in it.
const std::vector<int> kClearField(10, kKeyDel);

// Keys and typed texts, in order.
template <class... Parts>
std::vector<int> script(Parts... parts) {
    // The fold over the comma operator appends the parts from left to right, so the keys come out
    // in the order written. Parts are taken by value, which turns a literal such as "abc" into a
    // const char* and picks the overload that adds its characters one by one.
    std::vector<int> keys;
    (append(keys, parts), ...);
    return keys;
}

// The cursor starts at 0, 0 in overwrite mode, so rows that insert begin with kKeyIns. A line in
// the 20 wide window holds 18 characters: "aaaa bbbb cccc ddd" just fits, and typing "x" makes 19,
// so the space at column 14 becomes the soft break 0x8A. Literals are split after \x8A where a hex
// digit follows, since the escape would otherwise take in that letter. A marked block includes the
// character under the cursor: from "a", two steps right copy "abc".
const KeyCase kKeyCases[] = {
    {"InsertModeInsertsAtTheCursor", "abc\n", {kKeyIns, 'X'}, "Xabc\n", 0, 1},
    {"OverwriteModeWritesOverTheCharacter", "abc\n", {'X'}, "Xbc\n", 0, 1},
    {"OverwriteModeInsertsOnALineBreak", "ab\n", {kKeyEnd, 'X'}, "abX\n", 0, 3},
    {"EnterInInsertModeSplitsTheLine",
     "abcd\n",
     {kKeyIns, kKeyRight, kKeyRight, kKeyEnter},
     "ab\ncd\n",
     1,
     0},
    {"EnterInOverwriteModeGoesToTheNextLine", "ab\ncd\n", {kKeyRight, kKeyEnter}, "ab\ncd\n", 1, 0},
    {"EnterInOverwriteModeOnTheLastLineDoesNothing",
     "ab\ncd\n",
     {kKeyDown, kKeyRight, kKeyEnter},
     "ab\ncd\n",
     1,
     1},
    {"TabInInsertModeEntersFourSpaces", "ab\n", {kKeyIns, kKeyRight, kKeyTab}, "a    b\n", 0, 5},
    {"TabInOverwriteModeMovesFourRight", "abcdef\n", {kKeyTab}, "abcdef\n", 0, 4},
    {"BackspaceAtColumnZeroJoinsThePreviousLine",
     "ab\ncd\n",
     {kKeyDown, kKeyBackspace},
     "ab cd\n",
     0,
     2},
    {"BackspaceAtTheStartOfTheTextDoesNothing", "ab\n", {kKeyBackspace}, "ab\n", 0, 0},
    {"BackspaceRemovesTheCharacterBefore",
     "abc\n",
     {kKeyRight, kKeyRight, kKeyBackspace},
     "ac\n",
     0,
     1},
    {"DelAtTheEndOfALineJoinsWithOneSpace", "ab\ncd\n", {kKeyEnd, kKeyDel}, "ab cd\n", 0, 2},
    {"DelOnAnEmptyLineRemovesIt", "ab\n\ncd\n", {kKeyDown, kKeyDel}, "ab\ncd\n", 1, 0},
    {"DelAtTheEndOfTextDoesNothing", "ab", {kKeyEnd, kKeyDel}, "ab", 0, 2},
    {"DelJoiningLinesWrapsTheParagraphAgain",
     "aaaa bbbb cccc\ndddd eeee\n",
     {kKeyEnd, kKeyDel},
     "aaaa bbbb cccc\x8A"
     "dddd eeee\n",
     0,
     14},
    {"CtrlYDeletesTheLineWithItsBreak",
     "ab\ncd\nef\n",
     {kKeyDown, kKeyRight, kCtrlY},
     "ab\nef\n",
     1,
     0},
    {"CtrlYOnTheLastLineLeavesTheLineBreakBefore", "ab\ncd", {kKeyDown, kCtrlY}, "ab\n", 1, 0},
    {"CtrlFGoesOverTheWordAndTheSpacesAfterIt", "abc  def ghi\n", {kCtrlF}, "abc  def ghi\n", 0, 5},
    {"CtrlFStopsAtTheLineBreak", "abc def\nx\n", {kCtrlF, kCtrlF, kCtrlF}, "abc def\nx\n", 0, 7},
    {"CtrlALandsOnTheSpaceBeforeThePreviousWord",
     "x abc def\n",
     {kKeyEnd, kCtrlA, kCtrlA},
     "x abc def\n",
     0,
     1},
    {"CtrlAStopsAtColumnZero", "abc def\n", {kKeyEnd, kCtrlA, kCtrlA, kCtrlA}, "abc def\n", 0, 0},
    {"UpAndDownKeepTheColumnOrTakeTheLineEnd",
     "abcdef\nab\nabcdef\n",
     {kKeyEnd, kKeyDown, kKeyDown},
     "abcdef\nab\nabcdef\n",
     2,
     2},
    {"UpOnTheFirstLineStays", "abc\n", {kKeyRight, kKeyUp}, "abc\n", 0, 1},
    {"RightGoesOverTheLineBreak", "ab\ncd\n", {kKeyEnd, kKeyRight}, "ab\ncd\n", 1, 0},
    {"LeftFromColumnZeroGoesToThePreviousLineEnd",
     "ab\ncd\n",
     {kKeyDown, kKeyLeft},
     "ab\ncd\n",
     0,
     2},
    {"RightStopsAtTheEndOfText", "ab", {kKeyRight, kKeyRight, kKeyRight}, "ab", 0, 2},
    {"CtrlPgDnGoesToTheEndOfText", "ab\ncd\nef", {kKeyCtrlPgDn}, "ab\ncd\nef", 2, 2},
    {"CtrlPgUpGoesToTheStartOfText",
     "ab\ncd\nef",
     {kKeyCtrlPgDn, kKeyCtrlPgUp},
     "ab\ncd\nef",
     0,
     0},
    {"PgDnMovesAWindowLessOneLine",
     "1\n2\n3\n4\n5\n6\n7\n8\n",
     {kKeyPgDn},
     "1\n2\n3\n4\n5\n6\n7\n8\n",
     4,
     0},
    {"PgUpStopsAtTheTop",
     "1\n2\n3\n4\n5\n6\n7\n8\n",
     {kKeyPgDn, kKeyDown, kKeyPgUp},
     "1\n2\n3\n4\n5\n6\n7\n8\n",
     1,
     0},
    {"CtrlEndGoesToTheWindowsLastRow",
     "1\n2\n3\n4\n5\n6\n7\n8\n",
     {kKeyCtrlEnd},
     "1\n2\n3\n4\n5\n6\n7\n8\n",
     4,
     0},
    {"CtrlHomeGoesToTheWindowsFirstRow",
     "1\n2\n3\n4\n5\n6\n7\n8\n",
     {kKeyCtrlPgDn, kKeyCtrlHome},
     "1\n2\n3\n4\n5\n6\n7\n8\n",
     4,
     0},
    {"ALongLineIsBrokenAtItsLastSpaceAtTheFirstEdit",
     "aaaa bbbb cccc dddd eeee\n",
     {},
     "aaaa bbbb cccc\x8A"
     "dddd eeee\n",
     0,
     0},
    {"ALongLineWithoutSpacesGetsAForcedBreakAtTheWidth",
     "abcdefghijklmnopqrstuvwxyz\n",
     {},
     "abcdefghijklmnopqr\x0Dstuvwxyz\n",
     0,
     0},
    {"TypingOnAFullLineWrapsItFirst",
     "aaaa bbbb cccc ddd\n",
     {kKeyIns, kKeyEnd, 'x', 'y'},
     "aaaa bbbb cccc\x8A"
     "dddxy\n",
     1,
     5},
    {"BytesOfTheBuffersMarksAreNotInserted",
     "abc\n",
     {kKeyIns, 0x8A, 0xA0, kKeyRight, 0x8A, 0xA0, kKeyEnd, 0x8A, 0xA0},
     "abc\n",
     0,
     3},
    {"BytesOfTheBuffersMarksDoNotOverwrite", "abc\n", {0x8A, 0xA0, 'X'}, "Xbc\n", 0, 1},
    {"AnExtendedKeyNoCommandTakesEntersItsScanCode", "ab\n", {kKeyIns, kKeyF5}, "?ab\n", 0, 1},
    {"PasteWithoutScrapDoesNothing", "abc\n", {kAltP}, "abc\n", 0, 0},
    {"CopyThenPasteReformatsAndEndsAfterTheParagraph",
     "abc def\n",
     {kAltM, kKeyRight, kKeyRight, kAltC, kKeyEnd, kAltP},
     "abc defabc\n",
     1,
     0},
    {"CutRemovesTheBlockAndGoesToItsFirstLine",
     "ab\ncd\nef\n",
     {kKeyDown, kAltM, kKeyDown, kAltX},
     "ab\nf\n",
     1,
     0},
    {"F2WhileMarkingIsIgnored",
     "abc\n",
     {kAltM, kKeyF2, kKeyRight, kAltC, kKeyEnd, kAltP},
     "abcab\n",
     1,
     0},
    {"EscEndsMarkingWithoutAScrap",
     "abc\n",
     {kAltM, kKeyRight, kKeyEsc, kKeyEnd, kAltP},
     "abc\n",
     0,
     3},
    {"ABlockAtTheEndOfTextLeavesTheEndByteOut",
     "abc",
     {kKeyEnd, kAltM, kKeyLeft, kAltC, kKeyCtrlPgUp, kAltP},
     "cabc",
     0,
     4},
    {"SearchFindsTextThatBeginsAtTheCursor", "abc def abc\n",
     script(kAltS, kClearField, "abc", kKeyEnter), "abc def abc\n", 0, 0},
    {"SearchKeepsItsTextForTheNextSearch", "abc def abc\n",
     script(kAltS, kClearField, "abc", kKeyEnter, kKeyRight, kAltS, kKeyEnter), "abc def abc\n", 0,
     8},
    {"SearchIsCaseSensitiveAndStaysWhenNotFound", "abc def\n",
     script(kKeyRight, kAltS, kClearField, "DEF", kKeyEnter), "abc def\n", 0, 1},
    {"EscInTheSearchFieldDoesNotSearch", "abc def\n", script(kAltS, kClearField, "def", kKeyEsc),
     "abc def\n", 0, 0},
    {"EscInTheSearchFieldKeepsTheTextForTheNextSearch", "abc def\n",
     script(kAltS, kClearField, "def", kKeyEsc, kAltS, kKeyEnter), "abc def\n", 0, 4},
    {"RepeatingASearchWalksThroughTheMatches", "abc abc abc\n",
     script(kAltS, kClearField, "abc", kKeyEnter, kAltS, kKeyEnter, kAltS, kKeyEnter),
     "abc abc abc\n", 0, 8},
    {"RepeatingASearchAfterTheLastMatchStays", "abc abc\n",
     script(kAltS, kClearField, "abc", kKeyEnter, kAltS, kKeyEnter, kAltS, kKeyEnter), "abc abc\n",
     0, 4},
    {"ANewTargetAtTheCursorIsFoundWithoutMoving", "abc abc\n",
     script(kAltS, kClearField, "abc", kKeyEnter, kAltS, kClearField, "ab", kKeyEnter), "abc abc\n",
     0, 0},
    {"SearchNeverCrossesTheEndOfText", "abc de", script(kAltS, kClearField, "def", kKeyEnter),
     "abc de", 0, 0},
};

// Holds no state of its own; what a case needs lives in the bench that the test body creates.
class EditorKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(EditorKeys, GiveTheTextAndCursor) {
    const KeyCase& c = GetParam();
    // A new bench for each row, so the text, the cursor and the insert mode do not carry over from
    // the row before.
    EditorBench bench;
    bench.open(c.text);
    bench.edit(c.keys);
    // Compared after the edit loop has ended, so the wrapping done while editing is part of the
    // result, soft and forced breaks included.
    EXPECT_EQ(bench.text(), c.expected);
    EXPECT_EQ(editor_line(*bench.editor), c.line);
    // The column is what tells repeated searches apart. In "abc abc abc" the first search stays on
    // the match at 0, and two repeats move on to 4 and 8, with the text unchanged throughout.
    EXPECT_EQ(editor_column(*bench.editor), c.column);
}

// The generator puts the row's name in place of a number, giving for example
// Table/EditorKeys.GiveTheTextAndCursor/UpOnTheFirstLineStays, which can be used as a test filter.
INSTANTIATE_TEST_SUITE_P(Table, EditorKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tolmar::editor

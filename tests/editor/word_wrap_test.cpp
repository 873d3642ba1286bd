// Word wrap and justification on text buffers, without any window.
#include "editor/word_wrap.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/text_buffer.h"

namespace tolmar::editor {
namespace {

// Runs wrapping and justification directly on text buffers and compares the raw bytes, so that the
// marks they leave can be seen: 0x8A for a soft break, 0x0D for a forced one, 0xA0 for a soft
// space, while "\n" is a hard break. A buffer is filled from a string, changed in place and read
// back as a string. The cursor is an offset passed by reference, which the functions move along
// with its character. A small capacity brings out what happens when a mark no longer fits.
TextBuffer buffer_with(const std::string& bytes, int capacity = 100) {
    TextBuffer text;
    EXPECT_TRUE(text_allocate(text, capacity));
    text_insert(text, 0, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    return text;
}

// Leaves out the end byte, which the tests check separately at the offset equal to the length.
std::string bytes_of(const TextBuffer& text) {
    return std::string(text_view(text));
}

struct WrapCase {
    std::string name;
    std::string before;
    // A line may hold two characters less than this: at width 10, 8 characters fit and 9 are
    // broken.
    int width;
    // Matters where bytes are added. A soft break replaces a space and needs no room, but a forced
    // break is an extra byte, so 12 letters in a buffer of 12 stay on one line.
    int capacity;
    std::string after;
};

const WrapCase kWrapCases[] = {
    {"ShortLinesStay", "ab cd\nef\n", 10, 100, "ab cd\nef\n"},
    {"ALineOfWidthLessTwoFits", "12345678\n", 10, 100, "12345678\n"},
    {"ALineOfWidthLessOneIsBroken", "1234 6789\n", 10, 100,
     "1234\x8A"
     "6789\n"},
    {"TheBreakIsTheFirstSpaceOfTheLastRun", "abc   defgh\n", 10, 100, "abc\x8A  defgh\n"},
    {"ShortLinesOfAParagraphTakeInTheNext",
     "ab\x8A"
     "cd\x8A"
     "ef\ngh\n",
     20, 100, "ab cd ef\ngh\n"},
    {"AHardBreakEndsTheFilling", "ab\ncd\n", 20, 100, "ab\ncd\n"},
    {"AParagraphIsWrappedLineByLine", "aa bb cc dd ee ff gg hh\n", 10, 100,
     "aa bb cc\x8A"
     "dd ee ff\x8Agg hh\n"},
    {"NoSpaceGetsAForcedBreakAfterWidthLessTwo", "abcdefghijkl\n", 10, 100, "abcdefgh\x0Dijkl\n"},
    {"LeadingSpacesAreNoPlaceToBreak", "   abcdefghijk\n", 10, 100,
     "   abcde\x0D"
     "fghijk\n"},
    {"AForcedBreakInALineThatFitsGoesWithoutASpace",
     "abcd\x0D"
     "ef\x8Agh\n",
     20, 100, "abcdef gh\n"},
    {"BlanksEndingAParagraphTakeNoRoom", "abcdefgh   \nabcdefgh   ", 10, 100,
     "abcdefgh   \nabcdefgh   "},
    {"ALineLongBeforeItsEndBlanksIsBrokenBeforeThem", "abc defghi  \n", 10, 100,
     "abc\x8A"
     "defghi  \n"},
    {"AFullBufferLeavesTheLineLong", "abcdefghijkl", 10, 12, "abcdefghijkl"},
    {"SoftSpacesAreRemoved", "ab\xA0\xA0 cd\n", 10, 100, "ab cd\n"},
    {"ANarrowWindowIsNotWrapped", "abc def\n", 2, 100, "abc def\n"},
};

class WrapText : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapText, GivesTheLines) {
    const WrapCase& c = GetParam();
    TextBuffer text = buffer_with(c.before, c.capacity);
    // Needed for the call only; what happens to the cursor is tested separately below.
    int cursor = 0;
    wrap_text(text, c.width, cursor);
    EXPECT_EQ(bytes_of(text), c.after);
    // Wrapping can change the length, and the end byte has to move with it.
    EXPECT_EQ(text.at(text.length), kEndOfText);
}

INSTANTIATE_TEST_SUITE_P(Table, WrapText, ::testing::ValuesIn(kWrapCases),
                         [](const auto& info) { return info.param.name; });

TEST(WordWrap, TheCursorStaysOnItsCharacter) {
    TextBuffer text = buffer_with(
        "ab\xA0 cd\x8A"
        "ef gh ij kl\n");
    // Dropping the soft space moves the "h" from 11 to 10. The old break turning into a space, and
    // a space into the new break, shift nothing.
    int cursor = 11;  // on the "h" of "gh"
    wrap_text(text, 10, cursor);
    EXPECT_EQ(bytes_of(text), "ab cd ef\x8Agh ij kl\n");
    EXPECT_EQ(text.at(cursor), 'h');
}

TEST(WordWrap, TheCursorGoesWithAForcedBreakIntoTheNextLineAndBack) {
    TextBuffer text = buffer_with("abcdefghijkl\n");
    int cursor = 8;  // on the "i"
    wrap_text(text, 10, cursor);
    EXPECT_EQ(cursor, 9);
    EXPECT_EQ(text.at(cursor), 'i');
    // At width 20 there is room for 18 characters, so the 12 letters fit on one line again and the
    // forced break is removed.
    wrap_text(text, 20, cursor);  // and back when the forced break goes
    EXPECT_EQ(cursor, 8);
    EXPECT_EQ(text.at(cursor), 'i');
}

TEST(WordWrap, AParagraphStepStopsAtItsHardBreak) {
    TextBuffer text = buffer_with("aa bb cc dd\naa bb cc dd\n");
    int cursor = 0;
    // The second paragraph is just as much too long but keeps its 11 characters, because the work
    // ends at the first "\n".
    wrap_paragraph(text, 0, 10, cursor);
    EXPECT_EQ(bytes_of(text),
              "aa bb cc\x8A"
              "dd\naa bb cc dd\n");
}

TEST(Justify, SpreadsSoftSpacesEvenlyBetweenWords) {
    TextBuffer text = buffer_with(
        "aa bb cc\x8A"
        "dd\n");
    int cursor = 9;  // on "dd"
    // Width 12 gives lines of 10 characters; "aa bb cc" has 8, so each of its two gaps gets one
    // soft space. Both come before the cursor, which has to move on by two.
    justify_paragraph(text, 0, 12, cursor);
    EXPECT_EQ(bytes_of(text),
              "aa \xA0"
              "bb \xA0"
              "cc\x8A"
              "dd\n");
    EXPECT_EQ(text.at(cursor), 'd');
}

TEST(Justify, GivesTheExtraSpacesToTheLeftGapsAndLeavesTheLastLine) {
    TextBuffer text = buffer_with(
        "a b c\x8A"
        "d e\n");
    int cursor = 0;
    // The left gap takes two and the right one takes one, which fills the line to 8.
    justify_paragraph(text, 0, 10, cursor);  // 5 characters, 3 to add over 2 gaps
    EXPECT_EQ(bytes_of(text),
              "a \xA0\xA0"
              "b \xA0"
              "c\x8A"
              "d e\n");
}

TEST(Justify, StopsWhenTheBufferHasNoRoom) {
    TextBuffer text = buffer_with(
        "a b\x8A"
        "c\n",
        8);
    int cursor = 0;
    // The line is left as it was, not partly filled with the two spaces that would fit.
    justify_paragraph(text, 0, 10, cursor);  // 5 soft spaces would be needed, 2 fit
    EXPECT_EQ(bytes_of(text),
              "a b\x8A"
              "c\n");
}

TEST(Justify, WrappingAgainRemovesTheSoftSpaces) {
    TextBuffer text = buffer_with(
        "aa bb cc\x8A"
        "dd\n");
    int cursor = 0;
    justify_paragraph(text, 0, 12, cursor);
    // The same width is used again: the joined text would have 11 characters where 10 fit, so the
    // soft break stays and only the soft spaces go.
    wrap_text(text, 12, cursor);
    EXPECT_EQ(bytes_of(text),
              "aa bb cc\x8A"
              "dd\n");
}

TEST(TextBuffer, FindsTargetsWithinTheText) {
    TextBuffer text = buffer_with("abc abc");
    EXPECT_EQ(text_find(text, 0, "abc"), 0);
    EXPECT_EQ(text_find(text, 1, "abc"), 4);
    // The search does not start over from the beginning, where the target could be found.
    EXPECT_EQ(text_find(text, 5, "abc"), -1);
    EXPECT_EQ(text_find(text, 0, "ABC"), -1);
}

TEST(TextBuffer, InsertAndRemoveKeepTheEndByte) {
    TextBuffer text = buffer_with("ad");
    const uint8_t middle[] = {'b', 'c'};
    text_insert(text, 1, middle, 2);
    EXPECT_EQ(bytes_of(text), "abcd");
    EXPECT_EQ(text.at(4), kEndOfText);
    // Takes an offset and a count: the three bytes from 0 go, and the end byte moves from 4 to 1.
    text_remove(text, 0, 3);
    EXPECT_EQ(bytes_of(text), "d");
    EXPECT_EQ(text.at(1), kEndOfText);
}

}  // namespace
}  // namespace tolmar::editor

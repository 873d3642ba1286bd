// Pick lists on the screen model: the header, where the window opens, how
// keys move the highlight and scroll, and what the list gives back.
#include "kit/picklist.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/input.h"
#include "kit/window.h"
#include "platform/keys.h"
#include "support/headless.h"
#include "terminal/screen.h"

namespace tolmar::kit {
namespace {

using namespace platform;
using tolmar::testing::Headless;

class PickListTest : public ::testing::Test {
  protected:
    Headless h;
};

// Eight entries, indexes 0 to 7. Each label starts with a blank and each value ends in " x", so a
// test can tell which of the two it got back.
PickList baud_list() {
    PickList list;
    EXPECT_TRUE(picklist_from_header(list, "2 18 8 Baud rate"));
    for (const char* rate : {"9600", "4800", "2400", "1200", " 600", " 300", " 150", " 110"})
        picklist_add(list, std::string(" ") + rate, std::string(rate) + " x");
    return list;
}

// Entries "item 00", "item 01", ... with values "value 00", ...
PickList numbered_list(const char* header, int count) {
    PickList list;
    EXPECT_TRUE(picklist_from_header(list, header));
    for (int i = 0; i < count; ++i) {
        // 24 bytes hold the longer prefix, "value ", with any 32-bit int and the final null, so a
        // large count cannot cut an entry short.
        char label[24], value[24];
        std::snprintf(label, sizeof label, "item %02d", i);
        std::snprintf(value, sizeof value, "value %02d", i);
        picklist_add(list, label, value);
    }
    return list;
}

// The role is looked up in whatever window is current at the time of the call, so the tests call
// this inside a check, while the list is open. After picklist_run has returned it would read
// another window or none.
uint8_t current_attr(AttrRole role) {
    return window_attr(window_current(), role);
}

// The title begins at the first letter after the third number, so the extra "1" before "Files" is
// skipped. Leading blanks do no harm.
TEST(PickListHeader, ReadsThreeNumbersAndTheTitleFromItsFirstLetter) {
    const struct {
        const char* header;
        int row, col, rows;
        const char* title;
    } cases[] = {
        {"1 65 19 1 Files", 1, 65, 19, "Files"},
        {"2 18 8 Baud rate", 2, 18, 8, "Baud rate"},
        {"2 2 5 Software Packages", 2, 2, 5, "Software Packages"},
        {"  2 2 8 Controller", 2, 2, 8, "Controller"},
    };
    for (const auto& c : cases) {
        PickList list;
        // An entry is put in beforehand to show that a good header also empties the list.
        list.entries.push_back({"old", "old"});
        ASSERT_TRUE(picklist_from_header(list, c.header)) << c.header;
        EXPECT_EQ(list.row, c.row) << c.header;
        EXPECT_EQ(list.col, c.col) << c.header;
        EXPECT_EQ(list.max_rows, c.rows) << c.header;
        EXPECT_EQ(list.title, c.title) << c.header;
        EXPECT_TRUE(list.entries.empty()) << c.header;
    }
}

// Each header fails for its own reason: too few numbers, no letter to start a title ("2 18 8 12"),
// or zero rows ("2 18 0 Axis"). A refused header must change no field, even when its first numbers
// were readable.
TEST(PickListHeader, AHeaderLackingAPartLeavesTheListAlone) {
    for (const char* header :
         {"", "2 18", "2 18 Baud rate", "2 18 8", "2 18 8 12", "2 18 0 Axis"}) {
        PickList list = numbered_list("5 6 7 Kept", 1);
        EXPECT_FALSE(picklist_from_header(list, header)) << '"' << header << '"';
        EXPECT_EQ(list.title, "Kept");
        EXPECT_EQ(list.row, 5);
        EXPECT_EQ(list.entries.size(), 1u);
    }
}

// numbered_list does not look at what picklist_add returns, so the size check also shows that each
// entry up to the capacity was taken.
TEST(PickListAdd, RefusesEntriesBeyondItsCapacity) {
    PickList list = numbered_list("1 1 5 Full", int(kPickListCapacity));
    EXPECT_FALSE(picklist_add(list, "one more", "one more"));
    EXPECT_EQ(list.entries.size(), kPickListCapacity);
}

// The script is laid down before picklist_run because that call returns only when the list closes.
// A check placed ahead of a key sees the screen as it is before that key is read.
TEST_F(PickListTest, OpensAtItsCornerWithTitleAndFirstEntryHighlighted) {
    const PickList list = baud_list();
    h.check([] {
        // Inside as wide as the title (9), as many rows as entries (8).
        EXPECT_EQ(Headless::ch(2, 18), kDoubleBorder.top_left);
        EXPECT_EQ(Headless::ch(2, 28), kDoubleBorder.top_right);
        EXPECT_EQ(Headless::ch(11, 18), kDoubleBorder.bottom_left);
        EXPECT_EQ(Headless::text(2, 19, 9), "Baud rate");
        EXPECT_EQ(Headless::text(3, 19, 9), " 9600    ");
        EXPECT_EQ(Headless::text(10, 19, 9), "  110    ");
        // The highlight fills the whole inside width, columns 19 to 27, and not just the cells of
        // the label " 9600".
        EXPECT_EQ(Headless::attr(3, 19), current_attr(kHighlightAttr));
        EXPECT_EQ(Headless::attr(3, 27), current_attr(kHighlightAttr));
        EXPECT_EQ(Headless::attr(4, 19), current_attr(kTextAttr));
        // If the two attributes were equal, the highlight checks above would pass without any
        // highlight on the screen.
        EXPECT_NE(current_attr(kHighlightAttr), current_attr(kTextAttr));
    });
    h.keys({kKeyEnter});
    const PickResult result = picklist_run(list);
    EXPECT_EQ(result.index, 0);
    EXPECT_EQ(result.key, kKeyEnter);
}

TEST_F(PickListTest, ClosingRestoresTheScreenBeneathAndTheCurrentWindow) {
    // The window has 22 inside rows of 78 cells, and each row gets a letter of its own, so text
    // put back one row off would be noticed.
    Window* below = window_open(0, 0, 23, 79, "Below");
    for (int row = 0; row < 22; ++row)
        window_print(below, row, 0, std::string(78, char('a' + row % 26)));
    std::vector<std::string> before;
    for (int row = 0; row < kScreenRows; ++row)
        before.push_back(screen_row_text(row));
    const PickList list = baud_list();
    h.check([&] {
        // Shows that the list did cover row 3; without this the comparison after closing could
        // pass with nothing ever drawn.
        EXPECT_NE(screen_row_text(3), before[3]);
        EXPECT_NE(window_current(), below);
    });
    // End moves the highlight first, so the list has repainted itself at least once before it
    // closes.
    h.keys({kKeyEnd, kKeyEsc});
    picklist_run(list);
    for (int row = 0; row < kScreenRows; ++row)
        EXPECT_EQ(screen_row_text(row), before[size_t(row)]) << row;
    EXPECT_EQ(window_current(), below);
}

TEST_F(PickListTest, QueuedKeysMoveTheHighlightBeforeTheUserTypes) {
    PickList list = baud_list();
    // Down does not move the highlight under the default keys, so the queued keys need the arrow
    // set.
    list.keys = kArrowPickKeys;
    for (int i = 0; i < 3; ++i)
        push_key(kKeyDown);
    // The three queued keys are read before the script is touched, so the highlight is already on
    // entry 3, at screen row 3 + 3 = 6, when this check runs.
    h.check([] {
        EXPECT_EQ(Headless::attr(6, 19), current_attr(kHighlightAttr));  // " 1200"
        EXPECT_EQ(Headless::attr(3, 19), current_attr(kTextAttr));
    });
    h.keys({kKeyEnter});
    const PickResult result = picklist_run(list);
    EXPECT_EQ(result.index, 3);
    EXPECT_EQ(list.entries[size_t(result.index)].value, "1200 x");
}

// The cursor is hidden while the list waits for a key and as it was after.
TEST_F(PickListTest, TheCursorIsHiddenWhileTheListRuns) {
    const PickList list = baud_list();
    // Both starting states are tried, so a list that simply showed or hid the cursor at the end
    // would fail one of them.
    for (const bool visible : {true, false}) {
        screen_move_cursor(10, 40);
        screen_show_cursor(visible);
        h.check([] { EXPECT_FALSE(screen_cursor().visible); });
        h.keys({kKeyEnd, kKeyEsc});
        picklist_run(list);
        EXPECT_EQ(screen_cursor().visible, visible);
        EXPECT_EQ(screen_cursor().row, 10);
        EXPECT_EQ(screen_cursor().col, 40);
    }
}

TEST_F(PickListTest, EscClosesWithoutAPick) {
    const PickList list = baud_list();
    // End has put the highlight on entry 1, yet the index is -1: Esc gives up the pick wherever
    // the highlight stands, and the key tells how the list was closed.
    h.keys({kKeyEnd, kKeyEsc});
    const PickResult result = picklist_run(list);
    EXPECT_EQ(result.index, -1);
    EXPECT_EQ(result.key, kKeyEsc);
}

// By default End and Home step one entry down and up. With 30 entries and pages of 8, four PgDn go
// 8, 16, 24 and then stop at 29, the last index; PgDn, End, PgUp go 8, 9, 1. With the arrow keys
// set, Home and End do nothing.
TEST(PickListKeys, MoveTheHighlightAndStopAtTheEnds) {
    const struct {
        bool arrows;  // Up/Down/PgUp/PgDn instead of the default Home/End/PgUp/PgDn
        std::vector<int> keys;
        int picked;
    } cases[] = {
        {false, {}, 0},
        {false, {kKeyEnd, kKeyEnd, kKeyHome}, 1},
        {false, {kKeyHome}, 0},
        {false, {kKeyDown, kKeyUp}, 0},  // not moving keys by default
        {false, {kKeyPgDn}, 8},          // a page is max_rows entries
        {false, {kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn}, 29},
        {false, {kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyEnd}, 29},
        {false, {kKeyPgDn, kKeyEnd, kKeyPgUp}, 1},
        {false, {kKeyPgDn, kKeyPgUp, kKeyPgUp}, 0},
        {false, {'x', kKeyF3}, 0},
        {true, {kKeyDown, kKeyDown, kKeyUp}, 1},
        {true, {kKeyPgDn, kKeyDown}, 9},
        {true, {kKeyHome, kKeyEnd}, 0},
    };
    for (const auto& c : cases) {
        // A new Headless for each case keeps the count of keys left to that case's own script.
        Headless h;
        PickList list = numbered_list("1 1 8 Numbers", 30);
        if (c.arrows) list.keys = kArrowPickKeys;
        for (int key : c.keys)
            h.keys({key});
        h.keys({kKeyEnter});
        EXPECT_EQ(picklist_run(list).index, c.picked) << "case ending at " << c.picked;
        // Keys that move nothing, such as 'x' and F3, must still be read and dropped, or Enter
        // would not be reached.
        EXPECT_EQ(h.keys_left(), 0u);
    }
}

// The keys are the list's own: two lists at once, each moved by its keys.
TEST_F(PickListTest, TwoListsEachMoveByTheirOwnKeys) {
    PickList arrows = numbered_list("1 1 8 Numbers", 30);
    arrows.keys = kArrowPickKeys;
    const PickList defaults = numbered_list("1 40 8 Numbers", 30);
    // All runs get the same keys. The arrow list obeys the two Downs and lands on 2, the default
    // list obeys only End and lands on 1. The third run shows that the second list has not changed
    // the keys of the first.
    for (int run = 0; run < 3; ++run)
        h.keys({kKeyDown, kKeyDown, kKeyEnd, kKeyEnter});
    EXPECT_EQ(picklist_run(arrows).index, 2);
    EXPECT_EQ(picklist_run(defaults).index, 1);
    EXPECT_EQ(picklist_run(arrows).index, 2);
}

TEST_F(PickListTest, ScrollsToKeepTheHighlightInView) {
    // Five rows show twelve entries. Seven steps down reach entry 7, which as the last visible row
    // makes 7 - 4 = 3 the first entry shown. The bottom border stays at row 3 + 5 + 1 = 9.
    const PickList list = numbered_list("3 10 5 Numbers", 12);
    for (int i = 0; i < 7; ++i)
        h.keys({kKeyEnd});
    h.check([] {
        // Entries 3 to 7 shown, the highlight on the last row.
        EXPECT_EQ(Headless::text(4, 11, 7), "item 03");
        EXPECT_EQ(Headless::text(8, 11, 7), "item 07");
        EXPECT_EQ(Headless::attr(8, 11), current_attr(kHighlightAttr));
        EXPECT_EQ(Headless::ch(9, 10), kDoubleBorder.bottom_left);
    });
    for (int i = 0; i < 5; ++i)
        h.keys({kKeyHome});
    h.check([] {
        // Back up to entry 2: it becomes the first row shown.
        EXPECT_EQ(Headless::text(4, 11, 7), "item 02");
        EXPECT_EQ(Headless::attr(4, 11), current_attr(kHighlightAttr));
    });
    h.keys({kKeyEnter});
    EXPECT_EQ(picklist_run(list).index, 2);
}

TEST_F(PickListTest, WindowMovesLeftAndUpToStayOnTheScreen) {
    // At the corner asked for, the window would end at row 20 + 9 = 29 and column 75 + 8 = 83. It
    // is moved up 5 and left 4 to end at row 24 and column 79, without losing any size.
    const PickList list = numbered_list("20 75 8 Numbers", 8);
    h.check([] {
        // Inside 7 wide and 8 high: outer columns 71 to 79, rows 15 to 24.
        EXPECT_EQ(Headless::ch(15, 71), kDoubleBorder.top_left);
        EXPECT_EQ(Headless::ch(24, 79), kDoubleBorder.bottom_right);
        EXPECT_EQ(Headless::text(16, 72, 7), "item 00");
    });
    h.keys({kKeyEsc});
    picklist_run(list);
}

TEST_F(PickListTest, TypingClosesTheListOnlyWhenAsked) {
    const PickList list = baud_list();
    // End still moves the highlight in this mode; only a key with no meaning to the list closes
    // it. That key is handed back for the caller to use, with no entry picked.
    h.keys({kKeyEnd, 'a'});
    const PickResult typed = picklist_run(list, true);
    EXPECT_EQ(typed.index, -1);
    EXPECT_EQ(typed.key, 'a');

    // Without the flag, 'a' and the blank are ignored and Enter picks entry 1, where End left the
    // highlight.
    h.keys({kKeyEnd, 'a', ' ', kKeyEnter});
    EXPECT_EQ(picklist_run(list, false).index, 1);
}

// No key is scripted, since the call must return before reading one. Key 0 tells this result from
// an Esc, which gives the index -1 as well.
TEST_F(PickListTest, AnEmptyListOpensNothingAndReadsNoKey) {
    PickList list;
    ASSERT_TRUE(picklist_from_header(list, "1 65 19 1 Files"));
    const std::string row = screen_row_text(1);
    const PickResult result = picklist_run(list, true);
    EXPECT_EQ(result.index, -1);
    EXPECT_EQ(result.key, 0);
    EXPECT_EQ(screen_row_text(1), row);
}

}  // namespace
}  // namespace tolmar::kit

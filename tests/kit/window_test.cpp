// Windows of the kit on the screen model: borders and titles, stacking,
// hiding, moving, resizing and the window cursor.
#include "kit/window.h"

#include <gtest/gtest.h>

#include "support/headless.h"
#include "terminal/screen.h"

namespace tolmar::kit {
namespace {

using testing::Headless;

TEST(Window, DoubleBorderWithTitleCentredAndCutToTheInside) {
    Headless h;
    // Corners are inclusive: rows 2 to 6 and columns 10 to 20 leave 3 rows of 9 cells inside.
    // "ABC" leaves 6 cells of the top border, 3 on each side.
    Window* w = window_open(2, 10, 6, 20, "ABC");
    // The literal is split because A, B and C are hex digits and would otherwise be read as part
    // of the \xCD escape before them.
    EXPECT_EQ(Headless::text(2, 10, 11),
              "\xC9\xCD\xCD\xCD"
              "ABC"
              "\xCD\xCD\xCD\xBB");
    EXPECT_EQ(Headless::ch(4, 10), 0xBA);
    EXPECT_EQ(Headless::ch(6, 20), 0xBC);
    window_set_title(w, "a title far too long");
    EXPECT_EQ(Headless::text(2, 11, 9), "a title f");
    EXPECT_EQ(Headless::ch(2, 20), 0xBB);
    EXPECT_EQ(window_rows(w), 3);
    EXPECT_EQ(window_cols(w), 9);
}

TEST(Window, ClosingShowsWhatWasBeneathInAnyOrder) {
    Headless h;
    Window* a = window_open(0, 0, 10, 30, "a");
    // Position 2,2 inside this window and 0,0 inside the next are the same screen cell, 3,3, so
    // one spot tells which window shows.
    window_print(a, 2, 2, "under");
    Window* b = window_open(2, 2, 8, 20, "b");
    window_print(b, 0, 0, "over");
    EXPECT_EQ(Headless::text(3, 3, 4), "over");
    // Closing the lower window while the upper stays keeps the upper intact.
    window_close(a);
    EXPECT_EQ(Headless::text(3, 3, 4), "over");
    EXPECT_EQ(Headless::ch(0, 0), ' ');
    // The cells turn blank and not back to "under", since the window that held that text is
    // already closed.
    window_close(b);
    EXPECT_EQ(Headless::text(3, 3, 4), "    ");
}

// The scope that opened a window closes it on every way out, and what lay
// beneath shows again.
TEST(ScopedWindow, AnEarlyReturnClosesTheWindowTheScopeOpened) {
    Headless h;
    Window* below = window_open(0, 0, 10, 30, "below");
    window_print(below, 2, 2, "under");
    const auto show = [](bool leave_early) {
        ScopedWindow notice(2, 2, 8, 20, "notice");
        window_print(notice, 0, 0, "over");
        // The fifth cell is checked as well: the notice's own blank must cover the 'r' of "under".
        EXPECT_EQ(Headless::text(3, 3, 5), "over ");
        if (leave_early) return false;
        window_print(notice, 1, 0, "done");
        return true;
    };
    // Both ways out of the lambda are taken, the early return and the normal end, and both must
    // leave the same screen and current window.
    for (const bool early : {true, false}) {
        EXPECT_EQ(show(early), !early);
        EXPECT_EQ(Headless::text(3, 3, 5), "under") << early;
        EXPECT_EQ(window_current(), below) << early;
    }
}

TEST(ScopedWindow, MovingHandsTheWindowOnAndCloseEndsItEarly) {
    Headless h;
    const auto open_over = [] {
        ScopedWindow window(2, 2, 8, 20, "");
        window_print(window, 0, 0, "over");
        // Whether the object is moved or built directly in the caller, the end of the lambda must
        // not close the window, as its owner is now outside.
        return window;
    };
    ScopedWindow kept = open_over();
    EXPECT_EQ(Headless::text(3, 3, 4), "over");  // still open in its new owner
    // close empties the owner as well, so nothing is left to close when kept goes out of scope.
    kept.close();
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_EQ(Headless::text(3, 3, 4), "    ");
    // Row 30 is past the last row, 24. The failed open leaves an empty owner, to be detected
    // through get().
    const ScopedWindow off_screen(20, 0, 30, 20, "");
    EXPECT_EQ(off_screen.get(), nullptr);
}

TEST(Window, HideShowFrontAndMove) {
    Headless h;
    // Both windows cover the same rectangle and print at the same inside position, so cell 2,2
    // shows the letter of the upper one.
    Window* a = window_open(0, 0, 4, 10, "");
    window_print(a, 1, 1, "A");
    Window* b = window_open(0, 0, 4, 10, "");
    window_print(b, 1, 1, "B");
    EXPECT_EQ(Headless::ch(2, 2), 'B');
    window_to_front(a);
    EXPECT_EQ(Headless::ch(2, 2), 'A');
    window_hide(a);
    EXPECT_EQ(Headless::ch(2, 2), 'B');
    window_show(a);
    EXPECT_EQ(Headless::ch(2, 2), 'A');
    EXPECT_TRUE(window_move(a, 10, 40));
    EXPECT_EQ(Headless::ch(12, 42), 'A');
    EXPECT_EQ(Headless::ch(2, 2), 'B');
    // The window is five rows high, so a top row of 21 would put its bottom at 25, one past the
    // screen. The refused move leaves it at row 10.
    EXPECT_FALSE(window_move(a, 21, 40));  // would leave the screen
    EXPECT_EQ(window_outer(a).top, 10);
}

TEST(Window, ResizeKeepsTheCellsThatFit) {
    Headless h;
    Window* w = window_open(0, 0, 5, 10, "t");
    window_print(w, 0, 0, "123456789");
    // The right border moves in to column 6, which leaves inside columns 1 to 5 and so the first
    // five digits.
    ASSERT_TRUE(window_resize(w, 5, 6));
    EXPECT_EQ(Headless::text(1, 1, 5), "12345");
    EXPECT_EQ(Headless::ch(1, 6), 0xBA);
    // Growing again brings blanks, not the digits cut off before: cells that do not fit are lost.
    ASSERT_TRUE(window_resize(w, 7, 12));
    EXPECT_EQ(Headless::text(1, 1, 7), "12345  ");
    EXPECT_FALSE(window_resize(w, 25, 12));
}

// The refused rectangles are, in turn, one row too low, with the bottom above the top, and with a
// negative top.
TEST(Window, OpenRefusesRectanglesOffTheScreen) {
    Headless h;
    EXPECT_EQ(window_open(0, 0, 25, 79, "x"), nullptr);
    EXPECT_EQ(window_open(5, 5, 4, 10, "x"), nullptr);
    EXPECT_EQ(window_open(-1, 0, 5, 10, "x"), nullptr);
    EXPECT_NE(window_open(24, 0, 24, 79, "", nullptr), nullptr);  // one-row plain window
}

// Six characters fill the 2 by 3 cells. The seventh, 'g', goes over 'a' at the top left, while 'b'
// and 'c' stay because the wrap clears nothing.
TEST(Window, PutCharWrapsToTheNextRowAndToTheTopWithoutScrolling) {
    Headless h;
    Window* w = window_open(0, 0, 3, 4, "");  // inside 2 rows x 3 columns
    for (char c : std::string("abcdefg"))
        window_put_char(w, uint8_t(c), 0x07);
    EXPECT_EQ(Headless::text(1, 1, 3), "gbc");
    EXPECT_EQ(Headless::text(2, 1, 3), "def");
    EXPECT_EQ(window_cursor_row(w), 0);
    EXPECT_EQ(window_cursor_col(w), 1);
}

TEST(Window, ColourSetsBySlotAndMonochrome) {
    Headless h;
    Window* first = window_open(0, 0, 5, 5, "");
    Window* second = window_open(0, 10, 5, 15, "");
    // The first window opened takes colour set 0 and the second takes set 1. Set numbers past the
    // end start over, so 10 gives the same border as 0.
    EXPECT_EQ(window_attr(first, kBorderAttr), colour_set(0)[kBorderAttr]);
    EXPECT_EQ(window_attr(second, kTextAttr), colour_set(1)[kTextAttr]);
    EXPECT_EQ(colour_set(0)[kBorderAttr], colour_set(10)[kBorderAttr]);
    // This has to follow the colour checks, since it replaces each set with the same six
    // attributes.
    colour_sets_use_monochrome();
    for (int i = 0; i < kColourSetCount; ++i)
        EXPECT_EQ(colour_set(i), (ColourSet{0x0F, 0x07, 0x07, 0x01, 0x70, 0x0F}));
    EXPECT_EQ(colour_set(0), colour_set(3));
}

// The three dots come out of the width, and the front gets the odd character: 13 leaves 10, split
// 5 and 5, while 14 leaves 11, split 6 and 5. Width 4 leaves one character for the front and none
// for the end. At 3 or less the text is cut without dots.
TEST(Shortened, KeepsBothEndsAroundAnEllipsis) {
    const struct {
        const char* text;
        size_t width;
        const char* shown;
    } cases[] = {
        {"PROG.BAS", 13, "PROG.BAS"},
        {"averylongfilename_program.txt", 29, "averylongfilename_program.txt"},
        {"averylongfilename_program.txt", 13, "avery...m.txt"},
        {"averylongfilename_program.txt", 14, "averyl...m.txt"},
        {"abcdef", 4, "a..."},
        {"abcdef", 3, "abc"},
        {"abcdef", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortened(c.text, c.width), c.shown) << c.text << " in " << c.width;
}

TEST(Window, DirectWritesLandOnWhateverShows) {
    Headless h;
    // No window is open yet, so this lands on the bare screen. The new window's corner covers it,
    // and it shows again after the close.
    screen_direct_write(24, 0, 'x', 0x70);
    Window* w = window_open(20, 0, 24, 10, "");
    EXPECT_EQ(Headless::ch(24, 0), 0xC8);
    // This one lands on the window's bottom border and belongs to that window, so it goes when the
    // window closes.
    screen_direct_write(24, 1, 'y', 0x70);
    EXPECT_EQ(Headless::ch(24, 1), 'y');
    window_close(w);
    EXPECT_EQ(Headless::ch(24, 0), 'x');
    EXPECT_EQ(Headless::ch(24, 1), ' ');
}

}  // namespace
}  // namespace tolmar::kit

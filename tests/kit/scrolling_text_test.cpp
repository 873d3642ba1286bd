// The text of a log window as teletype output leaves it, shown in a window
// of 3 rows of 9 cells: what each control byte does, scrolling at the
// bottom, and the same text whether it comes whole or a byte at a time.
#include "kit/scrolling_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "kit/window.h"
#include "support/headless.h"
#include "terminal/screen.h"

namespace tolmar::kit {
namespace {

using testing::Headless;

// These are inside sizes. The windows below open at 0,0 with inclusive outer corners and a border
// on each side, hence kRows + 1 and kCols + 1 for the far corner.
constexpr int kRows = 3;
constexpr int kCols = 9;

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. Each expected row has to be padded with blanks to kCols characters, because whole
// rows are compared. The cursor position counts from 0 inside the border.
struct Case {
    const char* name;
    std::vector<std::string> writes;
    std::array<const char*, kRows> rows;
    int cursor_row;
    int cursor_col;
};

class ScrollingTextCases : public ::testing::TestWithParam<Case> {
  protected:
    // Members are built in the order they are declared, so the screen model exists before
    // window_open runs.
    Headless h;
    Window* window = window_open(0, 0, kRows + 1, kCols + 1, "log");
};

// The writes go into the text alone, with no window involved; show then paints the outcome and
// sets the window's cursor.
TEST_P(ScrollingTextCases, ShowsTheRowsAndTheCursor) {
    const Case& c = GetParam();
    ScrollingText text(kRows, kCols);
    for (const std::string& write : c.writes)
        text.write(write);
    text.show(window);
    for (int row = 0; row < kRows; ++row)
        EXPECT_EQ(Headless::text(row + 1, 1, kCols), c.rows[row]) << "row " << row;
    EXPECT_EQ(window_cursor_row(window), c.cursor_row);
    EXPECT_EQ(window_cursor_col(window), c.cursor_col);
    EXPECT_EQ(Headless::attr(1, 1), window_attr(window, kTextAttr));
}

// Filling the ninth cell moves the cursor to the next row at once, so a line feed right after it
// leaves an empty row. A line feed also returns to column 0. Back space stops at column 0 and
// erases nothing: "abc", two steps back and 'X' give "aXc". In the tab case 'c' fills the first
// row; then seven digits and a tab reach column 8, where the second tab stays put, and '2' fills
// that cell and wraps the cursor to row 2, column 0.
INSTANTIATE_TEST_SUITE_P(
    Writes, ScrollingTextCases,
    ::testing::Values(Case{"Nothing", {}, {"         ", "         ", "         "}, 0, 0},
                      Case{"LineFeedsScrollAtTheBottom",
                           {"one\ntwo\nthree\nfour\r4"},
                           {"two      ", "three    ", "4our     "},
                           2,
                           1},
                      Case{"AFullRowGoesOnInTheNext",
                           {"one\ntwo\nthree\nfour\r4", "\n123456789ab"},
                           {"4our     ", "123456789", "ab       "},
                           2,
                           2},
                      Case{"AFullRowThenALineFeedLeavesAnEmptyRow",
                           {"123456789\nX"},
                           {"123456789", "         ", "X        "},
                           2,
                           1},
                      Case{"BackSpaceStepsBackWithinTheRow",
                           {"\babc\b\bX"},
                           {"aXc      ", "         ", "         "},
                           0,
                           2},
                      Case{"TabsStopAtEightsAndAtTheLastColumn",
                           {"ab\tc", "1234567\t\t2"},
                           {"ab      c", "1234567 2", "         "},
                           2,
                           0},
                      Case{"ManyRowsLeaveTheLastThree",
                           {std::string(1000, '\n') + "x\ny\nz"},
                           {"x        ", "y        ", "z        "},
                           2,
                           1}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A listing of rows of every length, with every control byte, shows the
// same whether it was written whole or a byte at a time.
TEST(ScrollingText, AByteAtATimeShowsWhatTheWholeTextShows) {
    Headless h;
    Window* window = window_open(0, 0, kRows + 1, kCols + 1, "log");
    std::string listing;
    // Row lengths run from 0 to 22, so the longest wrap twice in 9 columns. Tabs, back spaces and
    // carriage returns come at intervals of 5, 7 and 3, which mixes them in different combinations
    // and places.
    for (int n = 0; n < 40; ++n)
        listing += std::string(size_t(n % 23), char('A' + n % 26)) + (n % 5 == 0 ? "\t" : "") +
                   (n % 7 == 0 ? "\b" : "") + (n % 3 == 0 ? "\r\n" : "\n");
    ScrollingText whole(kRows, kCols), bytes(kRows, kCols);
    whole.write(listing);
    // The view points at the loop's own copy of the byte and is good only during this call.
    for (char byte : listing)
        bytes.write(std::string_view(&byte, 1));
    whole.show(window);
    // Both texts are shown in the same window, so the first result has to be copied before the
    // second show paints over it.
    std::vector<std::string> shown;
    for (int row = 1; row <= kRows; ++row)
        shown.push_back(Headless::text(row, 1, kCols));
    const int cursor_row = window_cursor_row(window), cursor_col = window_cursor_col(window);
    bytes.show(window);
    for (int row = 1; row <= kRows; ++row)
        EXPECT_EQ(Headless::text(row, 1, kCols), shown[size_t(row - 1)]) << "row " << row;
    EXPECT_EQ(window_cursor_row(window), cursor_row);
    EXPECT_EQ(window_cursor_col(window), cursor_col);
}

}  // namespace
}  // namespace tolmar::kit

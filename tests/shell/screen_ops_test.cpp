// Direct screen writes, cursor operations, scrolling and tick waits.
#include "shell/screen_ops.h"

#include <gtest/gtest.h>

#include "kit/window.h"
#include "platform/clock.h"
#include "support/headless.h"
#include "terminal/screen.h"

namespace tolmar::shell {
namespace {

using namespace platform;
using testing::Headless;

TEST(PutTextCentred, WritesBlackOnWhiteAndKeepsTheCursor) {
    Headless h;
    move_cursor(5, 7);
    put_text_centred(23, 1, 80, " Press ESCAPE to Abort the Upload ", 'R');
    // The text is 34 characters long and takes columns 21 to 54; columns 20 and 55 stay blank
    // because only the text's own cells are written.
    EXPECT_EQ(Headless::text(23, 21, 34), " Press ESCAPE to Abort the Upload ");
    EXPECT_EQ(Headless::attr(23, 21), 0x70);
    EXPECT_EQ(Headless::attr(23, 54), 0x70);
    EXPECT_EQ(Headless::ch(23, 20), ' ');
    EXPECT_EQ(Headless::ch(23, 55), ' ');
    int row, col;
    read_cursor(row, col);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(col, 7);
}

TEST(AttributeCodes, AreComparedInUpperCase) {
    // An unknown code and a zero both fall back to the attribute of 'N'.
    const struct {
        char code;
        uint8_t attr;
    } cases[] = {{'R', 0x70}, {'r', 0x70}, {'N', 0x07}, {'n', 0x07},
                 {'B', 0x42}, {'b', 0x42}, {'X', 0x07}, {0, 0x07}};
    for (const auto& c : cases)
        EXPECT_EQ(attribute_of_code(c.code), c.attr) << c.code;
}

TEST(PutCell, PrintableOnlySkipsControlAndHighBytes) {
    Headless h;
    // 0x7F is refused although it lies below 0x80, so '~' (0x7E) is the highest byte accepted. A
    // skipped byte must leave col alone, or later text would show gaps.
    for (uint8_t ch : {uint8_t(0x07), uint8_t(0x1B), uint8_t(0x7F), uint8_t(0x80), uint8_t(0xFF)}) {
        int row = 3, col = 4;
        put_cell(ch, row, col, 'N', true);
        EXPECT_EQ(col, 4);
        EXPECT_EQ(Headless::ch(3, 4), ' ');
    }
    int row = 3, col = 4;
    put_cell('~', row, col, 'R', true);
    EXPECT_EQ(col, 5);
    EXPECT_EQ(Headless::ch(3, 4), '~');
    EXPECT_EQ(screen_cursor().col, 5);
}

TEST(PutCell, PastColumn79LandsOnTheNextRowAndPastTheScreenIsDropped) {
    Headless h;
    // The column is not wrapped back: it runs on to 80 and 81, and the cell follows from row * 80
    // + col. Here 10 * 80 + 80 = 880, which is row 11, column 0.
    int row = 10, col = 79;
    put_cell('a', row, col, 'N', false);
    put_cell('b', row, col, 'N', false);
    EXPECT_EQ(col, 81);
    EXPECT_EQ(Headless::ch(10, 79), 'a');
    EXPECT_EQ(Headless::ch(11, 0), 'b');
    // The last cell is 24 * 80 + 79 = 1999, so the next write would fall on 2000, outside the
    // screen.
    row = 24;
    col = 79;
    put_cell('c', row, col, 'N', false);
    put_cell('d', row, col, 'N', false);  // beyond the last cell: nothing
    EXPECT_EQ(Headless::ch(24, 79), 'c');
}

TEST(PutCell, OverAWindowBecomesPartOfIt) {
    Headless h;
    put_text_at(5, 5, "under", 'N');
    kit::Window* w = kit::window_open(4, 4, 8, 20, "w");
    // Written while the window is open, so closing it must remove this text and bring back what
    // the window covered.
    put_text_at(6, 6, "on top", 'R');
    EXPECT_EQ(Headless::text(6, 6, 6), "on top");
    kit::window_close(w);
    EXPECT_EQ(Headless::text(5, 5, 5), "under");
    EXPECT_EQ(Headless::text(6, 6, 6), "      ");
}

TEST(HideCursor, ParksItOffTheScreen) {
    Headless h;
    hide_cursor();
    int row, col;
    read_cursor(row, col);
    // Both values lie outside the screen, whose rows end at 24 and columns at 79.
    EXPECT_EQ(row, 25);
    EXPECT_EQ(col, 81);
    EXPECT_FALSE(screen_cursor().visible);
}

TEST(ScrollRegionUp, MovesTheRectangleOnlyAndBlanksItsLastLine) {
    Headless h;
    put_text_at(2, 0, "row two......", 'R');
    put_text_at(3, 0, "row three....", 'N');
    // The arguments are top, left, bottom and right, all inclusive. Columns 2 to 6 of row 3, "w
    // thr", move up between the "ro" and the dots that row 2 keeps.
    scroll_region_up(2, 2, 3, 6);
    EXPECT_EQ(Headless::text(2, 0, 8), "row thr.");
    EXPECT_EQ(Headless::text(2, 7, 3), "...");  // outside the rectangle
    EXPECT_EQ(Headless::text(3, 0, 9), "ro     ee");
    EXPECT_EQ(Headless::attr(3, 4), 0x07);
}

TEST(WaitTicks, WaitsTheTicksAcrossAnHourAndMidnight) {
    Headless h;
    // The second case starts half a second before one o'clock and the third half a second before
    // midnight, so both waits cross the change.
    const struct {
        int64_t start_ms;
        uint16_t ticks;
    } cases[] = {{12 * 3600 * 1000, 18}, {3599 * 1000 + 500, 40}, {24 * 3600 * 1000 - 500, 30}};
    for (const auto& c : cases) {
        clock_use_virtual(c.start_ms);
        const int64_t before = clock_ms_since_midnight();
        wait_ticks(c.ticks);
        int64_t waited = clock_ms_since_midnight() - before;
        // The clock starts again from zero at midnight, which makes the difference negative;
        // adding a day's milliseconds restores it.
        if (waited < 0) waited += 24 * 3600 * 1000;
        // A timer tick lasts about 54.9 ms, so 54 and 55 bracket it. For 18 ticks the wait must be
        // 972 to 1110 ms, with 120 ms of slack included.
        EXPECT_GE(waited, c.ticks * 54) << c.start_ms;
        EXPECT_LE(waited, c.ticks * 55 + 120) << c.start_ms;
    }
}

}  // namespace
}  // namespace tolmar::shell

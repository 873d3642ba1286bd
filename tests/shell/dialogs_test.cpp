// Dialogs on the screen model: geometry, texts, and which keys close them.
#include "shell/dialogs.h"

#include <gtest/gtest.h>

#include "kit/window.h"
#include "platform/keys.h"
#include "support/headless.h"
#include "terminal/screen.h"

namespace tolmar::shell {
namespace {

using namespace platform;
using testing::Headless;

TEST(AskYesNo, ExitQuestionOpensAtItsPlaceAndClosesAgain) {
    Headless h;
    // Queued ahead of the key, so these checks see the box while it is open. Its width is the 39
    // characters of the question plus 5: 44 columns, from (80 - 44) / 2 - 1 = 17 to 61.
    h.check([] {
        EXPECT_EQ(Headless::ch(9, 17), 0xC9);
        EXPECT_EQ(Headless::ch(9, 61), 0xBB);
        EXPECT_EQ(Headless::ch(13, 17), 0xC8);
        EXPECT_EQ(Headless::ch(13, 61), 0xBC);
        EXPECT_EQ(Headless::text(11, 20, 39), " Are you SURE you want to exit (Y/N) ? ");
        EXPECT_EQ(Headless::text(9, 32, 14), " Exit Program ");
    });
    h.keys({'y'});
    EXPECT_EQ(ask_yes_no(9, kCentred, " Exit Program ", " Are you SURE you want to exit (Y/N) ? "),
              1);
    // The 45 columns from 17 to 61 take in both side borders, so a leftover frame would show as
    // well.
    EXPECT_EQ(Headless::text(11, 17, 45), std::string(45, ' '));
}

// One key is queued per case, so each of them must close the dialog by itself; the keys here other
// than y and Y, Enter included, count as no.
TEST(AskYesNo, OnlyYMeansYes) {
    const struct {
        int key;
        int answer;
    } cases[] = {{'y', 1},       {'Y', 1},    {'n', 0},      {'N', 0}, {kKeyEsc, 0},
                 {kKeyEnter, 0}, {kKeyUp, 0}, {kKeyDown, 0}, {' ', 0}};
    for (const auto& c : cases) {
        Headless h;
        h.keys({c.key});
        EXPECT_EQ(ask_yes_no(-1, -1, " T ", " Q "), c.answer) << "key " << c.key;
    }
}

TEST(ShowMessage, WidthRaisedAndCentredAndOnlyEnterCloses) {
    Headless h;
    // Title of 10, text of 12: W = 17 is raised to 28, so the box spans
    // columns 25 to 53 and the text starts at window column 8.
    h.check([] {
        EXPECT_EQ(Headless::ch(8, 25), 0xC9);
        EXPECT_EQ(Headless::ch(8, 53), 0xBB);
        EXPECT_EQ(Headless::text(10, 26 + 8, 12), "twelve chars");
        // The prompt stands in the bottom border, from column 25 + (28 - 24) / 2.
        EXPECT_EQ(Headless::text(12, 27, 24), " \x11\xD9 <Enter> to continue ");
        EXPECT_FALSE(screen_cursor().visible);
    });
    // The first three keys must be read and ignored. No keys left afterwards means that the
    // message waited for the Enter.
    h.keys({kKeyEsc, 'x', kKeyUp, kKeyEnter});
    show_message(-1, -1, "ten chars!", "twelve chars");
    EXPECT_EQ(h.keys_left(), 0u);
    EXPECT_TRUE(screen_cursor().visible);
    EXPECT_EQ(Headless::ch(8, 25), ' ');
}

TEST(ShowMessage, ShowsTheCursorAgainWhereItWas) {
    Headless h;
    screen_move_cursor(5, 7);
    // The cursor is hidden beforehand yet visible afterwards: show_message turns it on when it
    // closes instead of restoring the earlier state. Only the position is kept.
    screen_show_cursor(false);
    h.keys({kKeyEnter});
    show_message(-1, -1, "T", "text");
    EXPECT_TRUE(screen_cursor().visible);
    EXPECT_EQ(screen_cursor().row, 5);
    EXPECT_EQ(screen_cursor().col, 7);
}

// Guards the edge of the minimum: 17 is raised to 28 in the test above, but 27 is left as it is,
// so the limit is not the width it gives.
TEST(ShowMessage, WidthOfExactly27Stays) {
    Headless h;
    // A 22-character text gives W = 27: columns (80 - 27) / 2 - 1 = 25 to 52.
    h.check([] {
        EXPECT_EQ(Headless::ch(8, 25), 0xC9);
        EXPECT_EQ(Headless::ch(8, 52), 0xBB);
    });
    h.keys({kKeyEnter});
    show_message(-1, -1, "T", std::string(22, 'a'));
}

TEST(OpenNotice, ShortTextsGive27AndLongerOnesTheirOwnWidth) {
    const struct {
        size_t text_length;
        int width;
    } cases[] = {{5, 27}, {19, 27}, {20, 25}, {30, 35}};
    for (const auto& c : cases) {
        Headless h;
        kit::ScopedWindow notice = open_notice(-1, -1, "T", std::string(c.text_length, 'n'));
        const int left = (80 - c.width) / 2 - 1;
        EXPECT_EQ(Headless::ch(8, left), 0xC9) << c.text_length;
        EXPECT_EQ(Headless::ch(8, left + c.width), 0xBB) << c.text_length;
        EXPECT_EQ(
            Headless::text(10, left + 1 + (c.width - int(c.text_length)) / 2, int(c.text_length)),
            std::string(c.text_length, 'n'));
        notice.close();
        EXPECT_EQ(Headless::ch(8, left), ' ');
    }
}

TEST(FileNameNotice, HasTheFilePickerGeometry) {
    Headless h;
    const kit::ScopedWindow notice =
        open_notice(-1, -1, " ENTER FILENAME ", "Filename :              ");
    EXPECT_EQ(Headless::ch(8, 24), 0xC9);
    EXPECT_EQ(Headless::ch(12, 53), 0xBC);
    EXPECT_EQ(Headless::text(10, 27, 10), "Filename :");
}

// The notice stays while the work runs and is gone when it returns.
TEST(WithNotice, ShowsTheNoticeWhileTheWorkRuns) {
    Headless h;
    const int got = with_notice(-1, -1, " Saving ", "a file", [] {
        EXPECT_TRUE(Headless::shows(" Saving "));
        return 7;
    });
    EXPECT_EQ(got, 7);
    EXPECT_FALSE(Headless::shows(" Saving "));
}

// Small letters come back as capitals, and Esc gives the same answer as C.
TEST(AskSaveAbortCancel, AcceptsItsLettersAndEscOnly) {
    const struct {
        int key;
        char answer;
    } cases[] = {{'s', 'S'}, {'S', 'S'}, {'a', 'A'},    {'A', 'A'},
                 {'c', 'C'}, {'C', 'C'}, {kKeyEsc, 'C'}};
    for (const auto& c : cases) {
        Headless h;
        h.check([] {
            EXPECT_EQ(Headless::ch(8, 24), 0xC9);
            EXPECT_EQ(Headless::ch(12, 54), 0xBC);
            EXPECT_EQ(Headless::text(10, 26, 27), " (S)ave, (A)bort, (C)ancel ");
        });
        // The three keys before the last one must be read without closing the dialog; unlike in
        // ask_yes_no, Enter and an arrow key are no answer here.
        h.keys({'x', kKeyEnter, kKeyDown, c.key});
        EXPECT_EQ(ask_save_abort_cancel(" SAVE "), c.answer);
        EXPECT_EQ(h.keys_left(), 0u);
        EXPECT_EQ(Headless::ch(8, 24), ' ');
    }
}

TEST(Dialogs, WithoutRoomForTheirWindowPrintIntoTheCurrentOne) {
    Headless h;
    // Being the newest window, this one is current and receives the question. Its border takes row
    // 0 and column 0.
    kit::Window* back = kit::window_open(0, 0, 23, 79, "back");
    h.keys({'y'});
    // A column far right leaves no room: the question goes into "back".
    EXPECT_EQ(ask_yes_no(5, 75, " T ", " Q? "), 1);
    // The key is still read and answered without a box, but the question stays on the screen after
    // the call returns.
    EXPECT_EQ(Headless::text(2, 3, 4), " Q? ");
    kit::window_close(back);
}

}  // namespace
}  // namespace tolmar::shell

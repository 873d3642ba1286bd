// The kit's key reader: the key-ahead queue, F1 and the help handler, and
// F2's move and resize of the current window.
#include "kit/input.h"

#include <gtest/gtest.h>

#include "kit/window.h"
#include "platform/keys.h"
#include "support/headless.h"
#include "terminal/screen.h"

namespace tolmar::kit {
namespace {

using namespace platform;
using testing::Headless;

// The queued keys are numbered 1000 and up so that none can be taken for the scripted 'k'. That
// key is on the keyboard before the first push, yet it is read last, because read_key empties the
// queue first.
TEST(KeyQueue, HoldsNinetyNineKeysFirstInFirstOutAheadOfTheKeyboard) {
    Headless h;
    h.keys({'k'});
    for (int i = 0; i < kKeyQueueSize; ++i)
        EXPECT_TRUE(push_key(1000 + i));
    // A full queue refuses the key instead of dropping an old one: the loop below still starts at
    // 1000, and 'k' follows the last queued key with no 1 in between.
    EXPECT_FALSE(push_key(1));
    EXPECT_TRUE(key_waiting());
    for (int i = 0; i < kKeyQueueSize; ++i)
        EXPECT_EQ(read_key(), 1000 + i);
    EXPECT_EQ(read_key(), 'k');
    EXPECT_FALSE(key_waiting());
}

TEST(HelpKey, CallsTheHandlerOnlyWithATopicAndNeverReturnsF1) {
    Headless h;
    int calls = 0;
    set_help_handler([&] { ++calls; });
    h.keys({kKeyF1, 'a'});
    EXPECT_EQ(read_key(), 'a');  // no topic: F1 is swallowed
    EXPECT_EQ(calls, 0);
    set_help_topic("MAIN MENU");
    // A single read_key call consumes both F1 keys, calls the handler once for each and goes on
    // reading until 'b'.
    h.keys({kKeyF1, kKeyF1, 'b'});
    EXPECT_EQ(read_key(), 'b');
    EXPECT_EQ(calls, 2);
}

// The handler leaves the cursor at 20,20, so the 7,9 found afterwards can only come from read_key
// putting it back.
TEST(HelpKey, PutsTheCursorBackAfterHelp) {
    Headless h;
    screen_move_cursor(7, 9);
    set_help_topic("T");
    set_help_handler([] { screen_move_cursor(20, 20); });
    h.keys({kKeyF1, 'x'});
    EXPECT_EQ(read_key(), 'x');
    EXPECT_EQ(screen_cursor().row, 7);
    EXPECT_EQ(screen_cursor().col, 9);
}

TEST(MoveKey, MovesThenResizesTheCurrentWindowWithItsBottomLine) {
    Headless h;
    Window* w = window_open(5, 5, 10, 20, "w");
    h.keys({kKeyF2});
    h.check([] {
        EXPECT_EQ(Headless::text(24, 0, 72),
                  " Use Arrows to Move Window -- Press End to Change Size -- Return to Quit");
    });
    // Right and Down move the window from 5,5 to 6,6, which takes its far corner from 10,20 to
    // 11,21. F2 pressed during the move changes nothing, and End switches to sizing.
    h.keys({kKeyRight, kKeyDown, kKeyF2, kKeyEnd});
    h.check([] {
        EXPECT_EQ(Headless::text(24, 0, 72),
                  " Use Arrows to Change Size -- Press End to Move Window -- Return to Quit");
    });
    // Sizing moves only the far corner: two Rights take the right edge from 21 to 23, and Up takes
    // the bottom from 11 to 10. Enter ends the mode, and the same read_key call then returns 'z'.
    h.keys({kKeyRight, kKeyRight, kKeyUp, kKeyEnter, 'z'});
    EXPECT_EQ(read_key(), 'z');
    const Rect r = window_outer(w);
    EXPECT_EQ(r.top, 6);
    EXPECT_EQ(r.left, 6);
    EXPECT_EQ(r.bottom, 10);
    EXPECT_EQ(r.right, 23);
    // Column 1 held the 'U' of "Use"; column 0 is blank in the prompt too and would prove nothing.
    EXPECT_EQ(Headless::ch(24, 1), ' ');  // the bottom line is gone
    EXPECT_EQ(window_current(), w);
}

TEST(MoveKey, StopsAtTheScreenEdgeAndLeavesMenusAlone) {
    Headless h;
    Window* w = window_open(0, 0, 3, 10, "w");
    h.keys({kKeyF2, kKeyUp, kKeyLeft, kKeyEsc, 'z'});
    EXPECT_EQ(read_key(), 'z');
    EXPECT_EQ(window_outer(w).top, 0);
    set_move_key_enabled(false);  // a reader that types F2 gets it back
    h.keys({kKeyF2});
    EXPECT_EQ(read_key(), kKeyF2);
    // The key has to be on again here, or the next F2 would come back to the caller as it just did
    // and the menu rule would not be reached.
    set_move_key_enabled(true);
    window_set_menu(w, true);
    h.keys({kKeyF2, kKeyRight, 'z'});
    EXPECT_EQ(read_key(), kKeyRight);  // no move ran: the arrow reaches the caller
    EXPECT_EQ(window_outer(w).left, 0);
}

}  // namespace
}  // namespace tolmar::kit

// A test fixture for end-to-end tests of the toolkit: a scratch folder set
// up for it, the real binary started there in a pseudo-terminal, and waits
// for texts that fail the test with the screen shown.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/pty_harness.h"
#include "support/scratch_folder.h"

namespace tolmar::testing {

// How long a test waits for what it expects to see.
constexpr int kWaitMs = 5000;
// How long it waits for a transfer to end: an upload ends only after two
// quiet spells of 2 to 3 seconds, a parameter save waits a quiet second
// after every answer.
constexpr int kTransferMs = 15000;

// A window frame on the screen, outer corners.
struct Box {
    int top, left, bottom, right;
};
// Frame glyphs: top-left, horizontal, top-right, vertical, bottom-left, bottom-right.
constexpr char32_t kSingleLine[] = U"┌─┐│└┘";
constexpr char32_t kDoubleLine[] = U"╔═╗║╚╝";

class ToolkitTest : public ::testing::Test {
  protected:
    ScratchFolder folder_;
    PtyTerminal term_;
    std::string terminal_link_;  // made to tolmar's terminal at launch, when named

    // Starts tolmar with the arguments and environment entries ("NAME=value")
    // in a terminal of the given size.
    void launch(std::vector<std::string> args = {}, std::vector<std::string> env = {},
                int rows = 25, int cols = 80) {
        args.insert(args.begin(), kTolmarBinary);
        Launch launch(args, folder_.path());
        launch.env = std::move(env);
        launch.rows = rows;
        launch.cols = cols;
        launch.terminal_link = terminal_link_;
        ASSERT_TRUE(term_.start(launch)) << term_.error();
    }
    // Starts tolmar with the arguments and waits for the Main Menu.
    void start(std::vector<std::string> args = {}) {
        launch(std::move(args));
        wait_for(" Main Menu ");
    }
    // ESC and Y on the Main Menu: the program ends with status 0.
    void quit() {
        term_.send_key(VTERM_KEY_ESCAPE);
        wait_for(" Are you SURE you want to exit (Y/N) ? ");
        term_.send_text("y");
        int status = -1;
        ASSERT_TRUE(term_.wait_exit(kWaitMs, status)) << term_.screen_text();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    void wait_for(const std::string& text) {
        ASSERT_TRUE(term_.wait_for_text_anywhere(text, kWaitMs))
            << "waiting for \"" << text << "\"\n"
            << term_.screen_text();
    }
    void wait_at(int row, int col, const std::string& text) {
        ASSERT_TRUE(term_.wait_for_text(row, col, text, kWaitMs))
            << "waiting for \"" << text << "\" at " << row << "," << col << "\n"
            << term_.screen_text();
    }
    // True when the frame is drawn whole: corners, sides and bottom edge (the
    // top edge holds the title).
    bool box_drawn(const Box& b, const char32_t* glyphs) const {
        auto at = [this](int r, int c) { return term_.cell(r, c).ch; };
        if (at(b.top, b.left) != glyphs[0] || at(b.top, b.right) != glyphs[2] ||
            at(b.bottom, b.left) != glyphs[4] || at(b.bottom, b.right) != glyphs[5])
            return false;
        for (int r = b.top + 1; r < b.bottom; ++r)
            if (at(r, b.left) != glyphs[3] || at(r, b.right) != glyphs[3]) return false;
        for (int c = b.left + 1; c < b.right; ++c)
            if (at(b.bottom, c) != glyphs[1]) return false;
        return true;
    }
    // Chooses a Main Menu item by its hot key.
    void choose(char hot_key) {
        term_.send_text(std::string(1, hot_key));
        term_.send_key(VTERM_KEY_ENTER);
    }
    // A transfer menu's item ('d' the Download Menu, 'u' the Upload Menu),
    // then the file name typed in the picker.
    void transfer(char menu, char item, const std::string& name) {
        choose(menu);
        wait_for(menu == 'd' ? " Download Menu " : " Upload Menu ");
        choose(item);
        wait_for(" ENTER FILENAME ");
        term_.send_text(name);
        term_.send_key(VTERM_KEY_ENTER);
    }
    // Waits as long as a transfer may take for the text.
    void wait_long(const std::string& text) {
        ASSERT_TRUE(term_.wait_for_text_anywhere(text, kTransferMs))
            << "waiting for \"" << text << "\"\n"
            << term_.screen_text();
    }
    // Enter on the message that ends a transfer.
    void confirm(const std::string& text) {
        wait_long(text);
        term_.send_key(VTERM_KEY_ENTER);
    }
};

}  // namespace tolmar::testing

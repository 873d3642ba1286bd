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

class ToolkitTest : public ::testing::Test {
  protected:
    static constexpr int kWaitMs = 5000;

    ScratchFolder folder_;
    PtyTerminal term_;

    // Starts tolmar with the arguments and environment entries ("NAME=value").
    void launch(std::vector<std::string> args = {}, std::vector<std::string> env = {}) {
        args.insert(args.begin(), kTolmarBinary);
        Launch launch(args, folder_.path());
        launch.env = std::move(env);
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
    // Chooses a Main Menu item by its hot key.
    void choose(char hot_key) {
        term_.send_text(std::string(1, hot_key));
        term_.send_key(VTERM_KEY_ENTER);
    }
};

}  // namespace tolmar::testing

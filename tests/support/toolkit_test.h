// A test fixture for end-to-end tests of the toolkit: a scratch folder set
// up for it, the real binary started there in a pseudo-terminal, and waits
// for texts that fail the test with the screen shown.
#pragma once

#include <gtest/gtest.h>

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

    // Starts tolmar with the arguments and waits for the Main Menu.
    void start(std::vector<std::string> args = {}) {
        args.insert(args.begin(), kTolmarBinary);
        ASSERT_TRUE(term_.start(Launch(args, folder_.path()))) << term_.error();
        wait_for(" Main Menu ");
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

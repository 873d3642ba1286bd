// End-to-end check of the Syntax Checker item: a file picked in the window,
// the checking window, the closing message and the listing beside the source.
#include <string>

#include "support/toolkit_test.h"

namespace tolmar::testing {
namespace {

class SyntaxCheckerItem : public ToolkitTest {
  protected:
    // Selects the hardware in hard.cfg, starts, and checks the file picked first in the list.
    void check_first_file(int code, const char* controller) {
        folder_.write("hard.cfg", ScratchFolder::hardware_config(code, controller));
        start();
        choose('c');
        wait_for(" ENTER FILENAME ");
        term_.send_key(VTERM_KEY_ENTER);
    }
};

TEST_F(SyntaxCheckerItem, ACleanZemoProgramEndsWithTheNoErrorsMessage) {
    folder_.write("MOVE.PRG", ":TOP V 500\nR 4000\nG 0\nJ :TOP 3\n");
    check_first_file(3, "8120/8140 Series  1");
    wait_for(" Syntax Checking Line Number 4 ");
    wait_for("No Syntax Error(s) were Detected.");
    term_.send_key(VTERM_KEY_ENTER);
    wait_for(" Main Menu ");
    const std::string listing = folder_.read("MOVE.LST");
    EXPECT_TRUE(listing.ends_with("\r\n\r\nNO ERRORS FOUND\r\n")) << listing;
}

TEST_F(SyntaxCheckerItem, ErrorsAreCountedWhileTheListingStaysOnScreen) {
    folder_.write("BAD.PRG", "V 500\nX 1\nR 4000\nV\n");
    check_first_file(0, "TX100/TX400       0");  // nothing selected: the ZEMO checker
    wait_for("There were 2 Syntax Errors(s) that were Detected.");
    wait_for("Checking");
    term_.send_key(VTERM_KEY_ENTER);
    const std::string listing = folder_.read("BAD.LST");
    EXPECT_NE(listing.find("X 1\r\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("There were 2 Syntax Errors(s) that were Detected.\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace tolmar::testing

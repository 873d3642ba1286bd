// End-to-end check of the Vavuvo DUVIR checker from the Main Menu: the same
// picked file under hardware code 2 (TX100/TX400, keyword table A) and code
// 5 (8610/8710 Series, keyword table B, which has no INT16).
#include <string>

#include "support/toolkit_test.h"

namespace tolmar::testing {
namespace {

constexpr char kProgram[] = "10 INT16 = 5\n20 FLT1 = INT16 / 2\nLIST\n";
constexpr char kBanner[] = "\r\r\n\r\n\r\nZEMO BASIC SYNTAX CHECKER ver 1.0\r\r\n\r\n";

class VavuvoCheckerItem : public ToolkitTest {
  protected:
    void check_program(int code, const char* controller) {
        folder_.write("SPEED.BAS", kProgram);
        folder_.write("hard.cfg", ScratchFolder::hardware_config(code, controller));
        start();
        choose('c');
        wait_for(" ENTER FILENAME ");
        // Enter goes in with no name typed, so the field itself has to offer SPEED.BAS.
        term_.send_key(VTERM_KEY_ENTER);
        wait_for(" Syntax Checking Line Number 3 ");
    }
};

TEST_F(VavuvoCheckerItem, TableAKnowsINT16) {
    check_program(2, "TX100/TX400       0");
    wait_for("No Syntax Error(s) were Detected.");
    term_.send_key(VTERM_KEY_ENTER);
    wait_for(" Main Menu ");
    // The source is echoed with CR LF; after LIST the numbered lines come again, each ending in a
    // blank, CR LF and a further CR.
    EXPECT_EQ(folder_.read("SPEED.LST"), std::string(kBanner) +
                                             "10 INT16 = 5\r\n20 FLT1 = INT16 / 2\r\nLIST\r\n"
                                             "10 INT16 = 5 \r\n\r20 FLT1 = INT16 / 2 \r\n\r"
                                             "run\r\nNO ERRORS FOUND\r\n");
}

TEST_F(VavuvoCheckerItem, TableBMakesINT16ASpellingError) {
    check_program(5, "8610/8710 Series  3");
    wait_for("There were 2 Syntax Errors(s) that were Detected.");
    wait_for("Checking");
    term_.send_key(VTERM_KEY_ENTER);
    wait_for(" Main Menu ");
    const std::string spelling = " *** syntax error 17 - Parsing or spelling error *** \r\n";
    EXPECT_EQ(folder_.read("SPEED.LST"),
              std::string(kBanner) + "10 INT16 = 5\r\n" + spelling + "20 FLT1 = INT16 / 2\r\n" +
                  spelling + "LIST\r\n10 ???? = 5 \r\n\r20 FLT1 = ???? / 2 \r\n\r" +
                  "There were 2 Syntax Errors(s) that were Detected.\r\n");
}

}  // namespace
}  // namespace tolmar::testing

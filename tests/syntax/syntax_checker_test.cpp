// The Main Menu's Syntax Checker from start to end: the hardware it
// refuses, the file picked in the window, the checker it runs, and the
// listing it leaves beside the source.
#include "syntax/screen/syntax_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hardware/hardware.h"
#include "kit/input.h"
#include "platform/keys.h"
#include "support/headless.h"
#include "support/scratch_folder.h"
#include "terminal/screen.h"

namespace tolmar::syntax {
namespace {

using namespace platform;
using testing::Headless;
using testing::ScratchFolder;

TEST(CheckerMode, FollowsTheAvailabilityTable) {
    // The index is the hardware code and -1 means that no checker is available: codes 0 and 3 give
    // the Zemo checker, 2 and 5 the Vavuvo one.
    const int modes[] = {kZemoMode, -1, kVavuvoMode, kZemoMode, -1, kVavuvoMode};
    for (int code = 0; code <= 5; ++code)
        EXPECT_EQ(checker_mode(code), modes[code]) << code;
}

class SyntaxCheckerTest : public ::testing::Test {
  protected:
    Headless h;
    ScratchFolder folder{ScratchFolder::kEmpty};
    SyntaxCheckerTest() { folder.enter(); }
    void select_hardware(int code) {
        folder.write("hard.cfg", ScratchFolder::hardware_config(code, "8120/8140 Series  1"));
        // A failed ASSERT leaves only this helper; the test that called it would go on with the
        // hardware set before.
        ASSERT_TRUE(hardware::read_hardware_config());
    }
    // The result is 1 when the hardware is refused and 0 otherwise, also when the check finds
    // errors or no file is picked.
    int run() {
        const int result = run_syntax_checker();
        EXPECT_EQ(h.keys_left(), 0u);
        return result;
    }
};

TEST_F(SyntaxCheckerTest, CodesOneAndFourAreRefused) {
    folder.write("PROG.TXT", "K\n");
    // These are the two codes for which checker_mode gives -1. The one Enter answers the refusal,
    // and a source is present, so a missing listing shows that nothing was checked.
    for (int code : {1, 4}) {
        select_hardware(code);
        h.check([] {
            EXPECT_TRUE(Headless::shows(" SYNTAX CHECKER ERROR "));
            EXPECT_TRUE(Headless::shows("Syntax checker not available for specified hardware"));
        });
        h.keys({kKeyEnter});
        EXPECT_EQ(run(), 1) << code;
        EXPECT_FALSE(std::filesystem::exists(folder.file("PROG.LST")));
    }
}

TEST_F(SyntaxCheckerTest, AFilePickedInTheWindowIsCheckedAndListedBesideIt) {
    select_hardware(3);
    // The label stands on the first statement, address 0, so J:LOOP is listed as J000 after
    // RESOLVE.
    folder.write("PROG.TXT", ":LOOP C1\nJ:LOOP\n");
    h.check([] {
        EXPECT_EQ(Headless::text(0, 28, 23), "ORVANTEK Syntax Checker");
        EXPECT_TRUE(Headless::shows("Key Definitions:"));
        EXPECT_TRUE(Headless::shows(" ENTER FILENAME "));
        EXPECT_EQ(kit::help_topic(), "SYNTAX");
    });
    h.keys({kKeyEnter});  // the only program in the list
    h.check([] {
        EXPECT_TRUE(Headless::shows(" SYNTAX CHECKER "));
        EXPECT_TRUE(Headless::shows("No Syntax Error(s) were Detected."));
        EXPECT_FALSE(Headless::shows("Key Definitions:"));  // the window was cleared for the check
    });
    h.keys({kKeyEnter});
    EXPECT_EQ(run(), 0);
    // The title must be gone once the checker returns to its caller.
    EXPECT_FALSE(Headless::shows("ORVANTEK Syntax Checker"));
    EXPECT_EQ(folder.read("PROG.LST"),
              "START\r\nZEMO SYNTAX CHECKER ver 1.0\r\n:LOOP C1\r\nJ:LOOP\r\n"
              "RESOLVE\r\nC1\r\nJ000\r\n\r\n\r\nNO ERRORS FOUND\r\n");
}

TEST_F(SyntaxCheckerTest, WithNothingSelectedTheZemoCheckerRunsOnATypedName) {
    // Code 0 still maps to the Zemo checker, unlike the refused codes 1 and 4.
    select_hardware(0);
    folder.write("PROG.TXT", "C2\n");
    h.type("PROG.TXT");
    h.keys({kKeyEnter});
    h.check(
        [] { EXPECT_TRUE(Headless::shows("There were 1 Syntax Errors(s) that were Detected.")); });
    h.keys({kKeyEnter});
    EXPECT_EQ(run(), 0);
    // Seven characters are START with its carriage return and line feed.
    EXPECT_EQ(folder.read("PROG.LST").substr(0, 7), "START\r\n");
}

TEST_F(SyntaxCheckerTest, NoNamePickedChecksNothing) {
    select_hardware(3);
    folder.write("PROG.TXT", "K\n");
    h.keys({kKeyEsc});
    EXPECT_EQ(run(), 0);
    // Enter alone would pick PROG.TXT from the list, so this shows that a name of blanks counts as
    // no name and does not fall back to the listed file.
    h.type("   ");
    h.keys({kKeyEnter});
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file("PROG.LST")));
    EXPECT_FALSE(Headless::shows("ORVANTEK Syntax Checker"));
}

}  // namespace
}  // namespace tolmar::syntax

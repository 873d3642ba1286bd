// The front end on the screen and on real files: the listing name, the
// checking window with the running line number, the closing messages, and
// the files it cannot open.
#include "syntax/front_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/keys.h"
#include "platform/screen.h"
#include "support/headless.h"
#include "support/scratch_folder.h"
#include "syntax/zemo/zemo_checker.h"

namespace tolmar::syntax {
namespace {

using namespace platform;
using testing::Headless;
using testing::ScratchFolder;

// The first screen row that shows the text, or -1.
int row_showing(std::string_view text) {
    for (int row = 0; row < kScreenRows; ++row)
        if (screen_row_text(row).find(text) != std::string::npos) return row;
    return -1;
}

TEST(ListingFileName, CutsTheLastPartOfTheNameAtItsLastDotOrBlank) {
    const struct {
        const char* source;
        const char* listing;
    } cases[] = {
        {"PROG.TXT", "PROG.LST"},
        {"PROG", "PROG.LST"},
        {"PROG ", "PROG.LST"},
        {"PROG.V1.TXT", "PROG.V1.LST"},
        {"MY PROG", "MY.LST"},
        {"MY PROG.TXT", "MY PROG.LST"},
        {"progs.d/PROG", "progs.d/PROG.LST"},
        {"../old/a.zem", "../old/a.LST"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listing_file_name(c.source), c.listing) << c.source;
}

class FrontEndTest : public ::testing::Test {
  protected:
    Headless h;
    ScratchFolder folder{ScratchFolder::kEmpty};
    FrontEndTest() {
        folder.enter();
        set_error_count(0);
    }
    CheckStatus check(const std::string& name) {
        const CheckStatus status = check_file_with(name, zemo::zemo_checker());
        EXPECT_EQ(h.keys_left(), 0u);
        return status;
    }
};

TEST_F(FrontEndTest, ErrorsAreSummedUpOverTheCheckingWindow) {
    folder.write("PROG.TXT", "K\nQ\nC2\nS\nG:X\nM1\nC1 2\nK\n");
    h.check([] {
        EXPECT_EQ(row_showing(" SYNTAX CHECKER ERROR "), 2);
        EXPECT_EQ(row_showing("There were 2 Syntax Errors(s) that were Detected."), 4);
        EXPECT_EQ(Headless::ch(3, 1), 0xC9);  // the checking window, its title under the message
        EXPECT_EQ(Headless::ch(17, 78), 0xBC);
        // The window has scrolled its last lines into view.
        const int total = row_showing("There were 2 Syntax Errors(s) that were Detected.   ");
        EXPECT_GT(total, 6);
        EXPECT_LE(total, 16);
        EXPECT_EQ(Headless::text(total, 2, 5), "There");
        EXPECT_EQ(screen_row_text(total - 1).substr(2, 1), "K");
        const int line_number = row_showing(" Syntax Checking Line Number 8 ");
        EXPECT_EQ(line_number, 18);
        EXPECT_EQ(Headless::attr(18, int(screen_row_text(18).find(" Syntax"))), kAttrReverse);
    });
    h.keys({kKeyEnter});
    EXPECT_EQ(check("PROG.TXT"), CheckStatus::kChecked);
    EXPECT_EQ(error_count(), 2);
    EXPECT_EQ(row_showing("There were"), -1);  // the checking window is closed
}

TEST_F(FrontEndTest, NoErrorsCloseTheCheckingWindowBeforeTheMessage) {
    folder.write("PROG.TXT", "C1\n");
    h.check([] {
        EXPECT_EQ(row_showing(" SYNTAX CHECKER "), 8);
        EXPECT_EQ(row_showing("No Syntax Error(s) were Detected."), 10);
        EXPECT_EQ(row_showing("NO ERRORS FOUND"), -1);
        EXPECT_EQ(row_showing(" Syntax Checking Line Number 1 "), 18);
    });
    h.keys({kKeyEnter});
    EXPECT_EQ(check("PROG.TXT"), CheckStatus::kChecked);
}

TEST_F(FrontEndTest, ALineOfMoreThan999CharactersCountsAsTwoLines) {
    folder.write("PROG.TXT", std::string(1500, 'K') + "\n");
    h.check([] { EXPECT_EQ(row_showing(" Syntax Checking Line Number 2 "), 18); });
    h.keys({kKeyEnter});
    check("PROG.TXT");
    EXPECT_EQ(error_count(), 2);
}

TEST_F(FrontEndTest, AnExistingListingIsReplaced) {
    folder.write("PROG.TXT", "");
    folder.write("PROG.LST", std::string(5000, 'x'));
    h.keys({kKeyEnter});
    check("PROG.TXT");
    EXPECT_EQ(folder.read("PROG.LST"),
              "START\r\nZEMO SYNTAX CHECKER ver 1.0\r\nRESOLVE\r\n\r\n\r\nNO ERRORS FOUND\r\n");
}

TEST_F(FrontEndTest, AMissingSourceIsSaidAndMakesNoListing) {
    h.check([] { EXPECT_EQ(row_showing("Could NOT open Input File."), 10); });
    h.keys({kKeyEnter});
    EXPECT_EQ(check("PROG.TXT"), CheckStatus::kSourceNotOpened);
    EXPECT_FALSE(std::filesystem::exists(folder.file("PROG.LST")));
}

TEST_F(FrontEndTest, AListingThatCannotBeCreatedIsSaid) {
    folder.write("PROG.TXT", "K\n");
    std::filesystem::create_directory(folder.file("PROG.LST"));
    h.check([] {
        EXPECT_EQ(row_showing(" SYNTAX CHECKER ERROR "), 8);
        EXPECT_EQ(row_showing("Could NOT open output (List) File."), 10);
    });
    h.keys({kKeyEnter});
    EXPECT_EQ(check("PROG.TXT"), CheckStatus::kListingNotCreated);
}

TEST_F(FrontEndTest, ASourceIsNeverReplacedByItsOwnListing) {
    folder.write("PROG.LST", "K\n");
    h.check([] { EXPECT_EQ(row_showing("Could NOT open output (List) File."), 10); });
    h.keys({kKeyEnter});
    EXPECT_EQ(check("PROG.LST"), CheckStatus::kListingNotCreated);
    EXPECT_EQ(folder.read("PROG.LST"), "K\n");
}

TEST_F(FrontEndTest, ShownNothingTheCheckWritesOnlyTheListing) {
    folder.write("PROG.TXT", "C2\n");
    set_check_shown(false);
    const CheckStatus status = check("PROG.TXT");  // no key is asked for
    set_check_shown(true);
    EXPECT_EQ(status, CheckStatus::kChecked);
    EXPECT_EQ(error_count(), 1);
    for (int row = 0; row < kScreenRows; ++row)
        EXPECT_EQ(screen_row_text(row), std::string(kScreenCols, ' ')) << row;
    EXPECT_NE(folder.read("PROG.LST").find("There were 1 Syntax"), std::string::npos);
}

TEST(ErrorCount, StaysAtItsLargestValue) {
    set_error_count(32766);
    count_error();
    count_error();
    EXPECT_EQ(error_count(), 32767);
    set_error_count(0);
}

}  // namespace
}  // namespace tolmar::syntax

// The Syntax Checker's screen side: the checking window with the running
// line number, the closing messages, and the files it cannot open, shown
// over a real check of real files.
#include "syntax/screen/syntax_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/keys.h"
#include "support/child_process.h"
#include "support/headless.h"
#include "support/scratch_folder.h"
#include "terminal/screen.h"

namespace tolmar::syntax {
namespace {

using namespace platform;
using testing::Headless;
using testing::ScratchFolder;

// The first screen row that shows the text, or -1.
int row_showing(std::string_view text) {
    // Rows are searched from the top down, so text shown both in a message and in the window under
    // it gives the row nearer the top.
    for (int row = 0; row < kScreenRows; ++row)
        if (screen_row_text(row).find(text) != std::string::npos) return row;
    return -1;
}

// Checks and keys are queued first and consumed while the checker runs: a check queued before an
// Enter sees the message which that Enter then closes. A test therefore queues one pair for each
// message it expects, in the order they appear.
class SyntaxScreenTest : public ::testing::Test {
  protected:
    Headless h;
    ScratchFolder folder{ScratchFolder::kEmpty};
    // Entering the scratch folder first lets the tests pass bare names such as PROG.TXT and find
    // PROG.LST beside them.
    SyntaxScreenTest() { folder.enter(); }
    CheckResult check(const std::string& name, int mode = kZemoMode,
                      uintmax_t listing_limit = kListingLimit) {
        const CheckResult result =
            check_file_shown(name, mode, basic::KeywordTable::kB, listing_limit).result;
        // A key left over means that fewer messages waited for an answer than the test queued keys
        // for.
        EXPECT_EQ(h.keys_left(), 0u);
        return result;
    }
};

TEST_F(SyntaxScreenTest, ErrorsAreSummedUpOverTheCheckingWindow) {
    folder.write("PROG.TXT", "K\nQ\nC2\nS\nG:X\nM1\nC1 2\nK\n");
    h.check([] {
        // With errors the message sits at rows 2 and 4, over the top of the still open checking
        // window; the other closing messages use rows 8 and 10.
        EXPECT_EQ(row_showing(" SYNTAX CHECKER ERROR "), 2);
        EXPECT_EQ(row_showing("There were 2 Syntax Errors(s) that were Detected."), 4);
        EXPECT_EQ(Headless::ch(3, 1), 0xC9);  // the checking window, its title under the message
        EXPECT_EQ(Headless::ch(17, 78), 0xBC);
        // The window has scrolled its last lines into view.
        const int total = row_showing("There were 2 Syntax Errors(s) that were Detected.   ");
        // The three blanks at the end of the searched text tell the two totals apart: without them
        // the search stops at the message in row 4, with them it goes on to the listing's own last
        // line inside the window.
        EXPECT_GT(total, 6);
        EXPECT_LE(total, 16);
        EXPECT_EQ(Headless::text(total, 2, 5), "There");
        // The listing ends with the program's last K and then the total, so the K must stand in
        // the row directly above.
        EXPECT_EQ(screen_row_text(total - 1).substr(2, 1), "K");
        const int line_number = row_showing(" Syntax Checking Line Number 8 ");
        EXPECT_EQ(line_number, 18);
        // The position found in the row's text serves as the screen column, so the attribute is
        // read at the blank that begins the label.
        EXPECT_EQ(Headless::attr(18, int(screen_row_text(18).find(" Syntax"))), kAttrReverse);
    });
    h.keys({kKeyEnter});
    const CheckResult result = check("PROG.TXT");
    EXPECT_EQ(result.status, CheckStatus::kChecked);
    EXPECT_EQ(result.errors, 2);
    EXPECT_EQ(row_showing("There were"), -1);  // the checking window is closed
}

TEST_F(SyntaxScreenTest, NoErrorsCloseTheCheckingWindowBeforeTheMessage) {
    folder.write("PROG.TXT", "C1\n");
    h.check([] {
        EXPECT_EQ(row_showing(" SYNTAX CHECKER "), 8);
        EXPECT_EQ(row_showing("No Syntax Error(s) were Detected."), 10);
        // This is the listing's closing line; it would still be in view if the checking window
        // were open.
        EXPECT_EQ(row_showing("NO ERRORS FOUND"), -1);
        EXPECT_EQ(row_showing(" Syntax Checking Line Number 1 "), 18);
    });
    h.keys({kKeyEnter});
    EXPECT_EQ(check("PROG.TXT").status, CheckStatus::kChecked);
}

TEST_F(SyntaxScreenTest, ALineOfMoreThan999CharactersCountsAsTwoLines) {
    folder.write("PROG.TXT", std::string(1500, 'K') + "\n");
    // The 1500 characters are checked as pieces of 999 and 501, and each piece advances the line
    // number.
    h.check([] { EXPECT_EQ(row_showing(" Syntax Checking Line Number 2 "), 18); });
    h.keys({kKeyEnter});
    EXPECT_EQ(check("PROG.TXT").errors, 2);
}

TEST_F(SyntaxScreenTest, AMissingSourceIsSaidAndMakesNoListing) {
    h.check([] { EXPECT_EQ(row_showing("Could NOT open Input File."), 10); });
    h.keys({kKeyEnter});
    EXPECT_EQ(check("PROG.TXT").status, CheckStatus::kSourceNotOpened);
    EXPECT_FALSE(std::filesystem::exists(folder.file("PROG.LST")));
}

TEST_F(SyntaxScreenTest, AListingThatCannotBeCreatedIsSaid) {
    folder.write("PROG.TXT", "K\n");
    // A directory that already has the listing's name makes creating the listing fail, whatever
    // rights the user has.
    std::filesystem::create_directory(folder.file("PROG.LST"));
    h.check([] {
        EXPECT_EQ(row_showing(" SYNTAX CHECKER ERROR "), 8);
        EXPECT_EQ(row_showing("Could NOT open output (List) File."), 10);
    });
    h.keys({kKeyEnter});
    EXPECT_EQ(check("PROG.TXT").status, CheckStatus::kListingNotCreated);
}

TEST_F(SyntaxScreenTest, ASourceIsNeverReplacedByItsOwnListing) {
    // The listing name replaces what follows the last dot, so PROG.LST would be its own listing.
    folder.write("PROG.LST", "K\n");
    h.check([] { EXPECT_EQ(row_showing("Could NOT open output (List) File."), 10); });
    h.keys({kKeyEnter});
    EXPECT_EQ(check("PROG.LST").status, CheckStatus::kListingNotCreated);
    EXPECT_EQ(folder.read("PROG.LST"), "K\n");
}

// The disk is full where the listing goes: a file size limit in a child
// stands in for it, and the child hands back the rows it saw.
TEST_F(SyntaxScreenTest, AListingThatCannotBeWrittenIsSaidAfterTheSummary) {
    folder.write("PROG.TXT", "C1\n");
    const std::optional<std::string> seen = testing::in_child(
        [this] {
            // Expectations that fail in the child do not reach the parent's test result, so the
            // rows are gathered as text and compared there.
            std::string rows;
            const auto row_of = [&rows](const char* text) {
                rows += std::string(text) + " " + std::to_string(row_showing(text)) + "\n";
            };
            h.check([&] { row_of("No Syntax Error(s) were Detected."); });
            h.keys({kKeyEnter});
            h.check([&] {
                row_of(" SYNTAX CHECKER ERROR ");
                row_of("Could NOT write output (List) File.");
            });
            // Two Enters are needed here: the first closes the summary of the check, the second
            // the message about the listing.
            h.keys({kKeyEnter});
            const CheckStatus status = check("PROG.TXT").status;
            return rows + "status " + std::to_string(int(status)) + ", keys left " +
                   std::to_string(h.keys_left());
        },
        16);
    // Each line is the text, a blank and its row; the title ends in a blank of its own, which
    // gives the two blanks before the 8.
    EXPECT_EQ(seen,
              "No Syntax Error(s) were Detected. 10\n"
              " SYNTAX CHECKER ERROR  8\n"
              "Could NOT write output (List) File. 10\n"
              "status " +
                  std::to_string(int(CheckStatus::kListingNotWritten)) + ", keys left 0");
}

TEST_F(SyntaxScreenTest, AListingThatGrowsTooLargeIsAnErrorOverTheCheckingWindow) {
    // Each LIST lists both stored lines again, about 20 characters, so 200 of them go far past the
    // limit of 1000 passed below.
    std::string source = "10 PRINT 1\n20 PRINT 2\n";
    for (int i = 0; i < 200; ++i)
        source += "LIST\n";
    folder.write("PROG.BAS", source);
    h.check([] {
        EXPECT_EQ(row_showing(" SYNTAX CHECKER ERROR "), 2);
        // The message names 64 MiB although this check runs with a limit of 1000: its wording does
        // not follow the limit passed in.
        EXPECT_EQ(row_showing("Output (List) File became too large (64 MiB); checking stopped."),
                  4);
        EXPECT_EQ(Headless::ch(3, 1), 0xC9);  // the checking window stays in view under it
        EXPECT_EQ(row_showing("No Syntax Error(s)"), -1);
        EXPECT_EQ(row_showing("NO ERRORS FOUND"), -1);
    });
    h.keys({kKeyEnter});
    EXPECT_EQ(check("PROG.BAS", kVavuvoMode, 1000).status, CheckStatus::kListingTooLarge);
    EXPECT_NE(Headless::ch(3, 1), 0xC9);  // the checking window closed after the message
    // The listing is kept, cut at exactly the limit, not dropped.
    EXPECT_EQ(folder.read("PROG.LST").size(), 1000u);
}

}  // namespace
}  // namespace tolmar::syntax

// The checking core's front end on real files: the listing name, the
// listing it writes, what it tells a caller while it checks, the files it
// cannot open, and the error count of a check.
#include "syntax/front_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <vector>

#include "support/scratch_folder.h"
#include "syntax/zemo/zemo_checker.h"

namespace tolmar::syntax {
namespace {

using testing::ScratchFolder;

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
    ScratchFolder folder{ScratchFolder::kEmpty};
    zemo::ZemoCheck check;
    FrontEndTest() { folder.enter(); }
};

TEST_F(FrontEndTest, ErrorsEndTheListingWithTheirTotalAndAreReturned) {
    folder.write("PROG.TXT", "K\nQ\nC2\nS\nG:X\nM1\nC1 2\nK\n");
    const CheckResult result = check_file_with("PROG.TXT", check);
    EXPECT_EQ(result.status, CheckStatus::kChecked);
    EXPECT_EQ(result.errors, 2);
    const std::string listing = folder.read("PROG.LST");
    EXPECT_TRUE(listing.ends_with("K\r\nThere were 2 Syntax Errors(s) that were Detected.\r\n"))
        << listing;
}

TEST_F(FrontEndTest, TheCallerIsToldTheStartTheListedBytesAndEachLineNumber) {
    folder.write("PROG.TXT", "C1\n" + std::string(1500, 'K') + "\n");
    std::vector<std::string> told;
    std::string listed;
    CheckProgress progress;
    progress.started = [&] { told.push_back("started"); };
    progress.listed = [&](std::string_view bytes) {
        if (told.empty()) told.push_back("listed before the start");
        listed += bytes;
    };
    progress.line_checked = [&](uint16_t line) { told.push_back(std::to_string(line)); };
    EXPECT_EQ(check_file_with("PROG.TXT", check, progress).errors, 2);
    // A line of more than 999 characters is checked in two pieces.
    EXPECT_EQ(told, (std::vector<std::string>{"started", "1", "2", "3"}));
    EXPECT_EQ(listed, folder.read("PROG.LST"));
}

TEST_F(FrontEndTest, AnExistingListingIsReplaced) {
    folder.write("PROG.TXT", "");
    folder.write("PROG.LST", std::string(5000, 'x'));
    EXPECT_EQ(check_file_with("PROG.TXT", check).status, CheckStatus::kChecked);
    EXPECT_EQ(folder.read("PROG.LST"),
              "START\r\nZEMO SYNTAX CHECKER ver 1.0\r\nRESOLVE\r\n\r\n\r\nNO ERRORS FOUND\r\n");
}

TEST_F(FrontEndTest, FilesThatCannotBeOpenedAreReturnedBeforeTheCheckStarts) {
    bool started = false;
    CheckProgress progress;
    progress.started = [&] { started = true; };
    EXPECT_EQ(check_file_with("PROG.TXT", check, progress).status, CheckStatus::kSourceNotOpened);
    EXPECT_FALSE(std::filesystem::exists(folder.file("PROG.LST")));

    folder.write("PROG.TXT", "K\n");
    std::filesystem::create_directory(folder.file("PROG.LST"));
    EXPECT_EQ(check_file_with("PROG.TXT", check, progress).status, CheckStatus::kListingNotCreated);
    EXPECT_FALSE(started);
}

TEST_F(FrontEndTest, ASourceIsNeverReplacedByItsOwnListing) {
    folder.write("PROG.LST", "K\n");
    EXPECT_EQ(check_file_with("PROG.LST", check).status, CheckStatus::kListingNotCreated);
    EXPECT_EQ(folder.read("PROG.LST"), "K\n");
}

TEST_F(FrontEndTest, AListingThatCannotBeWrittenIsReturned) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::filesystem::create_symlink("/dev/full", folder.file("PROG.LST"));
    folder.write("PROG.TXT", "C1\n");
    const CheckResult result = check_file_with("PROG.TXT", check);
    EXPECT_EQ(result.status, CheckStatus::kListingNotWritten);
    EXPECT_EQ(result.errors, 0);
}

TEST(ErrorCount, StaysAtItsLargestValue) {
    zemo::ZemoCheck check;
    check.set_error_count(32766);
    check.count_error();
    check.count_error();
    EXPECT_EQ(check.error_count(), 32767);
}

}  // namespace
}  // namespace tolmar::syntax

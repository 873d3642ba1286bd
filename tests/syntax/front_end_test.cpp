// The checking core's front end on real files: the listing name, the
// listing it writes, what it tells a caller while it checks, the files it
// cannot open, and the error count of a check.
#include "syntax/front_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scratch_folder.h"
#include "syntax/basic/basic_checker.h"
#include "syntax/zemo/zemo_checker.h"

namespace tolmar::syntax {
namespace {

using testing::ScratchFolder;

// Only the part after the last slash is searched, so the dot in "progs.d" does not count. The cut
// is at whichever of dot and blank comes last: "MY PROG.TXT" loses ".TXT", but "MY PROG" loses
// "PROG". With neither, the extension is simply added.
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

// Each test gets an empty folder of its own and a ZEMO check that has not been used.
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
    // With errors the total follows the last source line at once; the RESOLVE part that a clean
    // check lists does not appear between them.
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
        // Bytes that arrive before the start leave a mark in the list of calls, which then fails
        // the comparison below.
        if (told.empty()) told.push_back("listed before the start");
        listed += bytes;
    };
    progress.line_checked = [&](uint16_t line) { told.push_back(std::to_string(line)); };
    // Both errors come from the long line, as "C1" is clean. Its two pieces take the line numbers
    // 2 and 3.
    EXPECT_EQ(check_file_with("PROG.TXT", check, progress).errors, 2);
    // A line of more than 999 characters is checked in two pieces.
    EXPECT_EQ(told, (std::vector<std::string>{"started", "1", "2", "3"}));
    EXPECT_EQ(listed, folder.read("PROG.LST"));
}

// The listing being written: the one temporary beside the old listing.
std::string growing_listing(const ScratchFolder& folder) {
    // Stays empty when there is no temporary, which is how the test below sees that it is gone
    // once the check has ended.
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.path().filename().string().starts_with(".PROG.LST.")) {
            EXPECT_TRUE(found.empty()) << "a second temporary";
            found = folder.read(entry.path().filename().string());
        }
    return found;
}

TEST_F(FrontEndTest, TheListingReachesTheDiskInBlocksAndReplacesTheOldOneAtTheEnd) {
    // Some 300 KB of listing (one error: the image is full). The temporary
    // grows a block at a time; the old listing stays until the end.
    std::string source;
    for (int line = 0; line < 20000; ++line)
        source += "W " + std::to_string(1 + line % 60000) + "\n";
    folder.write("PROG.TXT", source);
    folder.write("PROG.LST", "the last check's listing");
    std::string listed;
    size_t largest_lag = 0;  // listed bytes not yet in the temporary
    bool grew = false;
    CheckProgress progress;
    progress.listed = [&](std::string_view bytes) { listed += bytes; };
    progress.line_checked = [&](uint16_t line) {
        if (line % 500 != 0) return;
        const std::string growing = growing_listing(folder);
        EXPECT_EQ(growing, listed.substr(0, growing.size())) << "after line " << line;
        largest_lag = std::max(largest_lag, listed.size() - growing.size());
        grew = grew || !growing.empty();
        EXPECT_EQ(folder.read("PROG.LST"), "the last check's listing");
    };
    EXPECT_EQ(check_file_with("PROG.TXT", check, progress).status, CheckStatus::kChecked);
    EXPECT_TRUE(grew);
    EXPECT_LE(largest_lag, 2 * kListingBlock);
    EXPECT_EQ(folder.read("PROG.LST"), listed);
    EXPECT_EQ(growing_listing(folder), "");
    EXPECT_TRUE(listed.ends_with("There were 1 Syntax Errors(s) that were Detected.\r\n"));
}

// Runs the same source twice, first without the small limit to learn the listing's size after each
// line, then with it. The first run thus tells where the second has to stop.
TEST_F(FrontEndTest, AListingThatGrowsPastItsLimitEndsTheCheckThere) {
    // Every LIST lists the stored lines again.
    std::string source;
    // 20 stored lines, some 470 bytes together, so 100 LIST commands go well past twice the limit
    // of 20000.
    for (int line = 10; line <= 200; line += 10)
        source += std::to_string(line) + " PRINT \"line\" ; INT1\n";
    for (int i = 0; i < 100; ++i)
        source += "LIST\n";
    // The one error stands on the last line, so a check that ran on past the limit would return a
    // count of 1.
    source += "PRINT 1 / 0\n";
    folder.write("PROG.BAS", source);
    basic::BasicCheck unbounded(basic::KeywordTable::kA);
    // The leading 0 makes the index equal the line number: entry n is the size after line n.
    std::vector<size_t> listed_after{0};  // the listing's size after each line
    size_t size = 0;
    CheckProgress sizes;
    sizes.listed = [&](std::string_view bytes) { size += bytes.size(); };
    sizes.line_checked = [&](uint16_t) { listed_after.push_back(size); };
    ASSERT_EQ(check_file_with("PROG.BAS", unbounded, sizes).status, CheckStatus::kChecked);
    // Read now, because the second check replaces PROG.LST.
    const std::string whole = folder.read("PROG.LST");

    constexpr size_t kLimit = 20000;
    ASSERT_GT(whole.size(), 2 * kLimit);
    // Strictly greater: a line that brings the listing to exactly 20000 bytes does not count as
    // passing the limit.
    const auto reaching = std::ranges::find_if(listed_after, [](size_t n) { return n > kLimit; });
    // A new check, so that no stored program line can carry over from the first run.
    basic::BasicCheck bounded(basic::KeywordTable::kA);
    std::string listed;
    uint16_t last_line = 0;
    CheckProgress progress;
    progress.listed = [&](std::string_view bytes) { listed += bytes; };
    progress.line_checked = [&](uint16_t line) { last_line = line; };
    const CheckResult result = check_file_with("PROG.BAS", bounded, progress, kLimit);
    EXPECT_EQ(result.status, CheckStatus::kListingTooLarge);
    EXPECT_EQ(result.errors, 0);  // the division by zero was never reached
    // The listing is cut at the limit itself, in the middle of a line if need be, and the cut
    // listing still takes the place of the old one.
    EXPECT_EQ(folder.read("PROG.LST"), whole.substr(0, kLimit));
    // The caller is given only the bytes that were kept, not the rest of the line that went too
    // far.
    EXPECT_EQ(listed, whole.substr(0, kLimit));
    // The check ended with the line that took the listing past its limit.
    EXPECT_EQ(last_line, reaching - listed_after.begin());
    // The wording is fixed: it names 64 MiB although this check was given 20000 bytes.
    EXPECT_EQ(check_status_text(result.status),
              "Output (List) File became too large (64 MiB); checking stopped.");
}

TEST_F(FrontEndTest, AnExistingListingIsReplaced) {
    folder.write("PROG.TXT", "");
    // Longer than the new listing, so any old bytes left behind would show at its end.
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
    const CheckResult result = check_file_with("PROG.TXT", check, progress);
    EXPECT_EQ(result.status, CheckStatus::kListingNotCreated);
    EXPECT_EQ(result.reason, "Is a directory");
    EXPECT_FALSE(started);
}

// The listing name of PROG.LST is PROG.LST itself, so the check has to be refused before anything
// is written.
TEST_F(FrontEndTest, ASourceIsNeverReplacedByItsOwnListing) {
    folder.write("PROG.LST", "K\n");
    EXPECT_EQ(check_file_with("PROG.LST", check).status, CheckStatus::kListingNotCreated);
    EXPECT_EQ(folder.read("PROG.LST"), "K\n");
}

// A listing that finds no room (a file size limit in a child stands in for
// the full disk) is returned with the system's reason; the old listing
// stays as it was.
TEST_F(FrontEndTest, AListingThatCannotBeWrittenIsReturned) {
    folder.write("PROG.LST", "old");
    folder.write("PROG.TXT", "C1\n");
    const std::optional<std::string> seen = testing::in_child(
        [this] {
            const CheckResult result = check_file_with("PROG.TXT", check);
            return std::to_string(int(result.status)) + " " + std::to_string(result.errors) + " " +
                   result.reason;
        },
        16);
    EXPECT_EQ(seen, std::to_string(int(CheckStatus::kListingNotWritten)) + " 0 File too large");
    EXPECT_EQ(folder.read("PROG.LST"), "old");
}

TEST(ErrorCount, StaysAtItsLargestValue) {
    zemo::ZemoCheck check;
    check.set_error_count(32766);
    check.count_error();
    // The first call reaches 32767 and the second must leave it there.
    check.count_error();
    EXPECT_EQ(check.error_count(), 32767);
}

}  // namespace
}  // namespace tolmar::syntax

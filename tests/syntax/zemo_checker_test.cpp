// The ZEMO checker on real files through the front end: the message of each
// kind of line, the program image it builds, labels and RESOLVE, the limits
// of the line buffer and of the image, and whole listings byte for byte.
#include "syntax/zemo/zemo_checker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "support/scratch_folder.h"
#include "syntax/front_end.h"
#include "syntax/zemo/program_image.h"

namespace tolmar::zemo {
namespace {

using syntax::CheckStatus;
using testing::ScratchFolder;

// Feeds short ZEMO sources through the front end and compares what comes out: the listing text,
// the error count and the program image. A test hands its source to listing_of, which stores it as
// PROG.TXT, runs a new ZemoCheck over it and returns the listing; the check object stays in the
// fixture, so its count and image are read after that call. Expected messages are given as
// positions in kMessages, with kNone for a correct line, so a message inserted in the middle
// shifts the numbers the tests use. The last tests compare the listing as stored, with its
// carriage returns.
constexpr int kNone = -1;

// The messages by number, word for word.
const char* const kMessages[] = {
    "invalid input; label or program command expected",
    "invalid label; expecting alphanumeric after delimiter",
    "invalid label or, expecting valid command after label",
    "invalid operand; digit '1' expected",
    "invalid operand; expecting digit",
    "EOL encountered; expecting operand",
    "invalid input; no operand required",
    "invalid input; expecting EOL character",
    "invalid input; expecting valid number or label",
    "illegal for this command to have a label reference",
    "invalid operand; +,- character not allowed after +,- command",
    "invalid number; input number is out of range",
    "invalid operand; reference to nonexistent label",
    "invalid label; duplicate label name exists",
    "invalid program; program image is full (1000 characters)",
    "invalid label; label address is above 999",
    "invalid label; label table is full (500 labels)",
};

std::string without_cr(std::string bytes) {
    std::erase(bytes, '\r');
    return bytes;
}

// What the listing shows after a faulty source line.
std::string listed_message(int message) {
    // Message 7 is set off by one more line feed. After "C1 2\n" that gives a blank line before
    // the message; after a last line stored without its line feed, the same character ends that
    // line instead.
    return std::string(message == 7 ? "\n" : "") + kMessages[message] + "\n";
}

std::string repeated(std::string_view line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

class ZemoTest : public ::testing::Test {
  protected:
    ScratchFolder folder{ScratchFolder::kEmpty};
    // Null until listing_of has run, and replaced by the next call, so a test that checks two
    // programs must read the first result before the second call.
    std::unique_ptr<ZemoCheck> checked;  // the check last run
    ZemoTest() { folder.enter(); }

    // Checks the program as PROG.TXT in a check of its own; returns its
    // listing as read back in text mode.
    std::string listing_of(std::string_view program) {
        folder.write("PROG.TXT", program);
        checked = std::make_unique<ZemoCheck>();
        // kChecked is expected for faulty programs too: the status tells that the check ran, while
        // error_count tells what it found. It is an EXPECT because the ASSERT macros return
        // without a value and do not compile in a function that returns a string.
        EXPECT_EQ(syntax::check_file_with("PROG.TXT", *checked).status, CheckStatus::kChecked);
        return without_cr(folder.read("PROG.LST"));
    }
};

// Runs one source line per check, so an error count of 1 belongs to that line alone. The rows pin
// which fault is reported: "H5 X" lacks the digit 1 (3), "H5 -X" has a sign without a digit (4),
// and "H5 -1" reads as a number but is out of range (11).
TEST_F(ZemoTest, EachLineGivesItsMessageOrItsImage) {
    const struct {
        const char* line;
        int message;
        const char* image;  // for a correct line
    } cases[] = {
        // commands, their ranges and the blanks, tabs and small letters
        {"C1", kNone, "C1\n"},
        {"C 1", kNone, "C1\n"},
        {"c1", kNone, "C1\n"},
        {"C1\t\r", kNone, "C1\n"},
        {"C2", 11, ""},
        {"C -1", 11, ""},
        {"CF", 0, ""},
        {"F13", 11, ""},
        {"F2003", kNone, "F2003\n"},
        {"M", 5, ""},
        {"M254", kNone, "M254\n"},
        {"M255", 11, ""},
        {"O-32767", kNone, "O-32767\n"},
        {"O32768", 11, ""},
        {"R-10001", 11, ""},
        {"R10000", kNone, "R10000\n"},
        {"V14", kNone, "V14\n"},
        {"V10001", 11, ""},
        {"W0", 11, ""},
        {"W65535", kNone, "W65535\n"},
        {"W4294967297", 11, ""},  // too large for 32 bits, not wrapped round to 1
        {"Y32", 11, ""},
        {"Z -32767", kNone, "Z-32767\n"},
        {"@-32768", 11, ""},
        {"@+5", kNone, "@+5\n"},
        {"\\255", kNone, "\\255\n"},
        {"\\0", 11, ""},
        {"^1 255", kNone, "^1 255\n"},
        {"^1 0", 11, ""},
        {"^0", 11, ""},
        // no operand, optional operand
        {"K", kNone, "K\n"},
        {"K5", 6, ""},
        {"S", kNone, "S\n"},
        {"S :A", 6, ""},
        {"Q", kNone, "Q\n"},
        {"Q1", kNone, "Q1\n"},
        {"Q 0", kNone, "Q0\n"},
        {"Q2", 11, ""},
        {"Q -1", 11, ""},
        {"Q1 1", 7, ""},
        {"Q:A", 9, ""},
        // the plus and minus commands
        {"+5", kNone, "+5\n"},
        {"- 65535", kNone, "-65535\n"},
        {"+65536", 11, ""},
        {"++5", 10, ""},
        {"+-5", 10, ""},
        {"+", 5, ""},
        // second operands
        {"H5 -1", 11, ""},
        {"H5 +1", kNone, "H5 +1\n"},
        {"H5 1", kNone, "H5 1\n"},
        {"H0", 11, ""},
        {"H5 X", 3, ""},
        {"H5 -X", 4, ""},
        {"G5 1", kNone, "G5 1\n"},
        {"G5 2", 11, ""},
        {"G5 K", 3, ""},
        {"G256", 11, ""},
        {"J5 255", kNone, "J5 255\n"},
        {"J5 256", 11, ""},
        {"J5 K", 4, ""},
        {"U3", 5, ""},
        {"U3 10", 11, ""},
        {"U3 9", kNone, "U3 9\n"},
        {"U3 X", 4, ""},
        // operands that are no number
        {"C X", 8, ""},
        {"C #", 8, ""},
        {"C K", 8, ""},
        {"C START", 8, ""},
        {"C -", 4, ""},
        {"C :A", 9, ""},
        {"G:", 1, ""},
        // what follows a statement
        {"C1 2", 7, ""},
        {"K ;", 6, ""},
        // lines that are no statement
        {"", kNone, ""},
        {"5", 0, ""},
        {"X", 0, ""},
        {"#", 0, ""},
        {":", 1, ""},
        {": C1", 1, ""},
        {":A", 2, ""},
        {":A 5", 2, ""},
        {":A C1", kNone, "C1\n"},
        {":a_1 +2", kNone, "+2\n"},
    };
    for (const auto& c : cases) {
        const std::string line = std::string(c.line) + "\n";
        const std::string listing = listing_of(line);
        if (c.message == kNone) {
            EXPECT_EQ(checked->error_count(), 0) << c.line << "\n" << listing;
            EXPECT_EQ(zemo_image_text(checked->image), c.image) << c.line;
        } else {
            EXPECT_EQ(checked->error_count(), 1) << c.line << "\n" << listing;
            EXPECT_NE(listing.find(line + listed_message(c.message)), std::string::npos)
                << c.line << "\n"
                << listing;
        }
    }
}

// An address is not a position in the image text. In the third program C1 takes one address, so B
// is 001, and G with its label takes two, so C is 003, although K stands at character 8 of the
// image. In the second, J:END and K together take four, which puts END at 004; that reference
// comes before its label, so it can be filled in only after the label has been met.
TEST_F(ZemoTest, LabelsResolveToTheAddressOfTheirCommand) {
    const struct {
        const char* program;
        const char* image;
    } cases[] = {
        {":LOOP C1\nJ:LOOP\n", "C1\nJ000\n"},
        {"J:END\nK\n:END S\n", "J004\nK\nS\n"},
        {":A C1\n:B G:A\n:C K\nJ:C 7\nU:B 9\n", "C1\nG000\nK\nJ003 7\nU001 9\n"},
        {":loop K\nJ:LOOP\n", "K\nJ000\n"},
        // names are kept whole: these differ only after their seventh character
        {":ABCDEFGH1 C1\n:ABCDEFGH2 C0\nJ:ABCDEFGH2\nJ:ABCDEFGH1\n", "C1\nC0\nJ001\nJ000\n"},
    };
    for (const auto& c : cases) {
        const std::string listing = listing_of(c.program);
        EXPECT_EQ(checked->error_count(), 0) << listing;
        EXPECT_EQ(zemo_image_text(checked->image), c.image) << c.program;
        EXPECT_TRUE(zemo_image_valid(checked->image)) << c.program;
    }
}

TEST_F(ZemoTest, ADuplicateLabelIsReportedOnItsSecondDefinition) {
    EXPECT_EQ(listing_of(":A C1\n:A C1\nJ:A\n"),
              "START\nZEMO SYNTAX CHECKER ver 1.0\n:A C1\n:A C1\n" + listed_message(13) +
                  "J:A\nThere were 1 Syntax Errors(s) that were Detected.\n");
}

// The source lines are correct in themselves, so RESOLVE runs and finds the faults. X is missing
// twice and counts twice, which makes three with Y. An unresolved address stays as three blanks in
// the image: "J:Y 3" becomes J, three blanks, then the blank and the 3 of its second operand.
TEST_F(ZemoTest, EveryUnresolvedReferenceIsReportedAtResolve) {
    EXPECT_EQ(listing_of("G:X\nJ:Y 3\nJ:X\n"),
              "START\nZEMO SYNTAX CHECKER ver 1.0\nG:X\nJ:Y 3\nJ:X\nRESOLVE\n" +
                  listed_message(12) + listed_message(12) + listed_message(12) +
                  "G   \nJ    3\nJ   \n\nThere were 3 Syntax Errors(s) that were Detected.\n");
    EXPECT_FALSE(zemo_image_valid(checked->image));

    listing_of(":X K\nG:X\nJ:Y\n");
    EXPECT_EQ(checked->error_count(), 1);
    EXPECT_EQ(zemo_image_text(checked->image), "K\nG000\nJ   \n");
}

TEST_F(ZemoTest, AStartLineStartsTheCheckAfresh) {
    const std::string listing = listing_of("C2\nSTART\n:A K\nJ:A\n");
    EXPECT_EQ(checked->error_count(), 0) << listing;
    EXPECT_EQ(zemo_image_text(checked->image), "K\nJ000\n");
}

// RESOLVE runs twice here, for the source line and at the end of the file. The second pass must
// leave the image as the first made it, not add to it or move the addresses.
TEST_F(ZemoTest, AResolveLineAndTheClosingResolveGiveTheSameImage) {
    EXPECT_EQ(listing_of(":A K\nJ:A\nRESOLVE\n"),
              "START\nZEMO SYNTAX CHECKER ver 1.0\n:A K\nJ:A\nRESOLVE\nK\nJ000\n\n"
              "RESOLVE\nK\nJ000\n\n\nNO ERRORS FOUND\n");
    EXPECT_EQ(zemo_image_text(checked->image), "K\nJ000\n");
    EXPECT_TRUE(zemo_image_valid(checked->image));
}

TEST_F(ZemoTest, ALineIsCheckedAsFarAsTheLineBufferHoldsIt) {
    // The buffer holds 80 characters, the line feed among them.
    const std::string blanks(100, ' ');
    // The limit holds for a line, not for the file: in the last row K has its own line, and ":A"
    // with 78 letters makes 80 characters, which fills the buffer and leaves no room for the end
    // of the line.
    const struct {
        std::string text;  // the whole source, as stored
        int message;
    } cases[] = {
        {"C1" + std::string(77, ' ') + "\n", kNone},  // 79 characters and the line feed fit
        {"C1" + std::string(78, ' ') + "\n", 7},      // 80: no room for the line feed
        {"M" + std::string(78, ' ') + "\n", 5},
        {"M" + std::string(79, ' ') + "\n", 7},
        {"C" + blanks + "1\n", 7},
        {":" + std::string(90, 'A') + " K\n", 7},
        {"C5" + blanks + "\n", 11},  // an error within the buffer comes first
        {"K" + blanks + "X\n", 7},
        // a last line without its line feed
        {"M" + std::string(78, ' '), 8},  // the end of the text is an invalid character
        {"M" + std::string(79, ' '), 7},  // 80 characters fill the buffer
        {"K\n:A" + std::string(78, 'B'), 7},
    };
    for (const auto& c : cases) {
        const std::string listing = listing_of(c.text);
        if (c.message == kNone) {
            EXPECT_EQ(checked->error_count(), 0) << listing;
            EXPECT_EQ(zemo_image_text(checked->image), "C1\n");
        } else {
            EXPECT_EQ(checked->error_count(), 1) << c.text.size() << "\n" << listing;
            // The text is looked up as stored, so characters past the buffer must be echoed too.
            // Message 8 has no line feed of its own in front, so after a text without one it
            // continues on the same line.
            EXPECT_NE(listing.find(c.text + listed_message(c.message)), std::string::npos)
                << c.text.size() << "\n"
                << listing;
        }
    }
}

TEST_F(ZemoTest, TheLastLineWithoutItsLineFeedIsReported) {
    EXPECT_EQ(listing_of("K\nC1"), "START\nZEMO SYNTAX CHECKER ver 1.0\nK\nC1" + listed_message(7) +
                                       "There were 1 Syntax Errors(s) that were Detected.\n");
    listing_of("C");
    EXPECT_EQ(checked->error_count(), 1);
}

TEST_F(ZemoTest, TheImageHoldsAProgramOf999Characters) {
    listing_of(repeated("O1\n", 333));  // 999 characters, the NUL is the 1000th
    EXPECT_EQ(checked->error_count(), 0);
    EXPECT_EQ(zemo_image_text(checked->image), repeated("O1\n", 333));
    EXPECT_TRUE(zemo_image_valid(checked->image));
}

TEST_F(ZemoTest, AProgramThatOutgrowsTheImageIsReportedOnceAndStillChecked) {
    const std::string listing = listing_of(repeated("O1\n", 333) + "K\nK\nC2\n");
    // The first K finds the image full at 999 characters and reports it; the second K stays quiet,
    // and C2 still gets its range error, which makes two.
    EXPECT_EQ(checked->error_count(), 2) << listing;
    EXPECT_NE(listing.find("O1\nK\n" + listed_message(14) + "K\nC2\n" + listed_message(11)),
              std::string::npos);
    EXPECT_EQ(zemo_image_text(checked->image).substr(0, 999), repeated("O1\n", 333));
    EXPECT_FALSE(zemo_image_valid(checked->image));
}

TEST_F(ZemoTest, ALabelAddressAbove999IsReported) {
    // Each faulty line takes three addresses but one image character.
    const std::string listing = listing_of(repeated("O\n", 334) + ":A K\n");
    // The 334 lines lack their operand, one error each, and take 334 * 3 = 1002 addresses, so A
    // lands above 999. The image holds just 334 characters by then, well short of full.
    EXPECT_EQ(checked->error_count(), 335);
    EXPECT_NE(listing.find(":A K\n" + listed_message(15)), std::string::npos);
}

TEST_F(ZemoTest, LabelsPastTheTableAreReported) {
    // Label-only lines leave the image empty, so only the table runs full.
    std::string program;
    for (int i = 0; i <= 501; ++i)
        program += ":L" + std::to_string(i) + "\n";
    const std::string listing = listing_of(program);
    // L0 to L499 fill the 500 entries although their lines fail for want of a command. L500 and
    // L501 get the table message in place of that one, so the 502 lines give 502 errors.
    EXPECT_EQ(checked->error_count(), 502);
    EXPECT_NE(listing.find(":L499\n" + listed_message(2) + ":L500\n" + listed_message(16) +
                           ":L501\n" + listed_message(16) + "There were 502 "),
              std::string::npos)
        << listing;
    EXPECT_EQ(listing.find(kMessages[14]), std::string::npos);
}

class ZemoListingTest : public ZemoTest {
  protected:
    // The listing as stored on disk.
    std::string stored_listing(std::string_view program) {
        // Run for its effect: the returned text has lost its carriage returns, so the file is read
        // again as stored.
        listing_of(program);
        return folder.read("PROG.LST");
    }
};

TEST_F(ZemoListingTest, AnEmptyFile) {
    EXPECT_EQ(stored_listing(""),
              "START\r\nZEMO SYNTAX CHECKER ver 1.0\r\nRESOLVE\r\n\r\n\r\nNO ERRORS FOUND\r\n");
}

TEST_F(ZemoListingTest, ACorrectProgramWithLabels) {
    EXPECT_EQ(stored_listing(":LOOP C1\r\n  j :loop\r\n"),
              "START\r\nZEMO SYNTAX CHECKER ver 1.0\r\n:LOOP C1\r\n  j :loop\r\n"
              "RESOLVE\r\nC1\r\nJ000\r\n\r\n\r\nNO ERRORS FOUND\r\n");
}

// The reference to X has no label, yet it is not counted: the faults of C2 and "C1 2" keep RESOLVE
// from running, and the total stays at 2.
TEST_F(ZemoListingTest, ErrorsInTwoLinesEndWithTheTotalAndNoResolve) {
    EXPECT_EQ(stored_listing("K\nQ\nC2\nS\nG:X\nM1\nC1 2\nK\n"),
              "START\r\nZEMO SYNTAX CHECKER ver 1.0\r\nK\r\nQ\r\nC2\r\n"
              "invalid number; input number is out of range\r\nS\r\nG:X\r\nM1\r\nC1 2\r\n\r\n"
              "invalid input; expecting EOL character\r\nK\r\n"
              "There were 2 Syntax Errors(s) that were Detected.\r\n");
    EXPECT_FALSE(zemo_image_valid(checked->image));
}

}  // namespace
}  // namespace tolmar::zemo

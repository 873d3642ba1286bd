// The program upload against a test controller on a real serial line: the
// list command of each kind, the blocks with their cut, the NEXT ADDRESS
// prompt and the address it starts with, the end by hardware code, and the
// ways it can fail; and the cut itself as a table.
#include "utilities/upload.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/pty_harness.h"
#include "utilities/utility_test.h"

namespace tolmar::utilities {
namespace {

using namespace platform;
using testing::ControllerPeer;
using testing::Headless;

struct CutCase {
    const char* name;
    std::string block;
    // Whether the block was read to its full size. If so, the listing goes on and a line may be
    // cut in two at the end; if not, the controller had stopped sending.
    bool filled;
    std::string written;
    std::string carried;
    // Set when the block leaves nothing to write, which ends the listing.
    bool ends;
};

class CutListingBlock : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutListingBlock, KeepsTheCompleteLinesItShould) {
    const CutCase& c = GetParam();
    const BlockCut cut = cut_listing_block(c.block, c.filled);
    EXPECT_EQ(cut.written, c.written);
    EXPECT_EQ(cut.carried, c.carried);
    EXPECT_EQ(cut.ends, c.ends);
}

// A block that is not full loses its last complete line, the controller's closing one: of "1 B1\n2
// B2\nEND\n" the first two lines stay. With just one LF there is no line before the closing one,
// so the listing ends. A full block is cut after its last LF, and "3 B" is carried into the next
// block; without any LF it is written whole, so that no text is lost.
INSTANTIATE_TEST_SUITE_P(
    Blocks, CutListingBlock,
    ::testing::Values(
        CutCase{"ThreeLinesLoseTheThird", "1 B1\n2 B2\nEND\n", false, "1 B1\n2 B2\n", "", false},
        CutCase{"WhatFollowsTheLastLfGoesToo", "1 B1\n2 B2\nEND\nxy", false, "1 B1\n2 B2\n", "",
                false},
        CutCase{"OneLfWritesNothingAndEnds", "1 B1\n", false, "", "", true},
        CutCase{"SecondToLastLfFirstEnds", "\nEND\n", false, "", "", true},
        CutCase{"EmptyEnds", "", false, "", "", true},
        CutCase{"AFullBlockCarriesItsPartialLine", "1 B1\n2 B2\n3 B", true, "1 B1\n2 B2\n", "3 B",
                false},
        CutCase{"AFullBlockWithoutLfIsWrittenWhole", "xxxx", true, "xxxx", "", false}),
    testing::CaseName());

// Answers as the controllers do: the list command with a listing a moment
// after the echo of its CR.
ControllerPeer::Reply listing(const std::string& line, const std::string& command,
                              const std::string& text) {
    // The text comes after a pause of 50, apart from the line feed that answers the CR.
    if (line == command) return ControllerPeer::Reply("\n", 50, text);
    return "\n";
}

class UploadTest : public UtilityTest {
  protected:
    // Types the target's name and Enter.
    void pick(const std::string& name) {
        h.type(name);
        h.keys({kKeyEnter});
    }
};

TEST_F(UploadTest, VavuvoKeepsTheListingLessItsLastFourBytes) {
    start(hardware::kCode8610, [](const std::string& line) {
        // The last four bytes are the prompt "OK\r\n". They are cut by count, so the listing ends
        // with the CR LF of its last program line.
        return listing(line, "list", "10 PRINT \"A\" , INT1 \r\n20 END \r\nOK\r\n");
    });
    pick("UP.BAS");
    enter_when_shown("Upload completed");
    EXPECT_EQ(upload_program(), 0);
    EXPECT_EQ(h.keys_left(), 0u);
    EXPECT_EQ(line(), "list\r\x03");
    EXPECT_EQ(folder.read("UP.BAS"), "10 PRINT \"A\" , INT1 \r\n20 END \r\n");
}

TEST_F(UploadTest, VavuvoShorterThanFourBytesIsLeftAsItIs) {
    start(hardware::kCodeTxVavuvo,
          [](const std::string& line) { return listing(line, "list", "K\r\n"); });
    pick("UP.BAS");
    enter_when_shown("Upload completed");
    upload_program();
    EXPECT_EQ(folder.read("UP.BAS"), "K\r\n");
}

TEST_F(UploadTest, Code1KeepsTheProgramLinesFromTheirB) {
    start(hardware::kCode8300, [](const std::string& line) {
        // The line number and the blank before the B are dropped, as is the END line: "1 B100"
        // becomes "B100".
        return listing(line, "L", "1 B100\r\n2 B200\r\nEND\r\n");
    });
    pick("UP.TXT");
    enter_when_shown("Upload completed");
    upload_program();
    EXPECT_EQ(line(), "L\r\x03");
    EXPECT_EQ(folder.read("UP.TXT"), "B100\r\nB200\r\n");
}

TEST_F(UploadTest, Code1ListingLongerThanABlockLosesNoLine) {
    std::string text, expected;
    // The 60 lines make 591 bytes before END. Each has a number of its own, 1001 to 1060, so a
    // line lost, doubled or torn where two blocks meet shows in the comparison.
    for (int i = 1; i <= 60; ++i) {
        const std::string number = std::to_string(1000 + i);
        text += std::to_string(i) + " B" + number + "\r\n";
        expected += "B" + number + "\r\n";
    }
    start(hardware::kCode8300,
          [text](const std::string& line) { return listing(line, "L", text + "END\r\n"); });
    pick("UP.TXT");
    enter_when_shown("Upload completed");
    upload_program();
    EXPECT_EQ(folder.read("UP.TXT"), expected);
}

TEST_F(UploadTest, Code3ContinuesAtTheEnteredAddressAndConvertsToLabels) {
    start(hardware::kCode8120, [](const std::string& line) {
        // The portion closes with the address at which the controller would go on. That line is
        // not part of the program and does not reach the file.
        if (line == "L") return ControllerPeer::Reply("", 50, "000 C 1\r\n001 K\r\nNEXT 002\r\n");
        // The address field is three characters wide and goes out with its blanks, so a typed 2
        // arrives as "L2" and two blanks.
        if (line == "L2  ") return ControllerPeer::Reply("", 50, "002 J 0\r\nEND\r\n");
        return ControllerPeer::Reply("?\r\n");
    });
    pick("UP.TXT");
    h.key_when([] { return Headless::shows("NEXT ADDRESS:"); }, '2');
    h.keys({kKeyEnter});
    // The second portion ends in END, but the prompt comes again all the same; Esc is what ends
    // the upload here.
    h.key_when([] { return Headless::shows("NEXT ADDRESS:"); }, kKeyEsc);
    enter_when_shown("Upload completed");
    upload_program();
    EXPECT_EQ(h.keys_left(), 0u);
    EXPECT_EQ(line(), "L\rL2  \r\x03");
    // J 0 jumps to address 000, so that line gets the label L000 and the jump names it. Lines that
    // nothing jumps to are indented instead, and the listed addresses are gone.
    EXPECT_EQ(folder.read("UP.TXT"), ":L000  C1\r\n       K\r\n       J:L000 \r\n");
}

struct NextAddressCase {
    const char* name;
    std::string closing;  // the last line of the listed portion
    std::string field;    // what the NEXT ADDRESS field holds at first
    // Must hold at least one key: the first one is taken with front() and waits for the prompt.
    std::vector<int> keys;
    std::string sent;
};

class UploadNextAddressTest : public UploadTest,
                              public ::testing::WithParamInterface<NextAddressCase> {};

TEST_P(UploadNextAddressTest, TheFieldStartsAtTheAddressTheControllerNamed) {
    const NextAddressCase& c = GetParam();
    start(hardware::kCode8120, [c](const std::string& line) -> ControllerPeer::Reply {
        if (line == "L") return ControllerPeer::Reply("000 C 1\r\n001 K\r\n" + c.closing + "\r\n");
        return "?\r\n";  // any other listing ends at once
    });
    pick("UP.TXT");
    // The blanks and the text after the field belong to the match, so a field with the wrong
    // content or width is not taken for the right one.
    const std::string prompt = "NEXT ADDRESS: " + c.field + "  Enter address";
    h.key_when([prompt] { return Headless::shows(prompt); }, c.keys.front());
    for (size_t i = 1; i < c.keys.size(); ++i)
        h.keys({c.keys[i]});
    enter_when_shown("Upload completed");
    EXPECT_EQ(upload_program(), 0);
    EXPECT_EQ(h.keys_left(), 0u);
    // The closing 0x03 may arrive after the upload has returned.
    EXPECT_TRUE(controller->wait_received(c.sent.size(), 1000));
    EXPECT_EQ(line(), c.sent);
}

// Enter alone takes the address offered and sends "L002". A 7 clears all three characters first,
// so "L7" goes out with two blanks and not as "L702". END names no address, the field is blank,
// and Enter ends the upload without a second L.
INSTANTIATE_TEST_SUITE_P(
    Prompts, UploadNextAddressTest,
    ::testing::Values(
        NextAddressCase{
            "EnterAloneContinuesThere", "NEXT 002", "002", {kKeyEnter}, "L\rL002\r\x03"},
        NextAddressCase{
            "ADigitReplacesItWhole", "NEXT 002", "002", {'7', kKeyEnter}, "L\rL7  \r\x03"},
        NextAddressCase{"WithoutANamedAddressEnterEnds", "END", "   ", {kKeyEnter}, "L\r\x03"}),
    testing::CaseName());

TEST_F(UploadTest, ALineThatGoesAwayIsSaidAndTheOldFileStays) {
    folder.write("UP.TXT", "old\r\n");
    start(hardware::kCode8120, [](const std::string& line) -> ControllerPeer::Reply {
        if (line == "L") return "000 C 1\r\n001 K\r\nNEXT 002\r\n";
        // The first portion has arrived whole; the line goes when "L002" asks for the second. What
        // was received by then must not replace the old file, as it is only part of the program.
        return ControllerPeer::hang_up_after(0);
    });
    pick("UP.TXT");
    h.keys({'y'});  // the overwrite question
    enter_when_shown("NEXT ADDRESS:");
    const std::string said = "COM1 " + folder.serial().device_path() + ": device disconnected";
    h.key_when([said] { return Headless::shows(" SERIAL PORT ERROR ") && Headless::shows(said); },
               kKeyEnter);
    enter_when_shown("Upload incomplete: UP.TXT left as it was.");
    EXPECT_EQ(upload_program(), 0);  // a completion message would ask for one more key
    EXPECT_EQ(h.keys_left(), 0u);
    // No 0x03 at the end, unlike the uploads that finish, time out or are aborted: the line is
    // gone.
    EXPECT_EQ(line(), "L\rL002\r");
    EXPECT_EQ(folder.read("UP.TXT"), "old\r\n");
}

// A time-out keeps the old file: there is no listing to put in its place.
TEST_F(UploadTest, ASilentControllerLeavesTheOldFile) {
    folder.write("UP.BAS", "10 END \r\n");
    // The empty reply holds back even the line feed, so the upload runs into its time-out.
    start(hardware::kCodeTxVavuvo, [](const std::string&) { return ""; });
    pick("UP.BAS");
    h.keys({'y'});
    enter_when_shown("Upload timeout (no data read)");
    upload_program();
    EXPECT_EQ(folder.read("UP.BAS"), "10 END \r\n");
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".UP.BAS"));  // no temporary
}

TEST_F(UploadTest, DecliningTheOverwriteTouchesNothing) {
    folder.write("UP.BAS", "keep");
    start(hardware::kCodeTxVavuvo);
    pick("UP.BAS");
    h.check([] {
        EXPECT_TRUE(Headless::shows(" UPLOAD FILE WARNING "));
        EXPECT_TRUE(Headless::shows("UP.BAS Aready Exists! OK to Overwrite this file (Y/N) ? "));
    });
    h.keys({'n'});
    // The same 256 as for refused hardware and a full disk, whereas an upload cut off by a lost
    // line returns 0.
    EXPECT_EQ(upload_program(), 256);
    EXPECT_EQ(folder.read("UP.BAS"), "keep");
    EXPECT_EQ(line(), "");
}

// Without an old file to keep, the time-out leaves a new empty one. The controller still gets its
// 0x03, the sixth byte after "list\r".
TEST_F(UploadTest, ASilentControllerLeavesAnEmptyFileAndIsInterrupted) {
    start(hardware::kCodeTxVavuvo, [](const std::string&) { return ""; });
    pick("UP.BAS");
    enter_when_shown("Upload timeout (no data read)");
    upload_program();
    EXPECT_TRUE(controller->wait_received(6, 1000));
    EXPECT_EQ(line(), "list\r\x03");
    EXPECT_EQ(folder.read("UP.BAS"), "");
}

TEST_F(UploadTest, NoHardwareAndCode4AreRefused) {
    for (int code : {hardware::kNoHardware, hardware::kCodeTxIndexer}) {
        start(code);
        h.check([] {
            EXPECT_TRUE(Headless::shows(" UPLOAD UTILITY ERROR "));
            EXPECT_TRUE(Headless::shows("Upload Utility not available for specified hardware"));
        });
        h.keys({kKeyEnter});
        EXPECT_EQ(upload_program(), 256);
        EXPECT_EQ(line(), "");
        serial::comm_close();
        controller.reset();
    }
}

// The disk is full where the upload goes: a file size limit in a child
// stands in for it (the whole upload runs there, its controller too, the
// limit set once hard.cfg is written), and the child hands back what it
// saw. The old file of the name stays whole.
TEST_F(UploadTest, AFullDiskIsSaidAndTheOldFileKept) {
    folder.write("UP.BAS", "10 OLD \r\n");
    // A failed EXPECT in the child would not reach this process, so the child returns what it saw
    // as text, and the comparison is made here.
    const std::optional<std::string> seen = testing::in_child([this] {
        start(hardware::kCodeTxVavuvo,
              [](const std::string& line) { return listing(line, "list", "10 END \r\nOK\r\n"); });
        // With a limit of 0 no file can take a single byte. The limit holds for the child alone,
        // so the parent can go on writing.
        if (!testing::limit_file_size(0)) return std::string("no limit");
        pick("UP.BAS");
        h.keys({'y'});  // to replace the file there
        enter_when_shown("Error while writing to disk file.");
        const int result = upload_program();
        return std::to_string(result) + ", keys left " + std::to_string(h.keys_left()) +
               (Headless::shows("Upload completed") ? ", completed" : "");
    });
    // An empty optional, from a child that handed nothing back, does not equal the text either, so
    // that fails too.
    EXPECT_EQ(seen, "256, keys left 0");
    EXPECT_EQ(folder.read("UP.BAS"), "10 OLD \r\n");
}

TEST_F(UploadTest, EscThenYAbortsAndInterrupts) {
    start(hardware::kCodeTxVavuvo, [](const std::string& line) {
        return listing(line, "list", "10 END \r\n20 END \r\nOK\r\n");
    });
    pick("UP.BAS");
    // Esc is pressed as soon as the first line is on the screen. Received text is shown before its
    // block is written, which is why the file below is empty although "10 END" was seen.
    h.key_when([] { return Headless::shows("10 END"); }, kKeyEsc);
    h.keys({'y'});
    enter_when_shown("Upload Aborted.");
    upload_program();
    EXPECT_EQ(h.keys_left(), 0u);
    EXPECT_TRUE(controller->wait_received(6, 1000));
    EXPECT_EQ(line(), "list\r\x03");
    EXPECT_EQ(folder.read("UP.BAS"), "");  // the block in progress is not written
}

}  // namespace
}  // namespace tolmar::utilities

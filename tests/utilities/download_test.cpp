// The program download against a test controller on a real serial line:
// the bytes on the line for each protocol, the clear-memory question, ESC
// then N and ESC then Y, the refusals, and a controller that falls silent
// or hangs up.
#include "utilities/download.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/pty_harness.h"
#include "utilities/utility_test.h"

namespace tolmar::utilities {
namespace {

using namespace platform;
using testing::ControllerPeer;
using testing::Headless;

// Six bytes in the file but four on the line: each CR LF pair goes out as a single CR, so the
// tests expect "A\rB\r" and a total of 4 bytes.
constexpr char kTwoLines[] = "A\r\nB\r\n";

class DownloadTest : public UtilityTest {};

struct ClearMemoryCase {
    const char* name;
    const char* answer;
    // Every byte the controller gets, from the two opening 0x03 to the last CR, so an extra byte
    // fails the case as surely as a lost one.
    const char* on_the_line;
};

// The fixture already brings its gtest base through DownloadTest, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class DownloadVavuvoTest : public DownloadTest,
                           public ::testing::WithParamInterface<ClearMemoryCase> {};

TEST_P(DownloadVavuvoTest, SendsEachByteAfterTheLastEchoWithLfAsCr) {
    folder.write("PROG.BAS", kTwoLines);
    start(hardware::kCodeTxVavuvo);
    h.keys({kKeyEnter});  // the only program in the list
    // The check stands in the script between the file choice and the answer, so it sees the screen
    // while the question is open.
    h.check([] {
        EXPECT_TRUE(Headless::shows(" DOWNLOAD UTILITY "));
        EXPECT_TRUE(
            Headless::shows("Clear memory on Position Controller before Downloading (Y/N) ? "));
    });
    h.type(GetParam().answer);
    enter_when_shown(" The Download is Completed ! ");
    download_program();
    // A key left over would mean that a dialog the script counts on never asked for it.
    EXPECT_EQ(h.keys_left(), 0u);
    EXPECT_EQ(line(), GetParam().on_the_line);
    EXPECT_FALSE(Headless::shows("ORVANTEK Download Utility"));
}

// The Declined bytes are split into two literals because a hex escape takes every hex digit that
// follows: "\x03A" would be one character, 0x3A. In "\x03new" the n is no hex digit, so no split
// is needed.
INSTANTIATE_TEST_SUITE_P(ClearMemory, DownloadVavuvoTest,
                         ::testing::Values(ClearMemoryCase{"Declined", "n",
                                                           "\x03\x03"
                                                           "A\rB\r"},
                                           ClearMemoryCase{"Accepted", "y", "\x03\x03new\rA\rB\r"}),
                         testing::CaseName());

TEST_F(DownloadTest, Code1OpensProgramEntryPausesAfterEveryByteAndEndsWithEscCr) {
    folder.write("PROG.TXT", kTwoLines);
    start(hardware::kCode8300);
    h.keys({kKeyEnter});
    enter_when_shown(" The Download is Completed ! ");
    // Read after the set-up, so that only the download itself is timed. The pauses give a lower
    // bound; a slow machine may take longer without failing the test.
    const int64_t started = clock_ms_since_midnight();
    download_program();
    EXPECT_EQ(line(), "AC\re\rA\rB\r\x1b\r");
    // Two long pauses for the commands, a short and a long one after each of the four bytes.
    EXPECT_GE(elapsed_ms_since(started), 6 * kLongPauseMs + 4 * kShortPauseMs);
}

// LOOP marks the first instruction, so J:LOOP goes out as J000 and the label itself is not sent.
// The image is "C1\rJ000\r", 8 bytes, between the entry commands "A1\re\r" and the closing ESC CR.
TEST_F(DownloadTest, Code3SendsTheCheckedImageWithLabelsResolved) {
    folder.write("PROG.TXT", ":LOOP C1\nJ:LOOP\n");
    start(hardware::kCode8120);
    h.keys({kKeyEnter});
    enter_when_shown("No Syntax Error(s) were Detected.");
    enter_when_shown(" The Download is Completed ! ");
    download_program();
    EXPECT_EQ(line(), "A1\re\rC1\rJ000\r\x1b\r");
}

// QQ is the one error. The check comes before the controller is spoken to: not even the entry
// command "A1\r" may be on the line.
TEST_F(DownloadTest, Code3WithSyntaxErrorsSendsNothingAndNamesTheListing) {
    folder.write("PROG.TXT", "C1\nQQ\n");
    start(hardware::kCode8120);
    h.keys({kKeyEnter});
    enter_when_shown("There were 1 Syntax Errors(s) that were Detected.");
    h.check([] {
        EXPECT_TRUE(Headless::shows(" DOWNLOAD ERROR "));
        EXPECT_TRUE(Headless::shows("The program has syntax errors: see PROG.LST"));
    });
    h.keys({kKeyEnter});
    download_program();
    EXPECT_EQ(h.keys_left(), 0u);
    EXPECT_EQ(line(), "");
}

TEST_F(DownloadTest, NoHardwareAndCode4AreRefusedBeforeAFileIsPicked) {
    folder.write("PROG.TXT", kTwoLines);
    for (int code : {hardware::kNoHardware, hardware::kCodeTxIndexer}) {
        start(code);
        h.check([] {
            EXPECT_TRUE(Headless::shows(" DOWNLOAD ERROR "));
            EXPECT_TRUE(Headless::shows("Download Utility NOT Available for specified Hardware."));
            EXPECT_FALSE(Headless::shows(" ENTER FILENAME "));
        });
        h.keys({kKeyEnter});
        download_program();
        EXPECT_EQ(h.keys_left(), 0u);
        EXPECT_EQ(line(), "");
        // Each round opens a port and a controller of its own, so both are put away before start()
        // runs again.
        serial::comm_close();
        controller.reset();
    }
}

TEST_F(DownloadTest, ALetterDoesNothingAndEscThenNContinues) {
    folder.write("PROG.BAS", kTwoLines);
    start(hardware::kCode8610);
    h.keys({kKeyEnter, 'n'});
    // The keys are tied to the count of bytes sent: three are the two 0x03 and A, four include the
    // CR after A. So both keys arrive in the middle of the program, and the complete "A\rB\r"
    // below shows that neither lost nor repeated a byte.
    key_when_sent(3, 'x');
    key_when_sent(4, kKeyEsc);
    h.check([] { EXPECT_TRUE(Headless::shows("Abort Downloading Process (Y/N) ? ")); });
    h.keys({'n'});
    enter_when_shown(" The Download is Completed ! ");
    download_program();
    EXPECT_EQ(line(),
              "\x03\x03"
              "A\rB\r");
}

TEST_F(DownloadTest, EscThenYStopsTheProgramAndCode1StillEndsEntry) {
    folder.write("PROG.TXT", "ABCDEF\n");
    start(hardware::kCode8300);
    h.keys({kKeyEnter});
    key_when_sent(6, kKeyEsc);  // after "AC\re\rA"
    h.keys({'y'});
    enter_when_shown(" The Download has been ABORTED !");
    download_program();
    const std::string sent = line();
    // Six bytes up to A and the closing ESC CR make 8. This has to be an ASSERT, because size() -
    // 2 below would wrap around on a shorter string.
    ASSERT_GE(sent.size(), 8u);
    EXPECT_EQ(sent.substr(0, 6), "AC\re\rA");
    EXPECT_EQ(sent.substr(sent.size() - 2), "\x1b\r");
    EXPECT_LE(sent.size(), 9u);  // at most one more byte of the program went out
}

// The echoed count includes the entry commands, while the message in said counts bytes of the
// program only. on_the_line also holds the byte whose echo never came and the closing bytes sent
// after it.
struct SilentCase {
    const char* name;
    int16_t code;
    const char* program;
    size_t echoed;  // bytes the controller echoes before it falls silent
    const char* said;
    const char* on_the_line;
};

class DownloadSilentTest : public DownloadTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(DownloadSilentTest, StopsAtTheFirstMissingEchoAndSaysHowFarItGot) {
    const SilentCase& c = GetParam();
    // The program's extension follows the hardware code, and so do the dialogs before the first
    // byte: the clear-memory question for one code, the syntax result for another.
    folder.write(c.code == hardware::kCodeTxVavuvo ? "PROG.BAS" : "PROG.TXT", c.program);
    start(c.code);
    controller->echo_only(ControllerPeer::first(c.echoed));
    h.keys({kKeyEnter});
    if (c.code == hardware::kCodeTxVavuvo) h.type("n");
    if (c.code == hardware::kCode8120) enter_when_shown("No Syntax Error(s) were Detected.");
    const std::string said = c.said;
    h.key_when([said] { return Headless::shows(" DOWNLOAD ERROR ") && Headless::shows(said); },
               kKeyEnter);
    download_program();
    EXPECT_EQ(h.keys_left(), 0u);
    // The closing bytes may still be under way when the download returns, so the test waits for
    // the full count before it compares.
    EXPECT_TRUE(controller->wait_received(std::string(c.on_the_line).size(), 1000));
    EXPECT_EQ(line(), c.on_the_line);
}

// Code 1 echoes "AC\re\rA", 6 bytes, so B is the first without an echo: 1 of the 3 bytes "AB\r"
// got through, and ESC CR still ends entry. Code 2 gets past its two 0x03 without an echo and
// stops at A, 0 of 4. Code 3 echoes 5 command bytes and "C1\r", then stops at J, 3 of 8.
INSTANTIATE_TEST_SUITE_P(
    Controllers, DownloadSilentTest,
    ::testing::Values(SilentCase{"Code1InTheProgram", hardware::kCode8300, "AB\n", 6,
                                 "The controller did not answer: 1 of 3 bytes sent.",
                                 "AC\re\rAB\x1b\r"},
                      SilentCase{"Code2FromTheStart", hardware::kCodeTxVavuvo, "A\r\nB\r\n", 0,
                                 "The controller did not answer: 0 of 4 bytes sent.",
                                 "\x03\x03"
                                 "A\x03"},
                      SilentCase{"Code3InTheImage", hardware::kCode8120, ":LOOP C1\nJ:LOOP\n", 8,
                                 "The controller did not answer: 3 of 8 bytes sent.",
                                 "A1\re\rC1\rJ\x1b\r"}),
    testing::CaseName());

TEST_F(DownloadTest, ALineThatGoesAwayIsSaidByThePortAndEndsTheDownload) {
    folder.write("PROG.TXT", "AB\nCD\n");
    start(hardware::kCode8300, [](const std::string& line) -> ControllerPeer::Reply {
        // The controller hangs up on the CR after AB. The expected bytes therefore end there,
        // without CD and without the ESC CR that a merely silent controller still gets.
        if (line == "AB") return ControllerPeer::hang_up_after(0);
        return "\n";
    });
    h.keys({kKeyEnter});
    const std::string said = "COM1 " + folder.serial().device_path() + ": device disconnected";
    h.key_when([said] { return Headless::shows(" SERIAL PORT ERROR ") && Headless::shows(said); },
               kKeyEnter);
    download_program();  // a completion message would ask for a key the script does not have
    EXPECT_EQ(h.keys_left(), 0u);
    EXPECT_EQ(line(), "AC\re\rAB\r");
}

// The name is typed instead of picked from the list. The message comes before anything is sent, so
// the line stays empty.
TEST_F(DownloadTest, AMissingFileIsSaid) {
    start(hardware::kCodeTxVavuvo);
    h.type("NONE.BAS");
    h.keys({kKeyEnter});
    h.check([] { EXPECT_TRUE(Headless::shows("File Does Not Exist.")); });
    h.keys({kKeyEnter});
    download_program();
    EXPECT_EQ(h.keys_left(), 0u);
    EXPECT_EQ(line(), "");
}

}  // namespace
}  // namespace tolmar::utilities

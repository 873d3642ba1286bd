// Checks of the pseudo-terminal harness itself, against the system shell:
// what a program writes lands on the emulated screen, keys reach it as a
// real terminal sends them, and its end, signals and resizes are seen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "support/pty_harness.h"

namespace tolmar::testing {
namespace {

// Short shell scripts run on a pseudo-terminal while each test watches both ends: the emulated
// screen, and the file "out" in which a script keeps what it read. A script prints a word such as
// "ready" once it is prepared, and keys, resizes and signals follow only after that word is on the
// screen. "out" is read back after the child has ended or has printed a later text, so it is
// complete by then. Two tests at the end run no shell: one starts a missing program, the other
// checks the life of the scratch folder. Each wait gives up after kWaitMs.
constexpr int kWaitMs = 3000;

// A file that cannot be opened gives an empty string, so a child that never wrote "out" shows up
// as a failed comparison.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The script is one argument to the shell and runs in the scratch folder, which is why a plain ">
// out" is found again as folder.file("out").
Launch shell(const ScratchFolder& folder, const std::string& script) {
    return Launch({"/bin/sh", "-c", script}, folder.path());
}

TEST(PtyHarness, TextLandsWhereWrittenAndTypedLineReachesTheChild) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    PtyTerminal term;
    // The raw string leaves \033 to the shell's printf, which turns it into ESC. The following
    // read keeps the child alive until the typed line arrives.
    ASSERT_TRUE(term.start(shell(folder, R"(printf "\033[2;3Hhello"; read x; echo "$x" > out)")))
        << term.error();
    // The escape sequence counts from 1 and the harness from 0: ESC [ 2;3 H is row 1, column 2.
    ASSERT_TRUE(term.wait_for_text(1, 2, "hello", kWaitMs)) << term.screen_text();
    // 2 blanks, 5 letters and 73 blanks fill the 80 columns; a row never written to reads as
    // blanks too.
    EXPECT_EQ(term.row_text(1), "  hello" + std::string(73, ' '));
    EXPECT_EQ(term.row_text(0), std::string(80, ' '));

    term.send_text("abc");
    term.send_key(VTERM_KEY_ENTER);
    // This is the raw wait status, so WIFEXITED must hold before WEXITSTATUS means anything.
    int status = -1;
    ASSERT_TRUE(term.wait_exit(kWaitMs, status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(folder.file("out")), "abc\n");
    EXPECT_NE(term.raw_output().find("\x1b[2;3Hhello"), std::string::npos);
    // The pixel picture tests use this count as an offset into raw_output(), so the two must
    // agree.
    EXPECT_EQ(term.bytes_received(), term.raw_output().size());
}

// A case uses either key or ch. The length of bytes also tells the child how much to read, so it
// must be the exact sequence.
struct KeyCase {
    const char* name;
    VTermKey key;  // VTERM_KEY_NONE: send the character instead
    uint32_t ch;
    VTermModifier mod;
    std::string bytes;  // what a terminal sends
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class PtyHarnessKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PtyHarnessKeys, KeyArrivesAsTerminalBytes) {
    const KeyCase& c = GetParam();
    ScratchFolder folder(ScratchFolder::kEmpty);
    PtyTerminal term;
    // Raw mode comes before "ready", so no key is sent while the terminal would still turn Enter
    // into a line feed or Ctrl-C into a signal. head ends after the expected number of bytes, 3
    // for Down, and that ends the child.
    std::string script = "stty raw -echo; printf ready; head -c " + std::to_string(c.bytes.size()) +
                         " > out; stty sane";
    ASSERT_TRUE(term.start(shell(folder, script))) << term.error();
    ASSERT_TRUE(term.wait_for_text(0, 0, "ready", kWaitMs));
    if (c.key == VTERM_KEY_NONE) {
        term.send_unichar(c.ch, c.mod);
    } else {
        term.send_key(c.key, c.mod);
    }
    int status = -1;
    ASSERT_TRUE(term.wait_exit(kWaitMs, status));
    EXPECT_EQ(read_file(folder.file("out")), c.bytes);
}

// The modifier number is 1 plus 1 for Shift or 4 for Ctrl, hence 2 in ShiftUp and the second 5 in
// CtrlPgUp. Alt puts ESC before the character, and Ctrl keeps its low five bits: 'c' is 0x63 and
// becomes 0x03.
INSTANTIATE_TEST_SUITE_P(
    Keys, PtyHarnessKeys,
    ::testing::Values(KeyCase{"Enter", VTERM_KEY_ENTER, 0, VTERM_MOD_NONE, "\r"},
                      KeyCase{"Escape", VTERM_KEY_ESCAPE, 0, VTERM_MOD_NONE, "\x1b"},
                      KeyCase{"Down", VTERM_KEY_DOWN, 0, VTERM_MOD_NONE, "\x1b[B"},
                      KeyCase{"ShiftUp", VTERM_KEY_UP, 0, VTERM_MOD_SHIFT, "\x1b[1;2A"},
                      KeyCase{"CtrlPgUp", VTERM_KEY_PAGEUP, 0, VTERM_MOD_CTRL, "\x1b[5;5~"},
                      KeyCase{"F1", static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)), 0, VTERM_MOD_NONE,
                              "\x1bOP"},
                      KeyCase{"AltX", VTERM_KEY_NONE, 'x', VTERM_MOD_ALT, "\x1bx"},
                      KeyCase{"CtrlC", VTERM_KEY_NONE, 'c', VTERM_MOD_CTRL, "\x03"}),
    CaseName());

TEST(PtyHarness, TerminalAnswersQueriesOfTheChild) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    PtyTerminal term;
    // Primary device attributes: the answer is ESC [ ? ... c.
    ASSERT_TRUE(term.start(shell(
        folder, R"(stty raw -echo; printf "\033[c"; head -c 3 > out; stty sane; printf done)")))
        << term.error();
    // "done" is printed after head has finished, so "out" can be read without waiting for the
    // child's end. Only the fixed first 3 bytes of the answer are compared.
    ASSERT_TRUE(term.wait_for_text_anywhere("done", kWaitMs));
    EXPECT_EQ(read_file(folder.file("out")), "\x1b[?");
}

TEST(PtyHarness, ReadsCellAttributesCursorAndScreenModes) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    PtyTerminal term;
    // In order: alternate screen, bold red on white for X, reverse added for Y, reset, cursor
    // hidden, then "done" at row 4, column 9. The closing read keeps the child running for the
    // last check.
    ASSERT_TRUE(term.start(shell(
        folder,
        R"(printf "\033[?1049h\033[1;31;47mX\033[7mY\033[0m\033[?25l\033[5;10Hdone"; read x)")))
        << term.error();
    ASSERT_TRUE(term.wait_for_text(4, 9, "done", kWaitMs)) << term.screen_text();
    CellView x = term.cell(0, 0);
    EXPECT_EQ(x.ch, U'X');
    EXPECT_TRUE(x.bold);
    EXPECT_EQ(x.fg, 1);
    EXPECT_EQ(x.bg, 7);
    // Y inherits red on white (1 on 7) and reverse swaps the visible pair to 7 on 1.
    CellView y = term.cell(0, 1);
    EXPECT_TRUE(y.reverse);
    EXPECT_EQ(y.visible_fg(), 7);
    EXPECT_EQ(y.visible_bg(), 1);
    CellView plain = term.cell(4, 9);
    EXPECT_EQ(plain.fg, CellView::kDefaultColour);
    EXPECT_EQ(plain.visible_fg(), 7);
    EXPECT_EQ(plain.visible_bg(), 0);
    // "done" starts at column 9 and is 4 characters long, which leaves the cursor at 13.
    EXPECT_EQ(term.cursor(), (ScreenPos{4, 13}));
    EXPECT_FALSE(term.cursor_visible());
    EXPECT_TRUE(term.alt_screen());
    EXPECT_TRUE(term.running());
}

TEST(PtyHarness, ResizeReachesTheChildAsWindowChange) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    PtyTerminal term;
    // The trap is set before "ready", so the resize cannot come too early. The sleep runs in the
    // background because a shell runs a trap at once during wait, but only after a foreground
    // command has ended. The trap kills the sleep, whose input and output are kept off the
    // terminal.
    ASSERT_TRUE(term.start(shell(folder,
                                 "trap 'stty size > out; kill $!; exit 0' WINCH; "
                                 "sleep 20 <&- >sleep.out 2>&1 & "
                                 "printf ready; wait")))
        << term.error();
    ASSERT_TRUE(term.wait_for_text(0, 0, "ready", kWaitMs));
    term.resize(30, 100);
    int status = -1;
    ASSERT_TRUE(term.wait_exit(kWaitMs, status));
    EXPECT_EQ(read_file(folder.file("out")), "30 100\n");
    EXPECT_EQ(term.rows(), 30);
    EXPECT_EQ(term.cols(), 100);
}

TEST(PtyHarness, ExitStatusAndSignalDeathAreReported) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    PtyTerminal exits;
    ASSERT_TRUE(exits.start(shell(folder, "exit 3"))) << exits.error();
    int status = -1;
    ASSERT_TRUE(exits.wait_exit(kWaitMs, status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);

    PtyTerminal killed;
    // exec puts sleep in the shell's own process, so the child being waited for is the one the
    // signal ends.
    ASSERT_TRUE(killed.start(shell(folder, "printf ready; exec sleep 20"))) << killed.error();
    ASSERT_TRUE(killed.wait_for_text(0, 0, "ready", kWaitMs));
    killed.signal(SIGTERM);
    ASSERT_TRUE(killed.wait_exit(kWaitMs, status));
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_FALSE(killed.running());
}

TEST(PtyHarness, StartFailsForMissingProgram) {
    PtyTerminal term;
    EXPECT_FALSE(term.start(Launch({"/nonexistent/program"})));
    // A program that cannot be run is reported by start() itself, with the system's message, and
    // not as an exit status later.
    EXPECT_NE(term.error().find("No such file"), std::string::npos) << term.error();
}

TEST(PtyHarness, ScratchFolderHoldsHelpFilesAndGoesAway) {
    std::string path;
    {
        // A folder made without kEmpty comes with the help files. The path is copied out because
        // the end of this block destroys the folder.
        ScratchFolder folder;
        path = folder.path();
        EXPECT_TRUE(std::filesystem::exists(folder.file("tolmar.hlp")));
        EXPECT_TRUE(std::filesystem::exists(folder.file("tolmar.ndx")));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace tolmar::testing

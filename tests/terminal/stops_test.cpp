// The ways a program on the terminal stops besides its own end: the signals
// that end it, also while a file is being replaced, and abnormal stops
// (abort, a sanitizer's report). Each gives the terminal back; a file being
// saved keeps its old bytes and its temporary is removed. A small program
// holds the terminal and the save on a real pseudo-terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_harness.h"
#include "support/scratch_folder.h"

namespace tolmar::platform {
namespace {

using testing::Launch;
using testing::PtyTerminal;
using testing::ScratchFolder;

constexpr int kWaitMs = 5000;

int files_in(const std::string& folder) {
    return int(std::distance(std::filesystem::directory_iterator(folder),
                             std::filesystem::directory_iterator()));
}

// Starts the program, with a save of P.DLD open when save is set, and waits
// until it is ready.
void start(PtyTerminal& term, const ScratchFolder& folder, bool save) {
    std::vector<std::string> argv{STOPPING_PROGRAM_BINARY};
    if (save) {
        folder.write("P.DLD", "the old contents");
        argv.push_back(folder.file("P.DLD"));
    }
    ASSERT_TRUE(term.start(Launch(argv, folder.path()))) << term.error();
    ASSERT_TRUE(term.wait_for_text(0, 0, "READY", kWaitMs)) << term.screen_text();
    ASSERT_TRUE(term.alt_screen());
    if (save) {
        ASSERT_EQ(files_in(folder.path()), 2) << "the temporary is beside the file";
    }
}

// The terminal is back as it was: the alternate screen left, the cursor shown.
void expect_terminal_given_back(const PtyTerminal& term) {
    EXPECT_FALSE(term.alt_screen());
    EXPECT_TRUE(term.cursor_visible());
}

TEST(SignalDuringSave, RemovesTheTemporaryAndKeepsTheOldFile) {
    for (const int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(strsignal(number));
        ScratchFolder folder(ScratchFolder::kEmpty);
        PtyTerminal term;
        start(term, folder, true);
        term.signal(number);
        int status = 0;
        ASSERT_TRUE(term.wait_exit(kWaitMs, status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + number) << status;
        expect_terminal_given_back(term);
        EXPECT_EQ(folder.read("P.DLD"), "the old contents");
        EXPECT_EQ(files_in(folder.path()), 1);
    }
}

// The same save finished: the new bytes replace the old, nothing else stays.
TEST(SignalDuringSave, AFinishedSaveReplacesTheFile) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    PtyTerminal term;
    start(term, folder, true);
    term.send_text("q");
    int status = 0;
    ASSERT_TRUE(term.wait_exit(kWaitMs, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(folder.read("P.DLD"), "the new contents");
    EXPECT_EQ(files_in(folder.path()), 1);
}

// An abort gives the terminal back and removes the temporary, and still
// ends the program by SIGABRT.
TEST(AbnormalStop, AbortGivesTheTerminalBack) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    PtyTerminal term;
    start(term, folder, true);
    term.send_text("a");
    int status = 0;
    ASSERT_TRUE(term.wait_exit(kWaitMs, status));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
    expect_terminal_given_back(term);
    EXPECT_EQ(folder.read("P.DLD"), "the old contents");
    EXPECT_EQ(files_in(folder.path()), 1);
}

// A fault sent from outside ends the program by that signal, with the
// terminal given back.
TEST(AbnormalStop, AFaultSignalGivesTheTerminalBack) {
    for (const int number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        SCOPED_TRACE(strsignal(number));
        ScratchFolder folder(ScratchFolder::kEmpty);
        PtyTerminal term;
        start(term, folder, false);
        term.signal(number);
        int status = 0;
        ASSERT_TRUE(term.wait_exit(kWaitMs, status));
        // A sanitizer build reports the fault itself and exits with status 1.
        EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == number) ||
                    (WIFEXITED(status) && WEXITSTATUS(status) == 1))
            << status;
        expect_terminal_given_back(term);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// A sanitizer's report ends the program through the sanitizer's own exit;
// the terminal is given back all the same.
TEST(AbnormalStop, ASanitizersStopGivesTheTerminalBack) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    PtyTerminal term;
    start(term, folder, false);
    term.send_text("b");
    int status = 0;
    ASSERT_TRUE(term.wait_exit(kWaitMs, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    expect_terminal_given_back(term);
}
#endif

}  // namespace
}  // namespace tolmar::platform

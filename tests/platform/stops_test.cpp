// The signals that end the program while a file is being replaced: the
// file keeps its old bytes, its temporary is removed and the terminal is
// given back. A small program holds the save open on a real pseudo-terminal
// until the signal comes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <string>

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

// Starts the holding program on P.DLD and waits until the save is open.
void start_save(PtyTerminal& term, const ScratchFolder& folder) {
    folder.write("P.DLD", "the old contents");
    ASSERT_TRUE(term.start(Launch({HELD_SAVE_BINARY, folder.file("P.DLD")}, folder.path())))
        << term.error();
    ASSERT_TRUE(term.wait_for_text(0, 0, "SAVING", kWaitMs)) << term.screen_text();
    ASSERT_TRUE(term.alt_screen());
    ASSERT_EQ(files_in(folder.path()), 2) << "the temporary is beside the file";
}

TEST(SignalDuringSave, RemovesTheTemporaryAndKeepsTheOldFile) {
    for (const int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(strsignal(number));
        ScratchFolder folder(ScratchFolder::kEmpty);
        PtyTerminal term;
        start_save(term, folder);
        term.signal(number);
        int status = 0;
        ASSERT_TRUE(term.wait_exit(kWaitMs, status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + number) << status;
        EXPECT_FALSE(term.alt_screen());
        EXPECT_EQ(folder.read("P.DLD"), "the old contents");
        EXPECT_EQ(files_in(folder.path()), 1);
    }
}

// The same save finished: the new bytes replace the old, nothing else stays.
TEST(SignalDuringSave, AFinishedSaveReplacesTheFile) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    PtyTerminal term;
    start_save(term, folder);
    term.send_text("q");
    int status = 0;
    ASSERT_TRUE(term.wait_exit(kWaitMs, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(folder.read("P.DLD"), "the new contents");
    EXPECT_EQ(files_in(folder.path()), 1);
}

}  // namespace
}  // namespace tolmar::platform

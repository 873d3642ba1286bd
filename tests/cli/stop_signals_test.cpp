// The batch tools stopped by a signal while they write: tolmar-check with
// a listing and tolmar-profile with a download file, each reading its
// input from a pipe the test holds, so the tool is surely in the middle of
// its file (its temporary made, the input not yet ended) when the signal
// comes. The temporary goes, the old file stays, and the tool ends by the
// signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_folder.h"

namespace tolmar::testing {
namespace {

// A tool started with its standard input the read end of a pipe whose
// write end the test holds.
class ToolOnAPipe {
  public:
    ToolOnAPipe(const std::string& program, const std::vector<std::string>& args) {
        int input[2];
        if (pipe(input) != 0) return;
        std::vector<std::string> words{program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            // Nothing blocked, and no core file from SIGQUIT.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            dup2(input[0], STDIN_FILENO);
            close(input[0]);
            close(input[1]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(input[0]);
        writer_ = input[1];
    }
    ~ToolOnAPipe() {
        if (writer_ >= 0) close(writer_);
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ToolOnAPipe(const ToolOnAPipe&) = delete;
    ToolOnAPipe& operator=(const ToolOnAPipe&) = delete;

    bool started() const { return pid_ > 0 && writer_ >= 0; }
    // Sends the signal and waits for the end; the wait status.
    int stop_with(int signal_number) {
        kill(pid_, signal_number);
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
        return status;
    }

  private:
    pid_t pid_ = -1;
    int writer_ = -1;
    bool ended_ = false;
};

// The names in the folder that begin with the prefix.
std::vector<std::string> names_starting(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    return names;
}

// Waits in real time, 10 seconds at most, for a name with the prefix.
bool appears(const std::string& folder, const std::string& prefix) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (names_starting(folder, prefix).empty()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

struct Writer {
    const char* name;
    const char* binary;
    std::vector<std::string> args;
    const char* file;  // the file it writes, which holds "old" before
};

const Writer kWriters[] = {
    {"tolmar-check",
     TOLMAR_CHECK_BINARY,
     {"--hardware", "3", "--stdin-name", "BIG.TXT", "-"},
     "BIG.LST"},
    {"tolmar-profile", TOLMAR_PROFILE_BINARY, {"-o", "MOVE.DLD", "-"}, "MOVE.DLD"},
};

TEST(StopSignals, RemoveTheTemporaryAndEndTheToolByTheSignal) {
    for (const Writer& writer : kWriters) {
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            SCOPED_TRACE(std::string(writer.name) + " " + strsignal(signal_number));
            ScratchFolder folder(ScratchFolder::kEmpty);
            folder.enter();
            folder.write(writer.file, "old");
            ToolOnAPipe tool(writer.binary, writer.args);
            ASSERT_TRUE(tool.started());
            ASSERT_TRUE(appears(folder.path(), std::string(".") + writer.file + "."));
            const int status = tool.stop_with(signal_number);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
            EXPECT_EQ(names_starting(folder.path(), "."), std::vector<std::string>{});
            EXPECT_EQ(folder.read(writer.file), "old");
        }
    }
}

}  // namespace
}  // namespace tolmar::testing

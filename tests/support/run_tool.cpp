// The tool runner: the child's standard output and error come through two
// pipes, read while it runs, so that a file size limit on the child limits
// only the files it writes itself.
#include "support/run_tool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

extern char** environ;

namespace tolmar::testing {

namespace {

enum class Read { kSome, kNone, kEnd };

// One read of what is waiting in the pipe into the text.
Read read_some(int fd, std::string& text) {
    char block[4096];
    for (;;) {
        const ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return Read::kNone;
        if (n <= 0) return Read::kEnd;
        text.append(block, size_t(n));
        return Read::kSome;
    }
}

// Reads both pipes until they end or the child has ended (a process it
// left behind may hold them open); what the child wrote before it ended
// is read all the same.
void collect(int out, int err, int ended, ToolRun& result) {
    int pipes[2] = {out, err};
    std::string* texts[2] = {&result.out, &result.err};
    while (pipes[0] >= 0 || pipes[1] >= 0) {
        pollfd watched[3] = {{pipes[0], POLLIN, 0}, {pipes[1], POLLIN, 0}, {ended, POLLIN, 0}};
        if (poll(watched, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        const bool child_ended = watched[2].revents != 0;
        for (int i = 0; i < 2; ++i) {
            if (pipes[i] < 0) continue;
            if (child_ended) {
                fcntl(pipes[i], F_SETFL, O_NONBLOCK);
                while (read_some(pipes[i], *texts[i]) == Read::kSome) {
                }
                pipes[i] = -1;
            } else if (watched[i].revents != 0 && read_some(pipes[i], *texts[i]) == Read::kEnd) {
                pipes[i] = -1;
            }
        }
    }
}

}  // namespace

ToolRun run_tool(const std::string& program, const std::vector<std::string>& args,
                 std::optional<rlim_t> file_size_limit) {
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    ToolRun result;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec. Past the limit
        // a write fails with EFBIG instead of ending the program.
        if (file_size_limit) {
            const rlimit limit{*file_size_limit, *file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);
        }
        dup2(out[1], 1);
        dup2(err[1], 2);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    if (pid > 0) {
        // Readable once the child has ended (-1, and so never, without the call).
        const int ended = int(syscall(SYS_pidfd_open, pid, 0));
        collect(out[0], err[0], ended, result);
        if (ended >= 0) close(ended);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) != 127) result.exit_code = WEXITSTATUS(status);
    }
    close(out[0]);
    close(err[0]);
    return result;
}

std::string on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (std::filesystem::is_regular_file(candidate)) return candidate.string();
    }
    return "";
}

}  // namespace tolmar::testing

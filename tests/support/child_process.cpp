// The child process of a test: its findings come back through a pipe.
#include "support/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace tolmar::testing {

// Forks, runs the body in the child and carries its string to the parent over a pipe, where end of
// file marks the end of the text. The child's exit status then decides whether that text counts: 2
// means the limit could not be set, 3 a failed write, 4 an exception from the body. The size limit
// is set before the body starts.
bool limit_file_size(rlim_t limit) {
    const rlimit limited{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) return false;
    signal(SIGXFSZ, SIG_IGN);
    return true;
}

std::optional<std::string> in_child(const std::function<std::string()>& body,
                                    std::optional<rlim_t> file_size_limit) {
    int findings[2];
    if (pipe(findings) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) {
        close(findings[0]);
        close(findings[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        close(findings[0]);
        if (file_size_limit && !limit_file_size(*file_size_limit)) _exit(2);
        int status = 0;
        try {
            const std::string text = body();
            // A write may take only part of the text, so done advances by what was taken; empty
            // text writes nothing and still succeeds.
            for (size_t done = 0; done < text.size();) {
                const ssize_t n = write(findings[1], text.data() + done, text.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) _exit(3);
                done += size_t(n);
            }
        } catch (...) {
            status = 4;
        }
        // No destructors, no exit handlers: the parent's objects are the parent's.
        _exit(status);
    }
    // While the parent holds its own copy of the write end, the read below would never see end of
    // file.
    close(findings[1]);
    std::string text;
    char block[4096];
    for (;;) {
        const ssize_t n = read(findings[0], block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(block, size_t(n));
    }
    close(findings[0]);
    int status = 0;
    // Wait only after draining the pipe: a child with more text than the pipe holds blocks until
    // it is read.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

}  // namespace tolmar::testing

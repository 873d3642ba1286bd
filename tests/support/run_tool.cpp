// The tool runner: the child writes its standard output and error into two
// temporary files, read back once it has ended.
#include "support/run_tool.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace tolmar::testing {

namespace {

// A temporary file that goes when the object goes.
struct CaptureFile {
    std::string path = "/tmp/tolmar-tool-XXXXXX";
    int fd = mkstemp(path.data());
    ~CaptureFile() {
        if (fd >= 0) close(fd);
        unlink(path.c_str());
    }
    std::string contents() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
};

}  // namespace

ToolRun run_tool(const std::string& program, const std::vector<std::string>& args,
                 std::optional<rlim_t> file_size_limit) {
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    CaptureFile out, err;
    ToolRun result;
    if (out.fd < 0 || err.fd < 0) return result;
    const pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec. Past the limit
        // a write fails with EFBIG instead of ending the program.
        if (file_size_limit) {
            const rlimit limit{*file_size_limit, *file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);
        }
        dup2(out.fd, 1);
        dup2(err.fd, 2);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) != 127)
        result.exit_code = WEXITSTATUS(status);
    result.out = out.contents();
    result.err = err.contents();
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

// Runs a command-line tool as a user would, in the current directory, and
// captures what it printed and how it ended.
#pragma once

#include <sys/resource.h>

#include <optional>
#include <string>
#include <vector>

namespace tolmar::testing {

struct ToolRun {
    int exit_code = -1;  // -1 when it could not start or did not exit normally
    std::string out;
    std::string err;
};

// Starts the program with the arguments, waits for it to end, and returns
// its exit code and its standard output and error. With a file size limit
// the files the program writes cannot grow past it, as on a disk that is
// full there; what it prints is read through pipes, which no limit touches.
ToolRun run_tool(const std::string& program, const std::vector<std::string>& args,
                 std::optional<rlim_t> file_size_limit = std::nullopt);

// The program's path in a folder of PATH, or empty when it is in none.
std::string on_path(const std::string& program);

}  // namespace tolmar::testing

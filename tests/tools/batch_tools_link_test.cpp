// The batch tools as built: the dynamic loader names no terminal library
// among the libraries tolmar-check, tolmar-profile, tolmar-xfer and tolmar-lsp need, so they run
// where no curses library is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/run_tool.h"

namespace tolmar {
namespace {

struct Tool {
    const char* name;
    const char* path;
};

// The program's path in a folder of PATH, or empty.
std::string on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (std::filesystem::is_regular_file(candidate)) return candidate.string();
    }
    return "";
}

TEST(BatchTools, NeedNoCursesLibrary) {
    const std::string ldd_program = on_path("ldd");
    ASSERT_FALSE(ldd_program.empty()) << "ldd is not on PATH";
    const Tool tools[] = {{"tolmar-check", TOLMAR_CHECK_BINARY},
                          {"tolmar-profile", TOLMAR_PROFILE_BINARY},
                          {"tolmar-xfer", TOLMAR_XFER_BINARY},
                          {"tolmar-lsp", TOLMAR_LSP_BINARY}};
    for (const Tool& tool : tools) {
        const testing::ToolRun ldd = testing::run_tool(ldd_program, {tool.path});
        ASSERT_EQ(ldd.exit_code, 0) << tool.name << ": " << ldd.err;
        std::string libraries = ldd.out;
        std::transform(libraries.begin(), libraries.end(), libraries.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        ASSERT_NE(libraries.find("libc.so"), std::string::npos) << tool.name << ":\n" << ldd.out;
        for (const char* terminal : {"curses", "tinfo"})
            EXPECT_EQ(libraries.find(terminal), std::string::npos)
                << tool.name << " needs " << terminal << ":\n"
                << ldd.out;
    }
}

}  // namespace
}  // namespace tolmar

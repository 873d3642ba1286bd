// The batch tools as built: the dynamic loader names no terminal library
// among the libraries tolmar-check, tolmar-profile, tolmar-xfer and tolmar-lsp need, so they run
// where no curses library is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "support/run_tool.h"

namespace tolmar {
namespace {

struct Tool {
    const char* name;
    const char* path;
};

TEST(BatchTools, NeedNoCursesLibrary) {
    const std::string ldd_program = testing::on_path("ldd");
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

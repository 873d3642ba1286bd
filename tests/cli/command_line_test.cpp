// Every program of the toolkit run as a real process with --help and
// --version: both answer on the standard output and exit 0, without a
// terminal; the toolkit answers them only as its sole argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_tool.h"
#include "toolkit_version.h"

namespace tolmar::testing {
namespace {

struct Program {
    const char* name;
    const char* binary;
    std::vector<std::string> before;  // arguments given ahead of the option
    int usage_status;                 // for a wrong command line; -1: any but 0
};

const Program kPrograms[] = {
    {"tolmar", TOLMAR_BINARY, {}, 0},
    {"tolmar-check", TOLMAR_CHECK_BINARY, {"--hardware", "3", "A.TXT"}, 2},
    {"tolmar-profile", TOLMAR_PROFILE_BINARY, {"A.BIN"}, 2},
    {"tolmar-xfer", TOLMAR_XFER_BINARY, {"--port", "/nonexistent", "download", "A.BAS"}, 2},
    {"tolmar-lsp", TOLMAR_LSP_BINARY, {"--stdio", "--debounce", "5"}, 2},
#ifdef TOLMAR_SIM_BINARY
    // Not after other arguments: a simulator that started would not end.
    {"tolmar-sim", TOLMAR_SIM_BINARY, {}, -1},
#endif
};

ToolRun run_with(const Program& program, const std::string& option, bool alone) {
    std::vector<std::string> args = alone ? std::vector<std::string>{} : program.before;
    args.push_back(option);
    return run_tool(program.binary, args);
}

TEST(InfoOptions, VersionPrintsTheNameAndTheToolkitVersion) {
    for (const Program& program : kPrograms) {
        const ToolRun run = run_with(program, "--version", true);
        EXPECT_EQ(run.exit_code, 0) << program.name;
        EXPECT_EQ(run.out, std::string(program.name) + " " + kToolkitVersion + "\n");
        EXPECT_EQ(run.err, "") << program.name;
    }
}

TEST(InfoOptions, HelpPrintsTheUsageOnTheStandardOutput) {
    for (const Program& program : kPrograms) {
        const ToolRun run = run_with(program, "--help", true);
        EXPECT_EQ(run.exit_code, 0) << program.name;
        EXPECT_TRUE(run.out.starts_with(std::string("usage: ") + program.name + " "))
            << program.name << ": " << run.out;
        EXPECT_NE(run.out.find("--version"), std::string::npos) << program.name;
        EXPECT_EQ(run.err, "") << program.name;
    }
}

// The tools answer either option after other arguments, and check nothing.
TEST(InfoOptions, ToolsAnswerAfterOtherArguments) {
    for (const Program& program : kPrograms) {
        if (program.before.empty()) continue;
        for (const char* option : {"--help", "--version"}) {
            const ToolRun run = run_with(program, option, false);
            EXPECT_EQ(run.exit_code, 0) << program.name << " " << option;
            EXPECT_FALSE(run.out.empty()) << program.name << " " << option;
        }
    }
}

// With a second argument the options are ordinary arguments of the toolkit,
// which then wants a terminal as always.
TEST(InfoOptions, TheToolkitTakesThemOnlyAlone) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--version", "m"}, {"m", "--help"}}) {
        const ToolRun run = run_tool(TOLMAR_BINARY, args);
        EXPECT_EQ(run.exit_code, 1) << args[0] << " " << args[1];
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tolmar: standard input and output must be a terminal\n");
    }
}

TEST(InfoOptions, AWrongCommandLineStillGetsTheUsageOnStandardError) {
    for (const Program& program : kPrograms) {
        if (program.usage_status == 0) continue;
        const ToolRun run = run_tool(program.binary, {"--no-such-option"});
        if (program.usage_status < 0)
            EXPECT_GT(run.exit_code, 0) << program.name;
        else
            EXPECT_EQ(run.exit_code, program.usage_status) << program.name;
        EXPECT_EQ(run.out, "") << program.name;
        EXPECT_TRUE(run.err.starts_with(std::string("usage: ") + program.name + " ")) << run.err;
    }
}

}  // namespace
}  // namespace tolmar::testing

// Every program of the toolkit run as a real process, for the command line
// they all share: -h/--help and -V/--version answered on the standard
// output, also after other arguments; a value after "=" or as the next
// argument; "--" ending the options; an unknown or incomplete option
// named with what was expected, then the usage, with exit status 2. The
// toolkit takes the two only as its sole argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/scratch_folder.h"
#include "toolkit_version.h"

namespace tolmar::testing {
namespace {

struct Program {
    const char* name;
    const char* binary;
    std::vector<std::string> before;  // arguments given ahead of the option
    const char* needs_value;          // an option that takes one, and its message
    const char* needs_value_message;
    std::vector<std::string> after_end;  // arguments with "--" before one like an option
    int after_end_status;
    const char* after_end_message;  // the first line on standard error
};

const Program kTools[] = {
    {"tolmar-check",
     TOLMAR_CHECK_BINARY,
     {"--hardware", "3", "A.TXT"},
     "--hardware",
     "--hardware: needs a value (N)",
     {"--hardware", "3", "--", "-V"},
     2,
     "tolmar-check: -V: No such file or directory"},
    {"tolmar-profile",
     TOLMAR_PROFILE_BINARY,
     {"A.BIN"},
     "--screen",
     "--screen: needs a value (WxH)",
     {"-o", "A.DLD", "--", "-V"},
     1,
     "tolmar-profile: -V: No such file or directory"},
    {"tolmar-xfer",
     TOLMAR_XFER_BINARY,
     {"--port", "/nonexistent", "download", "A.BAS"},
     "--port",
     "--port: needs a value (DEVICE)",
     {"--port", "/nonexistent", "send", "--", "-V"},
     3,
     "tolmar-xfer: /nonexistent: no such device"},
    {"tolmar-lsp",
     TOLMAR_LSP_BINARY,
     {"--stdio", "--debounce", "5"},
     "--debounce",
     "--debounce: needs a value (MS)",
     {"--", "-V"},
     2,
     "tolmar-lsp: -V: no arguments are taken"},
    // Not after other arguments: a simulator that started would not end.
    {"tolmar-sim",
     TOLMAR_SIM_BINARY,
     {},
     "--seed",
     "--seed: needs a value (N)",
     {"--", "-V"},
     2,
     "tolmar-sim: -V: no arguments are taken"},
};

// The tools run in a folder of their own, where a file they are given
// is never there.
class CommandLine : public ::testing::Test {
  protected:
    ScratchFolder folder{ScratchFolder::kEmpty};
    CommandLine() { folder.enter(); }
};

// The first line of a text.
std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

TEST_F(CommandLine, VersionPrintsTheNameAndTheToolkitVersion) {
    for (const Program& program : kTools)
        for (const char* option : {"--version", "-V"}) {
            SCOPED_TRACE(std::string(program.name) + " " + option);
            const ToolRun run = run_tool(program.binary, {option});
            EXPECT_EQ(run.exit_code, 0);
            EXPECT_EQ(run.out, std::string(program.name) + " " + kToolkitVersion + "\n");
            EXPECT_EQ(run.err, "");
        }
}

TEST_F(CommandLine, HelpPrintsTheUsageOnTheStandardOutput) {
    for (const Program& program : kTools)
        for (const char* option : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(program.name) + " " + option);
            const ToolRun run = run_tool(program.binary, {option});
            EXPECT_EQ(run.exit_code, 0);
            EXPECT_TRUE(run.out.starts_with(std::string("usage: ") + program.name + " "))
                << run.out;
            EXPECT_NE(run.out.find("--version"), std::string::npos);
            EXPECT_EQ(run.err, "");
        }
}

// The tools answer either option after other arguments, and do nothing else.
TEST_F(CommandLine, ToolsAnswerAfterOtherArguments) {
    for (const Program& program : kTools) {
        if (program.before.empty()) continue;
        for (const char* option : {"--help", "-V"}) {
            SCOPED_TRACE(std::string(program.name) + " " + option);
            std::vector<std::string> args = program.before;
            args.push_back(option);
            const ToolRun run = run_tool(program.binary, args);
            EXPECT_EQ(run.exit_code, 0);
            EXPECT_FALSE(run.out.empty());
            EXPECT_EQ(run.err, "");
        }
    }
}

// Each refusal is one line naming the option and what was wrong, then the
// usage; the exit status is 2 in every program.
TEST_F(CommandLine, AWrongOptionIsNamedThenTheUsageFollows) {
    for (const Program& program : kTools) {
        const std::string name = program.name;
        const struct {
            std::vector<std::string> args;
            std::string message;
        } cases[] = {
            {{"--no-such-option"}, "--no-such-option: unknown option"},
            {{"-Z"}, "-Z: unknown option"},
            {{"--version=1"}, "--version: takes no value"},
            {{program.needs_value}, program.needs_value_message},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(name + " " + c.args[0]);
            const ToolRun run = run_tool(program.binary, c.args);
            EXPECT_EQ(run.exit_code, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_TRUE(run.err.starts_with(name + ": " + c.message + "\nusage: " + name + " "))
                << run.err;
        }
    }
}

// After "--" an argument that looks like an option is an argument: the
// program goes on with it and says what it found.
TEST_F(CommandLine, TwoDashesEndTheOptions) {
    for (const Program& program : kTools) {
        SCOPED_TRACE(program.name);
        const ToolRun run = run_tool(program.binary, program.after_end);
        EXPECT_EQ(run.exit_code, program.after_end_status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(first_line(run.err), program.after_end_message);
    }
}

TEST_F(CommandLine, TheToolkitAnswersHelpAndVersionAlone) {
    for (const char* option : {"--version", "-V"}) {
        const ToolRun run = run_tool(TOLMAR_BINARY, {option});
        EXPECT_EQ(run.exit_code, 0) << option;
        EXPECT_EQ(run.out, std::string("tolmar ") + kToolkitVersion + "\n");
        EXPECT_EQ(run.err, "");
    }
    for (const char* option : {"--help", "-h"}) {
        const ToolRun run = run_tool(TOLMAR_BINARY, {option});
        EXPECT_EQ(run.exit_code, 0) << option;
        EXPECT_TRUE(run.out.starts_with("usage: tolmar ")) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

// With a second argument, or any other one, the arguments only select the
// colours of the toolkit, which then wants a terminal as always.
TEST_F(CommandLine, TheToolkitTakesOtherArgumentsForItsColours) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--version", "m"}, {"m", "--help"}, {"--no-such-option"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ToolRun run = run_tool(TOLMAR_BINARY, args);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tolmar: standard input and output: not a terminal\n");
    }
}

}  // namespace
}  // namespace tolmar::testing

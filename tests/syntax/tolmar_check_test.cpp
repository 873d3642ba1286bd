// tolmar-check run as a real process in a scratch folder: its exit status,
// its summary lines, the hardware code it takes, and listings identical to
// the ones the toolkit's Syntax Checker writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "hardware/hardware.h"
#include "platform/keys.h"
#include "support/headless.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"
#include "support/serial_peer.h"
#include "syntax/screen/syntax_screen.h"

namespace tolmar::syntax {
namespace {

using testing::Headless;
using testing::ScratchFolder;

// Written for the ZEMO checker, which finds no error here and two in the text below.
constexpr const char* kClean = ":LOOP C1\nJ:LOOP\n";
constexpr const char* kFaulty = "K\nQ\nC2\nS\nG:X\nM1\nC1 2\nK\n";

// Both sources are in the folder before each test, but hard.cfg is not: without store_hardware the
// tool finds no stored code.
class TolmarCheckTest : public ::testing::Test {
  protected:
    ScratchFolder folder{ScratchFolder::kEmpty};
    TolmarCheckTest() {
        folder.enter();
        folder.write("OK.TXT", kClean);
        folder.write("BAD.TXT", kFaulty);
    }
    // Runs tolmar-check in the folder with the blank-separated arguments.
    testing::ToolRun run(const std::string& arguments) {
        // Splitting at blanks means that no argument can contain one, and that an empty string
        // starts the tool with no arguments at all.
        std::vector<std::string> words;
        std::istringstream in(arguments);
        for (std::string word; in >> word;)
            words.push_back(word);
        return testing::run_tool(TOLMAR_CHECK_BINARY, words);
    }
    // Only writes the file. The tool is a process of its own and reads hard.cfg itself.
    void store_hardware(int code) {
        folder.write("hard.cfg", ScratchFolder::hardware_config(code, "8120/8140 Series  1"));
    }
};

// One summary line per file checked on the standard output; a file that
// could not be read is named on the standard error with the reason.
TEST_F(TolmarCheckTest, ExitsZeroOneOrTwoWithOneSummaryLinePerFile) {
    const struct {
        const char* arguments;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {"OK.TXT", 0, "OK.TXT: No Syntax Error(s) were Detected.\n", ""},
        {"OK.TXT BAD.TXT", 1,
         "OK.TXT: No Syntax Error(s) were Detected.\n"
         "BAD.TXT: There were 2 Syntax Errors(s) that were Detected.\n",
         ""},
        {"BAD.TXT NONE.TXT OK.TXT", 2,
         "BAD.TXT: There were 2 Syntax Errors(s) that were Detected.\n"
         "OK.TXT: No Syntax Error(s) were Detected.\n",
         "tolmar-check: NONE.TXT: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const testing::ToolRun result = run(std::string("--hardware 3 ") + c.arguments);
        EXPECT_EQ(result.exit_code, c.status) << c.arguments;
        EXPECT_EQ(result.out, c.out) << c.arguments;
        EXPECT_EQ(result.err, c.err) << c.arguments;
    }
    EXPECT_TRUE(std::filesystem::exists(folder.file("OK.LST")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("NONE.LST")));
}

TEST_F(TolmarCheckTest, WritesTheListingsTheToolkitWrites) {
    // Both sides take code 3 from the same hard.cfg, so they run the same checker.
    store_hardware(3);
    for (const char* name : {"OK.TXT", "BAD.TXT"}) {
        Headless h;
        // The toolkit runs inside this process and has to load the stored code first.
        ASSERT_TRUE(hardware::read_hardware_config());
        h.type(name);
        h.keys({platform::kKeyEnter, platform::kKeyEnter});  // the name, the closing message
        EXPECT_EQ(run_syntax_checker(), 0);
        const std::string listing = listing_file_name(name);
        const std::string from_toolkit = folder.read(listing);
        // Without this the toolkit's listing would be compared with itself if the tool wrote none.
        std::filesystem::remove(folder.file(listing));
        run(name);
        EXPECT_EQ(folder.read(listing), from_toolkit) << name;
    }
}

TEST_F(TolmarCheckTest, TakesTheHardwareCodeFromTheCommandLineOrHardCfg) {
    // No hard.cfg: code 0, the ZEMO checker.
    EXPECT_EQ(run("BAD.TXT").exit_code, 1);
    EXPECT_EQ(folder.read("BAD.LST").substr(0, 7), "START\r\n");

    store_hardware(1);
    const testing::ToolRun refused = run("OK.TXT");
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err,
              "tolmar-check: hardware code 1: Syntax checker not available for specified "
              "hardware\n");
    EXPECT_EQ(run("--hardware 3 OK.TXT").exit_code, 0);
    EXPECT_EQ(run("--hardware 4 OK.TXT").err,
              "tolmar-check: hardware code 4: Syntax checker not available for specified "
              "hardware\n");

    store_hardware(5);  // a Vavuvo DUVIR controller
    std::filesystem::remove(folder.file("OK.LST"));
    run("OK.TXT");
    const std::string listing = folder.read("OK.LST");
    EXPECT_FALSE(listing.empty());
    EXPECT_EQ(listing.find("ZEMO SYNTAX CHECKER ver 1.0"), std::string::npos);
}

TEST_F(TolmarCheckTest, ChecksUnderTheKeywordTableOfTheCode) {
    folder.write("INT16.BAS", "INT16 = 1\n");  // table A has INT16, table B does not
    const struct {
        const char* arguments;
        int status;
    } cases[] = {{"--hardware 2 INT16.BAS", 0}, {"--hardware 5 INT16.BAS", 1}};
    // The same source passes under code 2 and fails under code 5, first with the code on the
    // command line and then from hard.cfg.
    for (const auto& c : cases)
        EXPECT_EQ(run(c.arguments).exit_code, c.status) << c.arguments;
    store_hardware(2);
    EXPECT_EQ(run("INT16.BAS").exit_code, 0);
    store_hardware(5);
    EXPECT_EQ(run("INT16.BAS").exit_code, 1);
}

// What was wrong comes first, then the usage.
TEST_F(TolmarCheckTest, RefusesAWrongCommandLine) {
    const struct {
        const char* arguments;
        const char* error;  // the line before the usage
    } cases[] = {
        {"", "FILE: no file given"},
        {"--hardware", "--hardware: needs a value (N)"},
        {"--hardware 9 OK.TXT", "--hardware: not a hardware code 0 to 5: '9'"},
        {"--hardware=x OK.TXT", "--hardware: not a hardware code 0 to 5: 'x'"},
        {"-v OK.TXT", "-v: unknown option"},
        {"--format=xml OK.TXT", "--format: not summary, gcc or json: 'xml'"},
        {"--no-listing=yes OK.TXT", "--no-listing: takes no value"},
        {"- OK.TXT -", "-: standard input named more than once"},
    };
    for (const auto& c : cases) {
        const testing::ToolRun result = run(c.arguments);
        EXPECT_EQ(result.exit_code, 2) << c.arguments;
        EXPECT_EQ(result.out, "") << c.arguments;
        EXPECT_TRUE(result.err.starts_with(std::string("tolmar-check: ") + c.error +
                                           "\nusage: tolmar-check [--hardware N] "))
            << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("OK.LST")));
}

TEST_F(TolmarCheckTest, HelpListsEveryExitStatus) {
    const testing::ToolRun help = run("--hardware 3 -h");
    EXPECT_EQ(help.exit_code, 0);
    for (const char* text :
         {"\n  0  no file had syntax errors", "\n  1  some file had syntax",
          "\n  2  a file could not be read", "grew past 64 MiB", "write the same listing",
          "--format", "--stdin-name", "--listing-dir", "--no-listing"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

// A listing that finds no room (a file size limit stands in for the full
// disk) is said with the system's reason; the old listing stays.
TEST_F(TolmarCheckTest, AListingThatCannotBeWrittenEndsWithTwo) {
    folder.write("OK.LST", "old");
    const testing::ToolRun result =
        testing::run_tool(TOLMAR_CHECK_BINARY, {"--hardware", "3", "OK.TXT"}, 16);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tolmar-check: OK.LST: File too large\n");
    EXPECT_EQ(folder.read("OK.LST"), "old");
}

// Inputs and listings that are no regular files are refused at once with
// the reason, and left as they are: a FIFO without a writer holds nothing
// up, a folder or a device (a pseudo-terminal of the test's own) named as
// the listing, or linked from its name, is not replaced.
TEST_F(TolmarCheckTest, WhatIsNoRegularFileIsRefusedWithTheReason) {
    testing::SerialPeer device;
    ASSERT_EQ(mkfifo(folder.file("PIPE.TXT").c_str(), 0644), 0);
    std::filesystem::create_directory(folder.file("DIR.TXT"));
    folder.write("A.TXT", kClean);
    folder.write("B.TXT", kClean);
    std::filesystem::create_directory(folder.file("A.LST"));
    std::filesystem::create_symlink(device.device_path(), folder.file("B.LST"));
    const struct {
        const char* file;
        std::string err;
    } cases[] = {
        {"PIPE.TXT", "tolmar-check: PIPE.TXT: Is a FIFO, not a regular file\n"},
        {"DIR.TXT", "tolmar-check: DIR.TXT: Is a directory\n"},
        {"A.TXT", "tolmar-check: A.LST: Is a directory\n"},
        {"B.TXT", "tolmar-check: B.LST: Is a device, not a regular file\n"},
    };
    for (const auto& c : cases) {
        const testing::ToolRun result = run(std::string("--hardware 3 ") + c.file);
        EXPECT_EQ(result.exit_code, 2) << c.file;
        EXPECT_EQ(result.out, "") << c.file;
        EXPECT_EQ(result.err, c.err) << c.file;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(folder.file("PIPE.TXT")));
    EXPECT_TRUE(std::filesystem::is_empty(folder.file("A.LST")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("B.LST")));
    EXPECT_TRUE(std::filesystem::is_character_file(device.device_path()));
    EXPECT_EQ(device.receive(1, 50), "");
}

TEST_F(TolmarCheckTest, AListingStopsAt64MiBAndEndsWithTwo) {
    // 200 stored lines, then LIST again and again: 100 KB of source that
    // would list some 117 MB.
    std::string source;
    for (int line = 10; line <= 2000; line += 10)
        source += std::to_string(line) + " PRINT \"line\" ; INT1\n";
    while (source.size() < 100000)
        source += "LIST\n";
    folder.write("BIG.BAS", source);
    const testing::ToolRun result = run("--hardware 5 BIG.BAS");
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "tolmar-check: BIG.BAS: Output (List) File became too large (64 MiB); checking "
              "stopped.\n");
    EXPECT_EQ(std::filesystem::file_size(folder.file("BIG.LST")), 64u << 20);
}

}  // namespace
}  // namespace tolmar::syntax

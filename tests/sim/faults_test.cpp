// The simulator's --faults through a real pseudo-terminal: each fault does
// what it says and is written to the log, the same seed gives the same
// faults, and a wrong list is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "profile/profile_files.h"
#include "support/pty_harness.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"
#include "support/simulated_controller.h"
#include "support/transfer_cases.h"

namespace tolmar::testing {
namespace {

constexpr int kAnswerMs = 2000;

// The log's fault lines, each without its time and "fault ".
std::vector<std::string> fault_lines(const std::string& log_path) {
    std::ifstream log(log_path);
    std::vector<std::string> faults;
    for (std::string line; std::getline(log, line);) {
        const size_t at = line.find(" fault ");
        if (at != std::string::npos) faults.push_back(line.substr(at + 7));
    }
    return faults;
}

std::string record(const std::string& body) {
    char checksum[3];
    std::snprintf(checksum, sizeof checksum, "%02X",
                  unsigned(profile::record_checksum(":" + body)));
    return ":" + body + checksum;
}

struct Exchange {
    std::string sent;
    std::string answer;  // everything that comes back, echo included
};

// The exchanges of a profile download of one small file whose records
// each follow the ":" that asks about the one before; the first count
// record is sent twice more, as after a refusal.
std::vector<Exchange> download_refused_twice() {
    const std::string count = record("03000000001E01");
    const std::vector<std::string> records = {count,
                                              count,
                                              count,
                                              record("0F000000045E7B045E7B045E7B045E7B045E7B"),
                                              record("06000000000001000002"),
                                              record("03000600800000"),
                                              ":00000001FF"};
    const std::string replies = "\x15\x15\x06\x06\x06\x06";
    std::vector<Exchange> exchanges = {{"DLP\r", "DLP\r"}, {records[0] + "\n", ""}};
    for (size_t i = 1; i < records.size(); ++i) {
        exchanges.push_back({":", replies.substr(i - 1, 1)});
        exchanges.push_back({records[i].substr(1) + "\n", ""});
    }
    exchanges.push_back({"ULP\r", "ULP\rVELOCITY PROFILE\r\n" + count + "\r\n"});
    return exchanges;
}

struct FaultCase {
    const char* name;
    const char* faults;
    std::vector<Exchange> exchanges;  // in order, on one simulator
    std::vector<std::string> logged;  // the fault lines, in order
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class SimulatorFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SimulatorFaults, DoWhatTheySayAndAreLogged) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    const std::string log = folder.file("sim.log");
    {
        SimulatedController sim(
            {"--kind", "tx", "--pace", "none", "--log", log, "--faults", GetParam().faults});
        ASSERT_TRUE(sim.started()) << sim.error();
        LineEnd line(sim.device_path());
        for (const Exchange& exchange : GetParam().exchanges) {
            line.send(exchange.sent);
            EXPECT_EQ(line.receive(exchange.answer.size(), kAnswerMs), exchange.answer)
                << "after sending \"" << exchange.sent << "\"";
        }
        EXPECT_EQ(line.receive_until_quiet(200), "");
        EXPECT_EQ(sim.stop(), 0);
    }
    EXPECT_EQ(fault_lines(log), GetParam().logged) << folder.read("sim.log");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SimulatorFaults,
    ::testing::Values(FaultCase{"NoneGiven", "drop=0,garble=0", {{"/1\r", "/1\r\n"}}, {}},
                      FaultCase{"DropEveryByte",
                                "drop=1",
                                {{"/1\r", ""}},
                                {"drop in 2F |/|", "drop in 31 |1|", "drop in 0D |.|"}},
                      // The bytes received before it are answered; nothing after it.
                      FaultCase{"SilentAfterThree",
                                "silent-after=3",
                                {{"/1\r", "/1\r\n"}, {"/2\r", ""}, {"\x03", ""}},
                                {"silent"}},
                      FaultCase{"SilentFromTheStart", "silent-after=0", {{"/1\r", ""}}, {"silent"}},
                      // A refused record is not taken: the same one sent again is.
                      FaultCase{"RefuseTwoRecords",
                                "nak=2",
                                download_refused_twice(),
                                {"nak |" + record("03000000001E01") + "|",
                                 "nak |" + record("03000000001E01") + "|"}}),
    CaseName());

// The bytes the controller received and sent, as the log's lines and its
// fault lines tell them: a fault line follows the received byte it befell
// and comes before the sent byte it befell (a garbled one is logged as it
// went on the line).
struct LineStory {
    std::string received;         // what came from the device ("recv")
    std::string taken;            // what the controller got
    std::string sent;             // what went on the device ("sent")
    std::string answered;         // what the controller sent
    std::vector<std::string> in;  // the fault lines of each direction
    std::vector<std::string> out;
};

std::string hex_bytes(std::istringstream& fields) {
    std::string bytes;
    for (std::string hex; fields >> hex && hex[0] != '|';)
        bytes += char(std::stoi(hex, nullptr, 16));
    return bytes;
}

LineStory line_story(const std::string& log_path) {
    std::ifstream log(log_path);
    LineStory story;
    std::string garbled_to;  // the byte the next sent one is, and what it was
    for (std::string line; std::getline(log, line);) {
        std::istringstream fields(line);
        std::string seconds, way, what, direction;
        fields >> seconds >> way;
        if (way == "recv") {
            const std::string bytes = hex_bytes(fields);
            story.received += bytes;
            story.taken += bytes;
        } else if (way == "sent") {
            for (char byte : hex_bytes(fields)) {
                story.sent += byte;
                if (!garbled_to.empty() && byte == garbled_to[1]) {
                    story.answered += garbled_to[0];
                    garbled_to.clear();
                } else {
                    story.answered += byte;
                }
            }
        } else if (way == "fault") {
            fields >> what >> direction;
            const std::string bytes = hex_bytes(fields);
            (direction == "in" ? story.in : story.out).push_back(line.substr(line.find(" ") + 7));
            if (direction == "in" && !story.taken.empty()) story.taken.pop_back();
            if (direction == "in" && what == "garble") story.taken += bytes.substr(1);
            if (direction == "out" && what == "drop") story.answered += bytes;
            if (direction == "out" && what == "garble") garbled_to = bytes;
        }
    }
    return story;
}

struct LettersRun {
    std::string at_line_end;
    LineStory story;
};

// Letters alone: a controller that gets them echoes each, and no bit
// flipped in one makes a control character.
const std::string kLetters = [] {
    std::string letters;
    for (int i = 0; i < 300; ++i)
        letters += char('a' + i % 26);
    return letters;
}();

LettersRun run_letters(const std::string& faults, const std::string& seed) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    const std::string log = folder.file("sim.log");
    LettersRun run;
    {
        SimulatedController sim(
            {"--kind", "tx", "--pace", "none", "--log", log, "--faults", faults, "--seed", seed});
        EXPECT_TRUE(sim.started()) << sim.error();
        if (!sim.started()) return run;
        LineEnd line(sim.device_path());
        line.send(kLetters);
        run.at_line_end = line.receive_until_quiet(300);
        EXPECT_EQ(sim.stop(), 0);
    }
    run.story = line_story(log);
    return run;
}

size_t count_of(const std::vector<std::string>& faults, const std::string& what) {
    size_t count = 0;
    for (const std::string& fault : faults)
        count += fault.rfind(what, 0) == 0;
    return count;
}

// Every byte lost or garbled, either way, is in the log: what the toolkit
// got is what the log says went on the line, and the controller echoed
// exactly what the log says it got.
TEST(SimulatorFaultsLog, TellsWhatTheLineDidToEachByte) {
    const LettersRun run = run_letters("drop=0.1,garble=0.1", "5");
    const LineStory& story = run.story;
    EXPECT_EQ(story.received, kLetters);
    EXPECT_EQ(story.sent, run.at_line_end);
    EXPECT_EQ(story.answered, story.taken);
    EXPECT_NE(run.at_line_end, kLetters);
    for (const char* what : {"drop", "garble"}) {
        EXPECT_GT(count_of(story.in, what), 0u) << what;
        EXPECT_GT(count_of(story.out, what), 0u) << what;
    }
}

TEST(SimulatorFaultsLog, TheSameSeedGivesTheSameFaults) {
    const LettersRun first = run_letters("drop=0.05,garble=0.05", "42");
    const LettersRun again = run_letters("drop=0.05,garble=0.05", "42");
    const LettersRun other = run_letters("drop=0.05,garble=0.05", "43");
    EXPECT_FALSE(first.story.in.empty());
    EXPECT_EQ(again.at_line_end, first.at_line_end);
    EXPECT_EQ(again.story.in, first.story.in);
    EXPECT_EQ(again.story.out, first.story.out);
    EXPECT_NE(other.story.in, first.story.in);
}

// After its third byte sent the line holds the next for the stall's time.
TEST(SimulatorFaultsStall, HoldsTheOutputAfterItsCount) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    const std::string log = folder.file("sim.log");
    {
        SimulatedController sim(
            {"--kind", "tx", "--pace", "none", "--log", log, "--faults", "stall=300@3"});
        ASSERT_TRUE(sim.started()) << sim.error();
        LineEnd line(sim.device_path());
        line.send("/1\r");
        EXPECT_EQ(line.receive(3, kAnswerMs), "/1\r");
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(line.receive(1, kAnswerMs), "\n");
        EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(250));
        // Once only.
        line.send("/2\r");
        EXPECT_EQ(line.receive(4, 200), "/2\r\n");
        EXPECT_EQ(sim.stop(), 0);
    }
    EXPECT_EQ(fault_lines(log), std::vector<std::string>{"stall 300 ms"});
    EXPECT_EQ(bytes_in_log(log, "sent"), "/1\r\n/2\r\n");
}

// As a controller switched off: the line closes, the link goes, and the
// simulator ends by itself.
TEST(SimulatorFaultsVanish, ClosesTheLineAfterItsCount) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    const std::string log = folder.file("sim.log");
    const std::string link = folder.file("COM1");
    SimulatedController sim({"--kind", "tx", "--pace", "none", "--log", log, "--link", link,
                             "--faults", "vanish-after=3"});
    ASSERT_TRUE(sim.started()) << sim.error();
    LineEnd line(sim.device_path());
    line.send("/1\r");
    EXPECT_EQ(sim.wait_exit(), 0);
    struct stat st {};
    EXPECT_NE(lstat(link.c_str(), &st), 0);
    EXPECT_EQ(fault_lines(log), std::vector<std::string>{"vanish"});
    EXPECT_EQ(bytes_in_log(log, "recv"), "/1\r");
    const std::string text = folder.read("sim.log");
    EXPECT_EQ(text.substr(text.size() - 14), " fault vanish\n") << text;
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;  // the first line on standard error, before the usage
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class SimulatorFaultsRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SimulatorFaultsRefused, AsAUsageError) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    folder.enter();
    std::vector<std::string> args = {"--kind", "tx"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const ToolRun run = run_tool(TOLMAR_SIM_BINARY, args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("tolmar-sim: " + std::string(GetParam().message) +
                                    "\nusage: tolmar-sim "))
        << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SimulatorFaultsRefused,
    ::testing::Values(
        RefusedCase{"Empty", {"--faults", ""}, "--faults: \"\" is not NAME=VALUE"},
        RefusedCase{"TrailingComma", {"--faults", "drop=0.1,"}, "--faults: \"\" is not NAME=VALUE"},
        RefusedCase{"NoValue", {"--faults", "drop"}, "--faults: \"drop\" is not NAME=VALUE"},
        RefusedCase{"UnknownFault", {"--faults", "lose=0.1"}, "--faults: unknown fault \"lose\""},
        RefusedCase{"ProbabilityAboveOne",
                    {"--faults", "garble=1.5"},
                    "--faults: garble: \"1.5\" is not a probability from 0 to 1"},
        RefusedCase{"StallWithoutCount",
                    {"--faults", "stall=2000"},
                    "--faults: stall: \"2000\" is not MS@COUNT (MS from 1 to 3600000)"},
        RefusedCase{"StallOfNothing",
                    {"--faults", "stall=0@10"},
                    "--faults: stall: \"0@10\" is not MS@COUNT (MS from 1 to 3600000)"},
        RefusedCase{"NegativeCount",
                    {"--faults", "silent-after=-1"},
                    "--faults: silent-after: \"-1\" is not a count"},
        RefusedCase{
            "GivenTwice", {"--faults", "nak=1,drop=0.1,nak=2"}, "--faults: nak given twice"},
        RefusedCase{"SeedNotANumber",
                    {"--seed", "x1"},
                    "--seed: \"x1\" is not a number from 0 to 4294967295"}),
    CaseName());

}  // namespace
}  // namespace tolmar::testing

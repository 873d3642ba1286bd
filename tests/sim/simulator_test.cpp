// The controller simulator through a real pseudo-terminal: what each kind
// answers, byte for byte, its profile download, the pacing of its output,
// its link and its log.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "profile/profile_files.h"
#include "support/pty_harness.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"
#include "support/simulated_controller.h"

namespace tolmar::testing {
namespace {

// Upper limit in milliseconds on the wait for an answer of known length. A complete answer ends
// the wait sooner: the pace test passes this same limit and still expects to be done within 900
// ms.
constexpr int kAnswerMs = 2000;

struct Exchange {
    std::string sent;
    std::string answer;  // everything the simulator sends back, echo included
};

// One conversation with a simulator of the given kind. The exchanges depend on one another,
// because a stored program line or a changed parameter alters later answers, so reordering them
// changes what must be expected.
struct DialogueCase {
    const char* name;
    const char* kind;
    std::vector<Exchange> exchanges;  // in order, on one simulator
    friend void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }
};

class SimulatorDialogue : public ::testing::TestWithParam<DialogueCase> {};

// Each exchange reads exactly as many bytes as it expects. A surplus byte therefore shifts the
// comparison of the next exchange, and a surplus after the last one is caught by the closing wait
// for silence.
TEST_P(SimulatorDialogue, AnswersByteForByte) {
    SimulatedController sim({"--kind", GetParam().kind, "--pace", "none"});
    ASSERT_TRUE(sim.started()) << sim.error();
    LineEnd line(sim.device_path());
    for (const Exchange& exchange : GetParam().exchanges) {
        line.send(exchange.sent);
        EXPECT_EQ(line.receive(exchange.answer.size(), kAnswerMs), exchange.answer)
            << "after sending \"" << exchange.sent << "\"";
    }
    // Longer than the quiet before a listing.
    EXPECT_EQ(line.receive_until_quiet(700), "");
}

// The echo ends in a bare CR and the text follows it directly, whereas the echo of an accepted
// program line is completed to CR LF.
const std::string kFree = "FREE\r0 bytes used, 8192 bytes free \r\n";

INSTANTIATE_TEST_SUITE_P(
    Kinds, SimulatorDialogue,
    ::testing::Values(
        DialogueCase{"TxProgram",
                     "tx",
                     {{"FREE\r", kFree},
                      {"10 print \"A\", int1\r", "10 print \"A\", int1\r\n"},
                      {"20 goto 10\r", "20 goto 10\r\n"},
                      {"list\r", "list\r\n10 PRINT \"A\" , INT1 \r\n20 GOTO 10 \r\nOK\r\n"},
                      {"new\r", "new\r\n"},
                      {"LIST\r", "LIST\r\nOK\r\n"},
                      // Answered with its first report only.
                      {"xx\r", "xx\r *** syntax error 17 - Parsing or spelling error *** \r\n"},
                      // 0x03 in the quiet before the listing: no listing follows.
                      {"10 GOTO 10\r", "10 GOTO 10\r\n"},
                      {"list\r", "list\r\n"},
                      {"\x03", "\x03"}}},
        DialogueCase{"TxLineInput",
                     "tx",
                     {{"\r", "\r\n"},
                      {"/3\r", "/3\r\n"},
                      {"ab", "ab"},
                      {"\x03", "\x03"},  // the line typed so far is dropped
                      // Every byte is echoed, each 0x03 too, though they come together.
                      {"\x03\x03", "\x03\x03"},
                      {"cd\x03", "cd\x03"},
                      {"FRX\bEE\r", "FRX\bEE\r0 bytes used, 8192 bytes free \r\n"},
                      {"LF\n", "LF\n"}}},
        DialogueCase{"TxDriveParameters",
                     "tx",
                     {{"PRINT ACCEL.RATE\r", "PRINT ACCEL.RATE\r100\r\n"},
                      {"print ratio\r", "print ratio\r1.5\r\n"},
                      {"ACCEL.RATE = 250\r", "ACCEL.RATE = 250\r\n"},
                      {"PRINT ACCEL.RATE\r", "PRINT ACCEL.RATE\r250\r\n"},
                      {"PRINT PLGAIN\r", "PRINT PLGAIN\r20\r\n"},
                      {"ULP\r", "ULP\rVELOCITY PROFILE\r\n:03000000000001FC\r\n"},
                      // 0x03 abandons a profile download: commands are answered again.
                      {"DLP\r", "DLP\r"},
                      {"\x03", "\x03"},
                      {"/1\r", "/1\r\n"}}},
        DialogueCase{"Model8610",
                     "8610",
                     {{"PRINT STEPSIZE\r", "PRINT STEPSIZE\r1\r\n"},
                      {"ULP\r", "ULP\rsyntax error 17\r\n"},
                      {"DLP\r", "DLP\rsyntax error 17\r\n"},
                      {"FREE\r", kFree}}},
        DialogueCase{"Model8120",
                     "8120",
                     {{"L\r", "L\rEND\r\n"},
                      {"e\r", "e\r?\r\n"},  // entry only right after A1
                      {"A1\r", "A1\r\n"},
                      {"e\r", "e\r\n"},
                      {"C1\r", "C1\r\n"},
                      {"J000\r", "J000\r\n"},
                      {"H5 +1\r", "H5 +1\r\n"},
                      {"O-5\r", "O-5\r\n"},
                      {"+5\r", "+5\r\n"},
                      {"K\r", "K\r\n"},
                      {"CX\r", "CX\r?\r\n"},
                      {"\x1b\r", "\x1b\r\n"},
                      {"L\r",
                       "L\r000 C 1\r\n001 J 0\r\n004 H 5 1\r\n006 O -5\r\n009 + 5\r\n012 K\r\n"
                       "END\r\n"},
                      {"L  6\r", "L  6\r006 O -5\r\n009 + 5\r\n012 K\r\nEND\r\n"},
                      {"L999\r", "L999\rEND\r\n"},
                      {"X\r", "X\r?\r\n"}}},
        DialogueCase{"Model8300",
                     "8300",
                     {{"AC\r", "AC\r\n"},
                      {"e\r", "e\r\n"},
                      {"B100\r", "B100\r\n"},
                      {"X B2\r", "X B2\r\n"},
                      {"\x1b\r", "\x1b\r\n"},
                      {"L\r", "L\r1 B100\r\n2 X B2\r\nEND\r\n"},
                      {"Q\r", "Q\r?\r\n"}}}),
    CaseName());

// Records of a small download file: the count record, two data records at
// 0000, the end-of-profile record at 0006 (the second record's length) and
// the end of file.
std::string record(const std::string& body) {
    // Room for two hex digits and the terminating zero.
    char checksum[3];
    std::snprintf(checksum, sizeof checksum, "%02X",
                  unsigned(profile::record_checksum(":" + body)));
    return ":" + body + checksum;
}

// The order matters to the cases, which change records by index: 0 is the count record, 1 and 2
// are the data records, 3 closes the profile and 4 the file. The last is written out with its
// checksum already in place.
std::vector<std::string> download_file() {
    return {record("03000000001E01"), record("0F000000045E7B045E7B045E7B045E7B045E7B"),
            record("06000000000001000002"), record("03000600800000"), ":00000001FF"};
}

// One download and its outcome. There is one reply fewer than there are records, because the reply
// to a record arrives after the colon of the next one and nothing answers the last.
struct DownloadCase {
    const char* name;
    std::vector<std::string> records;  // as sent, each followed by LF
    std::string replies;               // the byte after each ":" but the first
    std::string stored;                // the count record ULP reports afterwards
    friend void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }
};

class SimulatorProfileDownload : public ::testing::TestWithParam<DownloadCase> {};

TEST_P(SimulatorProfileDownload, RepliesToEachRecordAndStoresOnlyAWholeFile) {
    SimulatedController sim({"--kind", "tx", "--pace", "none"});
    ASSERT_TRUE(sim.started()) << sim.error();
    LineEnd line(sim.device_path());
    line.send("DLP\r");
    // Waiting for the echo makes sure the command has been taken before the first record goes out.
    EXPECT_EQ(line.receive(4, kAnswerMs), "DLP\r");
    std::string replies;
    for (size_t i = 0; i < GetParam().records.size(); ++i) {
        const std::string& text = GetParam().records[i];
        // The colon goes out alone because it draws the verdict on the record before it. The rest
        // of the record is held back until that byte is in, so each reply is matched to its
        // record.
        line.send(text.substr(0, 1));
        if (i > 0) replies += line.receive(1, kAnswerMs);
        line.send(text.substr(1) + "\n");
    }
    EXPECT_EQ(replies, GetParam().replies);
    // Neither an echo of the records nor a reply to the end-of-file record may be on the line, or
    // it would be mixed into the answer to ULP.
    EXPECT_EQ(line.receive_until_quiet(100), "");
    line.send("ULP\r");
    EXPECT_EQ(line.receive_until_quiet(200),
              "ULP\rVELOCITY PROFILE\r\n" + GetParam().stored + "\r\n");
}

// Works on a fresh copy of the whole file. With replace the record at that index is exchanged and
// the count stays at five; otherwise the text goes in before it and the later records move up by
// one.
std::vector<std::string> with_record(size_t at, const std::string& text, bool replace) {
    std::vector<std::string> records = download_file();
    if (replace)
        records[at] = text;
    else
        records.insert(records.begin() + long(at), text);
    return records;
}

// What ULP also reports on a newly started simulator, so a failed download has to leave this
// state. The checksum brings the byte sum to a multiple of 256: 03 + 01 + FC is 100 in hex.
const std::string kNothingStored = ":03000000000001FC";

// 0x06 accepts a record and 0x15 refuses it. In WrongChecksum the second reply refuses record 1,
// the third accepts record 2, and the fourth refuses the end-of-profile record, since a data
// record is still missing. OutOfSequence likewise loses its second data record, sent with address
// 000F instead of 0000, and the end-of-profile record with it.
INSTANTIATE_TEST_SUITE_P(
    Files, SimulatorProfileDownload,
    ::testing::Values(
        DownloadCase{"Whole", download_file(), "\x06\x06\x06\x06", download_file()[0]},
        DownloadCase{"WrongChecksum",
                     with_record(1, ":0F000000045E7B045E7B045E7B045E7B045E7B00", true),
                     "\x06\x15\x06\x15", kNothingStored},
        // The refused record sent again takes its place.
        DownloadCase{"WrongChecksumSentAgain",
                     with_record(1, ":0F000000045E7B045E7B045E7B045E7B045E7B00", false),
                     "\x06\x15\x06\x06\x06", download_file()[0]},
        DownloadCase{"OutOfSequence", with_record(2, record("06000F00000001000002"), true),
                     "\x06\x06\x15\x15", kNothingStored}),
    CaseName());

// The simulator keeps the controller's quiet times on the line: a Vavuvo
// DUVIR listing follows the echo of its command half a second later.
TEST(SimulatorPace, WhatFollowsAQuietTimeWaitsForIt) {
    SimulatedController sim({"--kind", "tx", "--pace", "none"});
    ASSERT_TRUE(sim.started()) << sim.error();
    LineEnd line(sim.device_path());
    line.send("list\r");
    ASSERT_EQ(line.receive(6, kAnswerMs), "list\r\n");
    const auto echoed = std::chrono::steady_clock::now();
    EXPECT_EQ(line.receive(4, kAnswerMs), "OK\r\n");
    EXPECT_GE(std::chrono::steady_clock::now() - echoed, std::chrono::milliseconds(450));
}

// At 1200 baud the 36 bytes of the answer to FREE take 300 ms.
TEST(SimulatorPace, AutoSendsAtTheRateTheLineIsProgrammedFor) {
    // No pace is given here, so the default applies, which follows the speed set on the line.
    SimulatedController sim({"--kind", "tx"});
    ASSERT_TRUE(sim.started()) << sim.error();
    LineEnd line(sim.device_path());
    line.set_speed(B1200);
    const auto before = std::chrono::steady_clock::now();
    line.send("FREE\r");
    EXPECT_EQ(line.receive(kFree.size(), kAnswerMs), kFree);
    const auto took = std::chrono::steady_clock::now() - before;
    // The lower bound fails if the answer is sent unpaced or at a much higher rate. The upper one
    // leaves room for a busy machine but fails at 300 baud, where the answer would take over a
    // second.
    EXPECT_GE(took, std::chrono::milliseconds(270));
    EXPECT_LT(took, std::chrono::milliseconds(900));
}

// At 9600 baud a byte takes 1.042 ms on the line: 200 bytes typed at once
// are echoed that far apart, as the times in the log show (a wait rounded to
// whole milliseconds sends them 2 ms apart).
TEST(SimulatorPace, FixedRateSpacesEchoedBytesByTheirTimeOnTheLine) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    const std::string log = folder.file("sim.log");
    const std::string typed(200, 'a');
    {
        SimulatedController sim({"--kind", "tx", "--pace", "9600", "--log", log});
        ASSERT_TRUE(sim.started()) << sim.error();
        LineEnd line(sim.device_path());
        line.send(typed);
        EXPECT_EQ(line.receive(typed.size(), kAnswerMs), typed);
        EXPECT_EQ(sim.stop(), 0);
    }
    // A line's time is its first byte's: from the first sent line to the
    // last, the bytes before the last line went out.
    std::istringstream lines(folder.read("sim.log"));
    double first = -1, last = 0;
    size_t before_last = 0, in_last = 0;
    for (std::string text; std::getline(lines, text);) {
        std::istringstream fields(text);
        double seconds = 0;
        std::string direction, hex;
        fields >> seconds >> direction;
        if (direction != "sent") continue;
        if (first < 0) first = seconds;
        before_last += in_last;
        last = seconds;
        in_last = 0;
        while (fields >> hex && hex[0] != '|')
            ++in_last;
    }
    ASSERT_EQ(before_last + in_last, typed.size()) << folder.read("sim.log");
    const double ms_per_byte = (last - first) * 1000 / double(before_last);
    // Loose bounds, for a loaded machine: never faster than the line, and
    // well below 2 ms.
    EXPECT_GT(ms_per_byte, 1.0) << folder.read("sim.log");
    EXPECT_LT(ms_per_byte, 1.6) << folder.read("sim.log");
}

// The device stays as it was while the toolkit closes it and opens it again.
TEST(SimulatorLine, KeepsItsStateWhileTheDeviceIsClosed) {
    SimulatedController sim({"--kind", "tx", "--pace", "none"});
    ASSERT_TRUE(sim.started()) << sim.error();
    {
        // The inner scope ends this use of the device before the second LineEnd opens it, while
        // the simulator keeps running.
        LineEnd line(sim.device_path());
        line.send("10 GOTO 10\r");
        line.receive_until_quiet(100);
    }
    LineEnd line(sim.device_path());
    line.send("list\r");
    EXPECT_EQ(line.receive_until_quiet(700), "list\r\n10 GOTO 10 \r\nOK\r\n");
}

// Gives an empty string when the path is missing or is no link, so a comparison fails instead of
// an exception ending the test.
std::string link_target(const std::string& path) {
    std::error_code error;
    return std::filesystem::read_symlink(path, error).string();
}

TEST(SimulatorLink, ReplacesAStaleLinkAndRemovesItOnSigterm) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    const std::string link = folder.file("COM1");
    std::filesystem::create_symlink(folder.file("gone"), link);
    SimulatedController sim({"--kind", "tx", "--link", link});
    ASSERT_TRUE(sim.started()) << sim.error();
    EXPECT_EQ(link_target(link), sim.device_path());
    LineEnd line(link);
    line.send("\r");
    EXPECT_EQ(line.receive(2, kAnswerMs), "\r\n");
    EXPECT_EQ(sim.stop(), 0);
    struct stat st {};
    EXPECT_NE(lstat(link.c_str(), &st), 0);
}

TEST(SimulatorLink, RefusesToReplaceARegularFile) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    folder.write("COM1", "data");
    SimulatedController sim({"--kind", "tx", "--link", folder.file("COM1")});
    EXPECT_FALSE(sim.started());
    // The refusal ends the simulator with status 1, and the file must still hold its data
    // afterwards.
    EXPECT_EQ(sim.wait_exit(), 1);
    EXPECT_EQ(folder.read("COM1"), "data");
}

TEST(SimulatorLog, HoldsOneLinePerRunWithTimeDirectionAndBytes) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    const std::string log = folder.file("sim.log");
    {
        SimulatedController sim({"--kind", "tx", "--pace", "none", "--log", log});
        ASSERT_TRUE(sim.started()) << sim.error();
        LineEnd line(sim.device_path());
        line.send("/1\r");
        EXPECT_EQ(line.receive(4, kAnswerMs), "/1\r\n");
        EXPECT_EQ(sim.stop(), 0);
    }
    std::istringstream lines(folder.read("sim.log"));
    std::string first, second, rest;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, rest);
    const std::regex form(R"(\d+\.\d{6} (recv|sent)( [0-9A-F]{2})+ \|.*\|)");
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    EXPECT_TRUE(std::regex_match(second, form)) << second;
    EXPECT_NE(first.find(" recv 2F 31 0D |/1.|"), std::string::npos) << first;
    EXPECT_NE(second.find(" sent 2F 31 0D 0A |/1..|"), std::string::npos) << second;
    EXPECT_EQ(rest, "");
}

// A log or hard.cfg named by what is no regular file is refused with the
// reason, and left as it is; a FIFO without a reader holds nothing up.
TEST(SimulatorFiles, WhatIsNoRegularFileIsRefusedWithTheReason) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    folder.enter();
    std::filesystem::create_directory("DIR");
    ASSERT_EQ(mkfifo("FIFO", 0644), 0);
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--kind", "tx", "--log", "DIR"}, "tolmar-sim: DIR: Is a directory\n"},
        {{"--kind", "tx", "--log", "FIFO"}, "tolmar-sim: FIFO: Is a FIFO, not a regular file\n"},
        {{"--kind-of", "DIR"}, "tolmar-sim: DIR: Is a directory\n"},
        {{"--kind-of", "FIFO"}, "tolmar-sim: FIFO: Is a FIFO, not a regular file\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = run_tool(TOLMAR_SIM_BINARY, c.args);
        EXPECT_EQ(run.exit_code, 1) << c.err;
        EXPECT_EQ(run.out, "") << c.err;
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_TRUE(std::filesystem::is_empty("DIR"));
    EXPECT_TRUE(std::filesystem::is_fifo("FIFO"));
}

// Without hard.cfg one is written for the TX100/TX400, as Select Hardware
// writes it; with one, its hardware code decides the kind.
TEST(SimulatorKindOf, WritesHardCfgForTxOrTakesTheKindFromIt) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    const std::string config = folder.file("hard.cfg");
    {
        SimulatedController sim({"--kind-of", config, "--pace", "none"});
        ASSERT_TRUE(sim.started()) << sim.error();
        const std::string bytes = folder.read("hard.cfg");
        ASSERT_EQ(bytes.size(), 82u);
        // The length is given because the text contains zero bytes; without it the string would
        // end after the first byte.
        EXPECT_EQ(bytes.substr(0, 22), std::string("\x02\x00TX100/TX400       0\x00", 22));
        LineEnd line(sim.device_path());
        line.send("ULP\r");
        EXPECT_EQ(line.receive(22, kAnswerMs), "ULP\rVELOCITY PROFILE\r\n");
    }
    // The first simulator is gone by now, so the new file is read by a fresh one. Code 3 must give
    // the 8120, which answers L on an empty program with END.
    folder.write("hard.cfg", ScratchFolder::hardware_config(3, "8120/8140 Series  1"));
    SimulatedController sim({"--kind-of", config, "--pace", "none"});
    ASSERT_TRUE(sim.started()) << sim.error();
    LineEnd line(sim.device_path());
    line.send("L\r");
    EXPECT_EQ(line.receive(7, kAnswerMs), "L\rEND\r\n");
}

}  // namespace
}  // namespace tolmar::testing

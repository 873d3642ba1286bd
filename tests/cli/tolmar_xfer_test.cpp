// tolmar-xfer run as a real process against the real controller simulator
// (or a silent line): the program round trips of the menus' end-to-end
// tests with the same bytes on the line and the same files, the drive
// parameters and the profile, and the exit status and the files left by
// every way a transfer can fail.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "profile/controller_format.h"
#include "profile/model.h"
#include "profile/profile_files.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"
#include "support/simulated_controller.h"
#include "support/transfer_cases.h"

// The interrupt test passes this to posix_spawn, so the tool it starts there sees the same
// environment as the test process.
extern char** environ;

namespace tolmar::testing {
namespace {

// Exit statuses the tests expect of the tool. The value 2 also answers a bad command line, where
// the usage test writes it as a plain number.
constexpr int kCompleted = 0;
constexpr int kRefused = 1;
constexpr int kFileError = 2;
constexpr int kLineFailed = 3;

// Shared ground of the tests: a scratch folder, at most one simulator on a link inside it, and the
// simulator's log as the record of the line. A test writes its input files, calls start_sim, runs
// the tool through xfer, and then judges the exit status, the output, the files and received().
// Tests that need no answering controller skip start_sim and call run_tool themselves.
class TolmarXfer : public ::testing::Test {
  protected:
    ScratchFolder folder_;
    // Empty until start_sim fills it. Declared after folder_, so it is destroyed first, while the
    // folder with its link and log still exists.
    std::unique_ptr<SimulatedController> sim_;

    // Entering the folder comes before anything else, because the tests hand the tool bare names
    // such as LONG.BAS and read xfer.log by its bare name too.
    TolmarXfer() { folder_.enter(); }

    // A simulator of the kind on the folder's link SIMCOM1, logging its line,
    // and hard.cfg selecting its hardware.
    void start_sim(const char* kind, int code, const char* controller_text,
                   const std::string& pace = "none") {
        // The kind goes to the simulator and the code to hard.cfg, which the tool works from. They
        // are separate arguments, so a test can make them disagree, as the one with code 4 on a
        // "tx" does.
        folder_.write("hard.cfg", ScratchFolder::hardware_config(code, controller_text));
        sim_ = std::make_unique<SimulatedController>(std::vector<std::string>{
            "--kind", kind, "--link", link(), "--log", log_path(), "--pace", pace});
        // ASSERT_TRUE returns without a value when it fails, so this helper has to stay void.
        ASSERT_TRUE(sim_->started()) << sim_->error();
    }
    std::string link() const { return folder_.file("SIMCOM1"); }
    std::string log_path() const { return folder_.file("sim.log"); }
    // Reads the log afresh at each call and gives everything the controller has received since the
    // simulator started, over all tool runs. A test that wants one later run has to cut off what
    // came before.
    std::string received() const { return bytes_in_log(log_path()); }

    // tolmar-xfer on the simulator's line, with the arguments after --port.
    ToolRun xfer(std::vector<std::string> args) {
        // The port goes in front, so a caller's list may begin with further options as well as
        // with the command: {"--json", "params-save", "DRIVE.PRM"} becomes --port LINK --json
        // params-save DRIVE.PRM.
        args.insert(args.begin(), {"--port", link()});
        return run_tool(TOLMAR_XFER_BINARY, args);
    }
    // Waits in real time, 10 seconds at most, until the simulator's log
    // holds what the test waits for.
    template <class Condition>
    static bool eventually(Condition condition) {
        // The steady clock keeps the limit right even if the system time is changed during the
        // wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tried before the clock, so one that already holds returns true at once,
        // without a sleep.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // The count covers the whole log, not the bytes since the call. To wait for a second transfer,
    // add the size received before it.
    bool received_at_least(size_t count) const {
        return eventually([&] { return received().size() >= count; });
    }
};

// The settings a device has now.
termios line_settings(const std::string& device) {
    // Starts zeroed, so that a device that cannot be opened yields defined values beside the
    // recorded failure.
    termios settings{};
    // O_NOCTTY keeps the device from becoming the test's controlling terminal, and O_NONBLOCK
    // keeps the open from waiting for a carrier.
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0) << device;
    if (fd >= 0) {
        EXPECT_EQ(tcgetattr(fd, &settings), 0);
        close(fd);
    }
    return settings;
}

// The fixture brings the only ::testing::Test base; WithParamInterface just adds GetParam, so the
// two can be combined.
class ProgramRoundTrip : public TolmarXfer, public ::testing::WithParamInterface<ProgramCase> {};

// One simulator serves all five runs: download, upload to a file, upload to standard output,
// verified download, and download from standard input. Each relies on the program the first run
// left in the controller, and the log keeps growing from run to run.
TEST_P(ProgramRoundTrip, GoesDownAndComesBackAsTheMenusLeaveIt) {
    const ProgramCase& c = GetParam();
    folder_.write(c.file, c.program);
    start_sim(c.kind, c.code, c.controller_text);
    // Kept apart from the logging options because the verified run below uses the same command
    // again with --verify added.
    std::vector<std::string> download{"download", c.file};
    if (c.clear_memory) download.push_back("--clear-memory");
    std::vector<std::string> logged{"--log", "xfer.log", "--progress"};
    logged.insert(logged.end(), download.begin(), download.end());
    const ToolRun down = xfer(logged);
    ASSERT_EQ(down.exit_code, kCompleted) << down.err;
    EXPECT_EQ(down.out, "");
    // The whole log can be compared here only because nothing else has used the line yet.
    EXPECT_EQ(received(), c.downloaded);
    // Its own log of the line says the same, and the bar ended at 100 %.
    EXPECT_EQ(bytes_in_log("xfer.log", "sent"), c.downloaded);
    // The progress bar belongs to standard error; standard output was just checked to be empty.
    EXPECT_NE(down.err.find("100%"), std::string::npos) << down.err;

    const ToolRun up = xfer({"upload", c.back_file});
    ASSERT_EQ(up.exit_code, kCompleted) << up.err;
    EXPECT_EQ(folder_.read(c.back_file), c.uploaded);

    // With "-" as the file the program itself goes to standard output, so it must match the
    // uploaded file byte for byte, with nothing else mixed in.
    const ToolRun to_stdout = xfer({"--quiet", "upload", "-"});
    EXPECT_EQ(to_stdout.exit_code, kCompleted) << to_stdout.err;
    EXPECT_EQ(to_stdout.out, c.uploaded);

    download.push_back("--verify");
    const ToolRun verified = xfer(download);
    EXPECT_EQ(verified.exit_code, kCompleted) << verified.err;

    // The program from standard input goes down the same, byte for byte.
    const size_t before = received().size();
    // A shell is used for its "<" redirection, which opens the program as standard input. exec
    // then replaces the shell with the tool, and the single quotes keep paths with spaces whole.
    const std::string command = std::string("exec '") + TOLMAR_XFER_BINARY + "' --port '" + link() +
                                "' download -" + (c.clear_memory ? " --clear-memory" : "") + " < " +
                                c.file;
    const ToolRun piped = run_tool("/bin/sh", {"-c", command});
    EXPECT_EQ(piped.exit_code, kCompleted) << piped.err;
    const std::string downloaded = c.downloaded;
    // Waits until the log holds the full second copy. The comparison after it starts at the old
    // size and runs to the end of the log, so surplus bytes fail it as well.
    EXPECT_TRUE(received_at_least(before + downloaded.size()));
    EXPECT_EQ(received().substr(before), downloaded);
}

// Each case's name becomes part of its test's name, so the names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, ProgramRoundTrip, ::testing::ValuesIn(kProgramCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TolmarXfer, VerifyNamesTheFirstLineTheControllerHasOtherwise) {
    const ProgramCase& c = program_case("tx");
    folder_.write(c.file, c.program);
    start_sim(c.kind, c.code, c.controller_text);
    ASSERT_EQ(xfer({"download", "--clear-memory", c.file}).exit_code, kCompleted);
    // Sent without clearing, the controller holds line 5 beside the new program.
    folder_.write("MORE.BAS", "5 PRINT \"B\"\r\n");
    const ToolRun run = xfer({"download", "--verify", "MORE.BAS"});
    EXPECT_EQ(run.exit_code, kRefused);
    EXPECT_NE(run.err.find("tolmar-xfer: MORE.BAS: the controller has a line 2 more"),
              std::string::npos)
        << run.err;
}

// Files that are no regular files are refused with the reason and left as
// they are: a program to send, an upload to write, a log. A FIFO without
// a writer holds nothing up.
TEST_F(TolmarXfer, FilesThatAreNoRegularFilesAreRefusedWithTheReason) {
    folder_.write("UP.BAS", "old");
    start_sim("tx", 2, "TX100/TX400       0");
    std::filesystem::create_directory(folder_.file("DIR"));
    ASSERT_EQ(mkfifo(folder_.file("PIPE.BAS").c_str(), 0644), 0);
    // The messages are compared whole, so any extra output on standard error fails a case too.
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"download", "DIR"}, "tolmar-xfer: DIR: Is a directory\n"},
        {{"download", "PIPE.BAS"}, "tolmar-xfer: PIPE.BAS: Is a FIFO, not a regular file\n"},
        {{"upload", "DIR"}, "tolmar-xfer: DIR: Is a directory\n"},
        {{"--log", "DIR", "free"}, "tolmar-xfer: DIR: Is a directory\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = xfer(c.args);
        EXPECT_EQ(run.exit_code, 2) << c.err;
        EXPECT_EQ(run.err, c.err);
    }
    // An empty DIR shows that no file was made inside it, and the FIFO must not have been replaced
    // by a regular file.
    EXPECT_TRUE(std::filesystem::is_empty(folder_.file("DIR")));
    EXPECT_TRUE(std::filesystem::is_fifo(folder_.file("PIPE.BAS")));
}

// The 8120/8140 lists 20 lines a portion: the upload follows each
// portion's NEXT address to the end, and the long listing converts whole.
TEST_F(TolmarXfer, AZemoUploadFollowsTheNextAddressOfEachPortion) {
    // The program has 1 + 45 + 1 = 47 lines, at addresses 000 to 046. At 20 lines a portion that
    // makes 20, 20 and 7, so the upload must ask again at 020 and at 040.
    std::string program = ":TOP C 1\n";
    for (int i = 0; i < 45; ++i)
        program += "K\n";
    program += "J :TOP\n";
    folder_.write("LONG.PRG", program);
    start_sim("8120", 3, "8120/8140 Series  1");
    ASSERT_EQ(xfer({"download", "LONG.PRG"}).exit_code, kCompleted);
    const ToolRun up = xfer({"upload", "BACK.PRG"});
    ASSERT_EQ(up.exit_code, kCompleted) << up.err;
    // The name TOP does not come back: the upload labels the line by its address, 000, and the
    // jump at the end names that same label.
    std::string expected = ":L000  C1\r\n";
    for (int i = 0; i < 45; ++i)
        expected += "       K\r\n";
    expected += "       J:L000 \r\n";
    EXPECT_EQ(folder_.read("BACK.PRG"), expected);
    const std::string asked = received();
    EXPECT_NE(asked.find("L020\r"), std::string::npos) << asked;
    EXPECT_NE(asked.find("L040\r"), std::string::npos) << asked;
}

TEST_F(TolmarXfer, SavesDriveParameters) {
    start_sim("8610", 5, "8610/8710 Series  3");
    const ToolRun saved = xfer({"--json", "params-save", "DRIVE.PRM"});
    ASSERT_EQ(saved.exit_code, kCompleted) << saved.err;
    const std::string file = folder_.read("DRIVE.PRM");
    EXPECT_TRUE(file.starts_with(kSavedParametersStart)) << file;
    // Counting line ends checks that the list is complete, which the comparison of its start
    // cannot show.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), kSavedParameterCount);
    EXPECT_TRUE(received().starts_with(kSaveStartsWith));
    EXPECT_NE(saved.out.find("\"outcome\":\"completed\""), std::string::npos) << saved.out;
    // This matches the JSON text literally, so the order of the parameters and the absence of
    // spaces count as well.
    EXPECT_NE(saved.out.find("\"parameters\":{\"ACCEL.RATE\":\"100\",\"CYCLE.COUNT\":\"1\""),
              std::string::npos)
        << saved.out;
}

// Apart from the save, which waits a quiet second for each of its answers,
// so that the two run side by side.
TEST_F(TolmarXfer, RestoresDriveParameters) {
    start_sim("tx", 2, "TX100/TX400       0");
    folder_.write("SETUP.PRM", kRestoredFile);
    const ToolRun restored = xfer({"params-restore", "SETUP.PRM"});
    EXPECT_EQ(restored.exit_code, kCompleted) << restored.err;
    // Must be checked before the send below, which puts more bytes on the same line.
    EXPECT_EQ(received(), kRestoreSends);
    // Asking the controller for the value shows that the restore took effect there, not merely
    // that the right bytes were sent.
    const ToolRun answer = xfer({"send", "PRINT ACCEL.RATE"});
    EXPECT_EQ(answer.exit_code, kCompleted) << answer.err;
    EXPECT_EQ(answer.out, "250\n");
}

// A profile file made into its download records, and the record that the
// controller refuses.
class ProfileTransfer : public TolmarXfer {
  protected:
    // The base class has already entered the scratch folder, so MOVE.BIN lands there. The expected
    // records are made from the same points and parameters as the file, which ties the tool's
    // reading of the file to the profile library's own result.
    ProfileTransfer() {
        profile::PointList triangle;
        for (profile::ProfilePoint point :
             {profile::ProfilePoint{100, 258}, {349.5f, 20}, {599, 258}})
            profile::append_point(triangle, point);
        EXPECT_EQ(profile::save_profile_file("MOVE.BIN", parameters_, triangle),
                  profile::ProfileFault::None);
        records_ =
            profile::download_records(parameters_, triangle, *profile::plot_rectangle(640, 350))
                .records;
    }
    profile::ProfileParameters parameters_;
    std::vector<std::string> records_;
};

TEST_F(ProfileTransfer, ABinGoesDownAsItsRecordsAndTheControllerReportsItsSize) {
    start_sim("tx", 2, "TX100/TX400       0");
    const ToolRun free_before = xfer({"free"});
    EXPECT_EQ(free_before.exit_code, kCompleted) << free_before.err;
    EXPECT_FALSE(free_before.out.empty());
    const ToolRun sent = xfer({"profile-download", "MOVE.BIN"});
    ASSERT_EQ(sent.exit_code, kCompleted) << sent.err;
    // On the line the records follow "DLP" and a carriage return, and each ends with a line feed
    // alone.
    std::string expected = "DLP\r";
    for (const std::string& record : records_)
        expected += record + "\n";
    // Only the end of the log is compared, because the earlier free command has left bytes there
    // too. The size is asked for afterwards, since that request would become the new end.
    EXPECT_TRUE(eventually([&] { return received().ends_with(expected); })) << received();
    const ToolRun size = xfer({"profile-size"});
    EXPECT_EQ(size.exit_code, kCompleted) << size.err;
    EXPECT_EQ(size.out, std::to_string(profile::profile_byte_count(parameters_.total_time)) + "\n");
}

// A download file cut short or with a broken record is refused before
// "DLP": the controller hears nothing of it. (A record the controller
// itself refuses is a case of the fault tests.)
TEST_F(ProfileTransfer, ABrokenDownloadFileSendsNothing) {
    std::string bad_checksum, cut_short;
    for (size_t i = 0; i < records_.size(); ++i) {
        bad_checksum +=
            (i == 1 ? records_[i].substr(0, records_[i].size() - 2) + "00" : records_[i]) + "\r\n";
        if (i < 3) cut_short += records_[i] + "\r\n";
    }
    folder_.write("BAD.DLD", bad_checksum);
    folder_.write("CUT.DLD", cut_short);
    folder_.write("EMPTY.DLD", "");
    start_sim("tx", 2, "TX100/TX400       0");
    for (const auto& [file, reason] : {std::pair{"BAD.DLD", "Line 2 Is NOT A Valid Record !"},
                                       std::pair{"CUT.DLD", "The End Records Are Missing !"},
                                       std::pair{"EMPTY.DLD", "The Count Record Is Missing !"}}) {
        const ToolRun run = xfer({"profile-download", file});
        EXPECT_EQ(run.exit_code, kFileError) << file;
        EXPECT_NE(run.err.find(std::string("tolmar-xfer: ") + file + ": " + reason),
                  std::string::npos)
            << run.err;
    }
    // One check after the loop covers all three files, since they share a simulator and its log.
    EXPECT_EQ(received(), "");
}

// Past its 8192-byte store the controller answers each further line with a
// message: the download names them and is no success.
TEST_F(TolmarXfer, AControllersAnswersToLinesFailTheDownload) {
    std::string program;
    // Lines take 27 to 30 bytes, and the loop stops at number 10370 with 1037 lines and 30003
    // bytes, more than three times the store.
    for (int line = 10; program.size() < 30000; line += 10)
        program += std::to_string(line) + " PRINT \"ORVANTEK\", INT1\r\n";
    folder_.write("BIG.BAS", program);
    start_sim("tx", 2, "TX100/TX400       0");
    const ToolRun run = xfer({"--json", "download", "--clear-memory", "BIG.BAS"});
    EXPECT_EQ(run.exit_code, kRefused);
    EXPECT_NE(run.err.find("tolmar-xfer: BIG.BAS: answer: system error 3"), std::string::npos)
        << run.err;
    // The echoes were all right, so the failure must be laid to the controller's answers and not
    // reported as a damaged line.
    EXPECT_EQ(run.err.find("differed"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\"echoes_differed\":0"), std::string::npos) << run.out;
}

TEST_F(TolmarXfer, AProgramWithCheckErrorsSendsNothing) {
    folder_.write("BAD.PRG", "C1\nQQ\n");
    start_sim("8120", 3, "8120/8140 Series  1");
    const ToolRun run = xfer({"download", "BAD.PRG"});
    EXPECT_EQ(run.exit_code, kRefused);
    EXPECT_NE(run.err.find("tolmar-xfer: BAD.PRG: There were 1 Syntax Errors(s)"),
              std::string::npos)
        << run.err;
    // The listing takes its name from the program, BAD.PRG giving BAD.LST, and is written even
    // though nothing is sent.
    EXPECT_NE(folder_.read("BAD.LST"), "");
    EXPECT_EQ(received(), "");
}

TEST_F(TolmarXfer, ACodeWithoutTheJobIsRefusedWithNothingSent) {
    // The simulator is an ordinary "tx" that could answer; the refusal has to come from code 4 in
    // hard.cfg alone.
    start_sim("tx", 4, "TX100/TX400       0");
    folder_.write("PROG.BAS", "10 END\r\n");
    EXPECT_EQ(xfer({"download", "PROG.BAS"}).exit_code, kRefused);
    EXPECT_EQ(xfer({"params-save", "DRIVE.PRM"}).exit_code, kRefused);
    EXPECT_EQ(received(), "");
}

// The folder's COM1 is a line that nobody answers.
TEST_F(TolmarXfer, ASilentLineIsALineFailureAndKeepsTheOldFile) {
    folder_.write("hard.cfg", ScratchFolder::hardware_config(2, "TX100/TX400       0"));
    folder_.write("PROG.BAS", "10 END\r\n");
    folder_.write("DRIVE.PRM", "ACCEL.RATE = 7\r\n");
    const ToolRun down = run_tool(TOLMAR_XFER_BINARY, {"--port", "COM1", "download", "PROG.BAS"});
    EXPECT_EQ(down.exit_code, kLineFailed);
    EXPECT_NE(down.err.find("the controller did not answer"), std::string::npos) << down.err;
    // No --port is given here, so this run also covers the line the tool picks for itself.
    const ToolRun save = run_tool(TOLMAR_XFER_BINARY, {"--quiet", "params-save", "DRIVE.PRM"});
    EXPECT_EQ(save.exit_code, kLineFailed);
    EXPECT_EQ(folder_.read("DRIVE.PRM"), "ACCEL.RATE = 7\r\n");
}

TEST_F(TolmarXfer, AMissingDeviceIsALineFailureNamingIt) {
    folder_.write("PROG.BAS", "10 END\r\n");
    const std::string device = folder_.file("no-line");
    const ToolRun run = run_tool(TOLMAR_XFER_BINARY, {"--port", device, "download", "PROG.BAS"});
    EXPECT_EQ(run.exit_code, kLineFailed);
    // The whole of standard error is compared, so the message must stand alone, without progress
    // output.
    EXPECT_EQ(run.err, "tolmar-xfer: " + device + ": no such device\n");
}

TEST_F(TolmarXfer, ASimulatorKilledMidDownloadIsALineFailure) {
    std::string program;
    for (int line = 10; line <= 400; line += 10)
        program += std::to_string(line) + " PRINT \"STEP\", INT1\r\n";
    folder_.write("LONG.BAS", program);
    // The pace keeps the transfer going long enough to be cut: the program is 951 bytes and the
    // simulator is stopped soon after the first 40.
    start_sim("tx", 2, "TX100/TX400       0", "1200");
    // run_tool returns only when the tool has ended, so the stop has to come from a second thread.
    // It is joined before the checks because it uses this test's simulator and log.
    std::thread killer([&] {
        if (received_at_least(40)) sim_->stop();
    });
    const ToolRun run = xfer({"download", "LONG.BAS"});
    killer.join();
    EXPECT_EQ(run.exit_code, kLineFailed) << run.err;
    EXPECT_NE(run.err.find("device disconnected"), std::string::npos) << run.err;
}

TEST_F(TolmarXfer, ASimulatorKilledMidUploadLeavesTheOldFile) {
    // More than one 400-byte portion: the 8300 pauses 3.5 s after the first.
    std::string program;
    // 60 lines of 7 bytes, such as "B1000" with its line end, make 420 bytes, just enough for a
    // second portion.
    for (int i = 0; i < 60; ++i)
        program += "B" + std::to_string(1000 + i) + "\r\n";
    folder_.write("PROG.TXT", program);
    folder_.write("BACK.TXT", "old\r\n");
    start_sim("8300", 1, "8300 Series       2");
    ASSERT_EQ(xfer({"download", "PROG.TXT"}).exit_code, kCompleted);
    // In the simulator's log "sent" means from the controller to the tool. The size taken here
    // makes the search below skip whatever the download drew from the controller.
    const size_t before = bytes_in_log(log_path(), "sent").size();
    std::thread killer([&] {
        eventually([&] {
            return bytes_in_log(log_path(), "sent").find("MORE", before) != std::string::npos;
        });
        sim_->stop();
    });
    const ToolRun run = xfer({"upload", "BACK.TXT"});
    killer.join();
    EXPECT_EQ(run.exit_code, kLineFailed) << run.err;
    EXPECT_EQ(folder_.read("BACK.TXT"), "old\r\n");
}

TEST_F(TolmarXfer, AnInterruptEndsTheControllersLineAndExits130) {
    std::string program;
    for (int line = 10; line <= 400; line += 10)
        program += std::to_string(line) + " PRINT \"STEP\", INT1\r\n";
    folder_.write("LONG.BAS", program);
    start_sim("tx", 2, "TX100/TX400       0", "1200");
    // Taken after the simulator has set up the device and before the tool opens it; this is the
    // state the tool has to put back.
    const termios before = line_settings(sim_->device_path());
    // posix_spawn wants pointers to writable characters, so each argument lives in a string of its
    // own that outlasts the call.
    std::string port = link(), command = "download", file = "LONG.BAS";
    std::string binary = TOLMAR_XFER_BINARY, option = "--port";
    char* argv[] = {binary.data(),  option.data(), port.data(),
                    command.data(), file.data(),   nullptr};
    pid_t pid = 0;
    // run_tool gives no process number to signal before the tool ends, so the tool is spawned
    // directly. argv[0] is used as the path, without a search of PATH.
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
    // Bytes on the line prove that the transfer is under way, so the signal does not arrive while
    // the tool is still starting.
    ASSERT_TRUE(received_at_least(40));
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A process that the signal itself killed would fail WIFEXITED. The tool has to catch the
    // interrupt and exit by itself with 128 + 2, SIGINT being signal 2.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
    // Byte 3 is Ctrl-C, and it must be the last thing the controller receives, with no program
    // text after it.
    EXPECT_TRUE(eventually([&] { return received().ends_with("\x03"); })) << received();
    // The device has the settings it had before tolmar-xfer opened it.
    const termios after = line_settings(sim_->device_path());
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
}

TEST_F(TolmarXfer, UsageErrorsNameTheirCause) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // Each reason must be followed directly by the usage text. The option --p is refused because
    // it begins three option names, so a shortened option has to fit just one.
    const Case cases[] = {
        {{}, "COMMAND: none given"},
        {{"fly"}, "fly: unknown command"},
        {{"--baud=1234", "free"}, "--baud: not a baud rate of the line (see --help): '1234'"},
        {{"--parity", "mark", "free"}, "--parity: not none, even or odd: 'mark'"},
        {{"--port"}, "--port: needs a value (DEVICE)"},
        {{"--p", "free"}, "--p: ambiguous option (--port, --parity, --progress)"},
        {{"upload"}, "upload: needs FILE"},
        {{"free", "--verify"}, "--verify: not an option of free"},
        {{"upload", "--next-address", "1234", "X"},
         "--next-address: not an address of one to three digits: '1234'"},
        {{"send", "A", "B"}, "B: unexpected argument"},
    };
    for (const Case& c : cases) {
        // xfer would put --port in front of the arguments, and the empty command line could then
        // not be tested. No simulator runs, so these errors have to be found without a controller.
        const ToolRun run = run_tool(TOLMAR_XFER_BINARY, c.args);
        EXPECT_EQ(run.exit_code, 2) << c.reason;
        EXPECT_TRUE(
            run.err.starts_with(std::string("tolmar-xfer: ") + c.reason + "\nusage: tolmar-xfer "))
            << run.err;
    }
    // "--" ends the options: the line may start with a dash.
    const ToolRun dash =
        run_tool(TOLMAR_XFER_BINARY, {"--port", folder_.file("none"), "send", "--", "-5"});
    // The device does not exist, so status 3 shows that the command line was accepted and the tool
    // went on to the line; a "-5" taken for an option would give 2.
    EXPECT_EQ(dash.exit_code, kLineFailed) << dash.err;
}

}  // namespace
}  // namespace tolmar::testing

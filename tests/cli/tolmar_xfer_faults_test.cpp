// tolmar-xfer against a simulator that puts faults on the line: for each
// fault and job the exit status, the message, and what is on disk
// afterwards. No case may report success with a wrong or missing result,
// and a job that failed leaves the old file as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile/model.h"
#include "profile/profile_files.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"
#include "support/simulated_controller.h"
#include "support/transfer_cases.h"

namespace tolmar::testing {
namespace {

constexpr int kCompleted = 0;
constexpr int kRefused = 1;
constexpr int kLineFailed = 3;
constexpr const char* kOldFile = "old contents\r\n";

struct FaultCase {
    const char* name;
    const char* kind;
    int code;
    const char* faults;
    std::vector<std::string> job;  // tolmar-xfer's arguments after --port
    int status;
    const char* says;     // in the standard error; "" for nothing in particular
    const char* written;  // the file the job would write: it holds kOldFile before and after
};

const FaultCase kCases[] = {
    {"DownloadToAControllerThatFallsSilent",
     "tx",
     2,
     "silent-after=12",
     {"download", "--clear-memory", "PROG.BAS"},
     kLineFailed,
     "the controller did not answer",
     ""},
    {"DownloadToAControllerSwitchedOff",
     "tx",
     2,
     "vanish-after=12",
     {"download", "--clear-memory", "PROG.BAS"},
     kLineFailed,
     "device disconnected",
     ""},
    {"DownloadWithEveryEchoLost",
     "tx",
     2,
     "drop=1",
     {"download", "PROG.BAS"},
     kLineFailed,
     "the controller did not answer",
     ""},
    {"UploadFromAControllerSwitchedOff",
     "tx",
     2,
     "vanish-after=3",
     {"upload", "BACK.BAS"},
     kLineFailed,
     "device disconnected",
     "BACK.BAS"},
    {"UploadFromASilentController",
     "8300",
     1,
     "silent-after=2",
     {"upload", "BACK.TXT"},
     kLineFailed,
     "nothing listed",
     "BACK.TXT"},
    {"SaveFromAControllerThatFallsSilent",
     "8610",
     5,
     "silent-after=40",
     {"params-save", "DRIVE.PRM"},
     kLineFailed,
     "the controller did not answer",
     "DRIVE.PRM"},
    {"SaveFromAControllerSwitchedOff",
     "8610",
     5,
     "vanish-after=40",
     {"params-save", "DRIVE.PRM"},
     kLineFailed,
     "device disconnected",
     "DRIVE.PRM"},
    {"RestoreToASilentController",
     "tx",
     2,
     "silent-after=5",
     {"params-restore", "SETUP.PRM"},
     kLineFailed,
     "the controller did not answer",
     ""},
    {"ProfileWithARecordRefusedOnce",
     "tx",
     2,
     "nak=1",
     {"profile-download", "MOVE.BIN"},
     kCompleted,
     "",
     ""},
    {"ProfileWithARecordRefusedTwice",
     "tx",
     2,
     "nak=2",
     {"profile-download", "MOVE.BIN"},
     kRefused,
     "a record was refused twice",
     ""},
    {"ProfileToAControllerSwitchedOff",
     "tx",
     2,
     "vanish-after=30",
     {"profile-download", "MOVE.BIN"},
     kLineFailed,
     "device disconnected",
     ""},
};

class TolmarXferFaults : public ::testing::Test {
  protected:
    ScratchFolder folder_;

    TolmarXferFaults() {
        folder_.enter();
        folder_.write("PROG.BAS", program_case("tx").program);
        std::string code1;
        for (int i = 0; i < 20; ++i)
            code1 += "B" + std::to_string(100 + i) + "\r\n";
        folder_.write("CODE1.TXT", code1);
        folder_.write("SETUP.PRM", kRestoredFile);
        profile::PointList ramp;
        for (profile::ProfilePoint point :
             {profile::ProfilePoint{100, 258}, {349.5f, 20}, {599, 258}})
            profile::append_point(ramp, point);
        EXPECT_EQ(profile::save_profile_file("MOVE.BIN", profile::ProfileParameters{}, ramp),
                  profile::ProfileFault::None);
    }
};

class FaultTable : public TolmarXferFaults, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTable, EndsAsItShouldAndLeavesTheOldFile) {
    const FaultCase& c = GetParam();
    if (*c.written) folder_.write(c.written, kOldFile);
    folder_.write("hard.cfg", ScratchFolder::hardware_config(c.code, "TX100/TX400       0"));
    const std::string log = folder_.file("sim.log");
    SimulatedController sim(
        {"--kind", c.kind, "--pace", "none", "--log", log, "--faults", c.faults, "--seed", "7"});
    ASSERT_TRUE(sim.started()) << sim.error();
    std::vector<std::string> args{"--quiet", "--port", sim.device_path()};
    args.insert(args.end(), c.job.begin(), c.job.end());
    const ToolRun run = run_tool(TOLMAR_XFER_BINARY, args);
    EXPECT_EQ(run.exit_code, c.status) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    if (*c.written) {
        EXPECT_EQ(folder_.read(c.written), kOldFile);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes lost or changed at random, seed after seed: a download that verifies
// its program succeeds only when the line did nothing to it. Each seed is a
// test of its own, so the seeds run side by side.
class BadLineRoundTrip : public TolmarXferFaults, public ::testing::WithParamInterface<int> {};

TEST_P(BadLineRoundTrip, SucceedsOnlyWhenNothingWentWrong) {
    folder_.write("hard.cfg", ScratchFolder::hardware_config(1, "8300 Series       2"));
    const std::string log = folder_.file("sim.log");
    SimulatedController sim({"--kind", "8300", "--pace", "none", "--log", log, "--faults",
                             "drop=0.01,garble=0.01", "--seed", std::to_string(GetParam())});
    ASSERT_TRUE(sim.started()) << sim.error();
    const ToolRun run = run_tool(TOLMAR_XFER_BINARY, {"--quiet", "--port", sim.device_path(),
                                                      "download", "--verify", "CODE1.TXT"});
    sim.stop();
    const bool faulted = folder_.read("sim.log").find(" fault ") != std::string::npos;
    if (faulted)
        EXPECT_TRUE(run.exit_code == kRefused || run.exit_code == kLineFailed)
            << run.exit_code << ": " << run.err;
    else
        EXPECT_EQ(run.exit_code, kCompleted) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Seeds, BadLineRoundTrip, ::testing::Range(1, 7));

}  // namespace
}  // namespace tolmar::testing

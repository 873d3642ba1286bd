// The tolmar-profile command, run as an engineer runs it in a folder of
// saved profiles: what it writes, prints and exits with.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "profile/profile_files.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"
#include "support/serial_peer.h"
#include "support/small_disk.h"

namespace tolmar::profile {
namespace {

using testing::ScratchFolder;

constexpr const char* kUsage =
    "usage: tolmar-profile FILE.BIN [-o FILE.DLD | [--png FILE.PNG] [--svg FILE.SVG]\n"
    "                      [--plot velocity|position]] [--screen WxH]\n";

class TolmarProfileTest : public ::testing::Test {
  protected:
    ScratchFolder folder{ScratchFolder::kEmpty};
    // Saved into MOVE.BIN by the constructor and used again by expected_download(). A test that
    // changes them must save a profile of its own, because MOVE.BIN keeps the values it was
    // written with.
    ProfileParameters parameters;
    PointList triangle;

    // Entering the folder comes first, since MOVE.BIN is a relative name and would otherwise land
    // in the directory the tests were started from. The save is checked with EXPECT because an
    // ASSERT cannot return from a constructor.
    TolmarProfileTest() {
        folder.enter();
        for (ProfilePoint point : {ProfilePoint{100, 258}, {349.5f, 20}, {599, 258}})
            append_point(triangle, point);
        EXPECT_EQ(save_profile_file("MOVE.BIN", parameters, triangle), ProfileFault::None);
    }

    testing::ToolRun run(const std::vector<std::string>& args) {
        return testing::run_tool(TOLMAR_PROFILE_BINARY, args);
    }

    // The download file the library writes for the saved profile under a screen size.
    std::string expected_download(int width, int height) {
        EXPECT_EQ(write_download_file("EXPECTED.DLD", parameters, triangle,
                                      *plot_rectangle(width, height)),
                  ProfileFault::None);
        const std::string text = folder.read("EXPECTED.DLD");
        // Removed again so that tests which count or list the folder's files do not see it.
        std::filesystem::remove(folder.file("EXPECTED.DLD"));
        return text;
    }
};

TEST_F(TolmarProfileTest, WritesTheDownloadFileBesideTheProfileAndPrintsTheByteCount) {
    const testing::ToolRun result = run({"MOVE.BIN"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "2930\n");
    EXPECT_EQ(result.err, "");
    const std::string written = folder.read("MOVE.DLD");
    // The first 19 characters are one Intel HEX record with its line end: 3 data bytes at address
    // 0, namely 0B 72 01, and the checksum 7F. 03 + 0B + 72 + 01 is 81 hex, and 7F brings the sum
    // to 100 hex. 0B72 hex is 2930, the count printed above.
    EXPECT_EQ(written.substr(0, 19), ":030000000B72017F\r\n");
    EXPECT_EQ(written, expected_download(640, 350));
}

// Without -o the download file goes beside the profile file, in its folder,
// whatever the profile file's name ends in.
TEST_F(TolmarProfileTest, TheDownloadFileIsNamedAfterTheProfileInItsFolder) {
    std::filesystem::create_directory("sub");
    // A name without an extension gains .DLD, while .BIN and any other ending are replaced by it:
    // P gives P.DLD and two.profile gives two.DLD.
    for (const char* name : {"sub/P", "sub/MOVE.BIN", "sub/two.profile"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(save_profile_file(name, parameters, triangle), ProfileFault::None);
        const testing::ToolRun result = run({name});
        EXPECT_EQ(result.exit_code, 0) << result.err;
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("sub"))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order. Sorted by bytes, capitals come before small letters,
    // so two.DLD precedes two.profile.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"MOVE.BIN", "MOVE.DLD", "P", "P.DLD", "two.DLD",
                                               "two.profile"}));
    EXPECT_EQ(folder.read("sub/P.DLD"), expected_download(640, 350));
    // Nothing may be written to the current folder when the profile lies in another one. The
    // comparison file of the line above is already gone by now.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              2);  // MOVE.BIN and sub
}

TEST_F(TolmarProfileTest, TheOutputNameAndScreenSizeCanBeGiven) {
    // One option stands before the profile name and one after it, so both positions have to be
    // accepted.
    const testing::ToolRun result = run({"--screen", "720x348", "MOVE.BIN", "-o", "WIDE.DLD"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "2930\n");
    EXPECT_FALSE(std::filesystem::exists("MOVE.DLD"));
    const std::string written = folder.read("WIDE.DLD");
    EXPECT_EQ(written, expected_download(720, 348));
    // The same pixels under another screen are another profile.
    EXPECT_NE(written, expected_download(640, 350));
}

TEST_F(TolmarProfileTest, ARefusedProfileFileGivesTheLoadersMessage) {
    folder.write("BAD.BIN", std::string(4025, '\0'));
    folder.write("ONLY.DLD", ":030000000B72017F\r\n:00000001FF\r\n");
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"BAD.BIN", "tolmar-profile: BAD.BIN: WARNING : This File is NOT a Tolmar .BIN  File !\n"},
        {"GONE.BIN", "tolmar-profile: GONE.BIN: No such file or directory\n"},
        // Only the download file is there, so there is nothing to write it from.
        {"ONLY.BIN", "tolmar-profile: ONLY.BIN: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const testing::ToolRun result = run({c.file});
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.message);
    }
    EXPECT_FALSE(std::filesystem::exists("BAD.DLD"));
    EXPECT_EQ(folder.read("ONLY.DLD"), ":030000000B72017F\r\n:00000001FF\r\n");
}

TEST_F(TolmarProfileTest, AProfileTheControllerCannotTakeIsRefused) {
    parameters.total_time = 30.0f;
    ASSERT_EQ(save_profile_file("LONG.BIN", parameters, triangle), ProfileFault::None);
    const testing::ToolRun result = run({"LONG.BIN"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "tolmar-profile: LONG.BIN: Total Time Must Be 22.36 Seconds Or Less\n");
    EXPECT_FALSE(std::filesystem::exists("LONG.DLD"));
}

TEST_F(TolmarProfileTest, AnOutputThatCannotBeWrittenIsReported) {
    const testing::ToolRun result = run({"MOVE.BIN", "-o", "NO/SUCH.DLD"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "tolmar-profile: NO/SUCH.DLD: No such file or directory\n");
}

// An output that runs out of room (a file size limit stands in for the
// full disk) is a failure, and the old file of the name stays as it was,
// the download file and the PNG alike.
TEST_F(TolmarProfileTest, AnOutputWithoutRoomIsAFailureAndKeepsTheOldFile) {
    const struct {
        std::vector<std::string> args;
        const char* output;
    } cases[] = {
        {{"MOVE.BIN", "-o", "MOVE.DLD"}, "MOVE.DLD"},
        {{"MOVE.BIN", "--png", "MOVE.PNG"}, "MOVE.PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        folder.write(c.output, "old");
        const testing::ToolRun full = testing::run_tool(TOLMAR_PROFILE_BINARY, c.args, 64);
        EXPECT_EQ(full.exit_code, 1);
        EXPECT_EQ(full.err, std::string("tolmar-profile: ") + c.output + ": File too large\n");
        EXPECT_EQ(folder.read(c.output), "old");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              3);  // MOVE.BIN, MOVE.DLD and MOVE.PNG: no temporary left
}

// The profile from standard input, with the output named.
TEST_F(TolmarProfileTest, ReadsTheProfileFromStandardInput) {
    const std::string command =
        std::string("exec '") + TOLMAR_PROFILE_BINARY + "' -o OUT.DLD - < MOVE.BIN";
    const testing::ToolRun result = testing::run_tool("/bin/sh", {"-c", command});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "2930\n");
    EXPECT_EQ(folder.read("OUT.DLD"), expected_download(640, 350));
}

// Inputs and outputs that are no regular files are refused at once with the
// reason and left as they are: a FIFO without a writer holds nothing up,
// and a folder or a device (a pseudo-terminal of the test's own), or a
// link to one, is not replaced.
TEST_F(TolmarProfileTest, WhatIsNoRegularFileIsRefusedWithTheReason) {
    testing::SerialPeer device;
    ASSERT_EQ(mkfifo("PIPE.BIN", 0644), 0);
    std::filesystem::create_directory("DIR.BIN");
    std::filesystem::create_directory("OUT");
    std::filesystem::create_symlink(device.device_path(), "TTY.DLD");
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"PIPE.BIN", "-o", "P.DLD"}, "tolmar-profile: PIPE.BIN: Is a FIFO, not a regular file\n"},
        {{"DIR.BIN", "-o", "D.DLD"}, "tolmar-profile: DIR.BIN: Is a directory\n"},
        {{"MOVE.BIN", "-o", "OUT"}, "tolmar-profile: OUT: Is a directory\n"},
        {{"MOVE.BIN", "--png", "OUT"}, "tolmar-profile: OUT: Is a directory\n"},
        {{"MOVE.BIN", "-o", "TTY.DLD"},
         "tolmar-profile: TTY.DLD: Is a device, not a regular file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        const testing::ToolRun result = run(c.args);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
    EXPECT_TRUE(std::filesystem::is_fifo("PIPE.BIN"));
    EXPECT_TRUE(std::filesystem::is_empty("OUT"));
    EXPECT_TRUE(std::filesystem::is_symlink("TTY.DLD"));
    EXPECT_EQ(device.receive(1, 50), "");
    EXPECT_FALSE(std::filesystem::exists("P.DLD"));
    EXPECT_FALSE(std::filesystem::exists("D.DLD"));
}

// A disk without room for the new download file: the old one stays byte
// for byte, no temporary is left, and the failure is said.
TEST_F(TolmarProfileTest, AFullDiskKeepsTheOldDownloadFile) {
    testing::SmallDisk disk(256);
    if (!disk.mounted()) GTEST_SKIP() << testing::SmallDisk::skip_reason();
    const std::string profile = disk.file("MOVE.BIN");
    const std::string download = disk.file("MOVE.DLD");
    ASSERT_EQ(save_profile_file(profile, parameters, triangle), ProfileFault::None);
    const std::string old_download(8461, 'x');
    ASSERT_TRUE(platform::file_write_binary(download, old_download.data(), old_download.size()));
    disk.fill_leaving(4);
    const testing::ToolRun result = run({profile});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "tolmar-profile: " + download + ": No space left on device\n");
    std::vector<uint8_t> kept;
    ASSERT_TRUE(platform::file_read_binary(download, kept));
    EXPECT_TRUE(std::string(kept.begin(), kept.end()) == old_download);
    EXPECT_EQ(disk.listing(), "MOVE.BIN MOVE.DLD filler ");
}

TEST_F(TolmarProfileTest, AScreenTooSmallForThePlotIsRefused) {
    const testing::ToolRun result = run({"MOVE.BIN", "--screen", "141x350"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "tolmar-profile: MOVE.BIN: Screen Too Small For The Profile Graph\n");
}

// What was wrong, then the usage; nothing is written.
TEST_F(TolmarProfileTest, AWrongCommandLineGivesTheUsage) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "FILE.BIN: no profile file given"},
        {{"MOVE.BIN", "OTHER.BIN"}, "OTHER.BIN: a second profile file"},
        {{"MOVE.BIN", "-o"}, "-o: needs a value (FILE.DLD)"},
        {{"MOVE.BIN", "--output"}, "--output: needs a value (FILE.DLD)"},
        {{"-o", "X.DLD"}, "FILE.BIN: no profile file given"},
        {{"MOVE.BIN", "--screen"}, "--screen: needs a value (WxH)"},
        {{"MOVE.BIN", "--screen", "640"},
         "--screen: not a screen size WxH up to 32767x32767: '640'"},
        {{"MOVE.BIN", "--screen", "640x"},
         "--screen: not a screen size WxH up to 32767x32767: '640x'"},
        {{"MOVE.BIN", "--screen=x350"},
         "--screen: not a screen size WxH up to 32767x32767: 'x350'"},
        {{"MOVE.BIN", "--screen", "-640x350"},
         "--screen: not a screen size WxH up to 32767x32767: '-640x350'"},
        {{"MOVE.BIN", "--screen", "99999x350"},
         "--screen: not a screen size WxH up to 32767x32767: '99999x350'"},
        {{"MOVE.BIN", "-o", "A.DLD", "--png", "A.PNG"}, "--png: not with -o"},
        {{"MOVE.BIN", "-x"}, "-x: unknown option"},
        {{"MOVE.BIN", "-o", "A.DLD", "--svg", "A.SVG"}, "--svg: not with -o"},
        {{"MOVE.BIN", "--plot", "speed", "--svg", "A.SVG"},
         "--plot: velocity or position, not 'speed'"},
        {{"MOVE.BIN", "--plot", "position"}, "--plot: needs --png or --svg"},
        {{"-"}, "-: standard input needs -o, --png or --svg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const testing::ToolRun result = run(c.args);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, std::string("tolmar-profile: ") + c.error + "\n" + kUsage);
    }
    EXPECT_FALSE(std::filesystem::exists("MOVE.DLD"));
    // "--" ends the options: a profile file may start with a dash.
    ASSERT_EQ(save_profile_file("-M.BIN", parameters, triangle), ProfileFault::None);
    EXPECT_EQ(run({"-o", "M.DLD", "--", "-M.BIN"}).exit_code, 0);
    EXPECT_EQ(folder.read("M.DLD"), expected_download(640, 350));
}

TEST_F(TolmarProfileTest, HelpPrintsTheUsageAndTheOptions) {
    const testing::ToolRun result = run({"--help"});
    EXPECT_EQ(result.exit_code, 0);
    // Help that was asked for goes to standard output with code 0, while the same usage after a
    // mistake goes to standard error with code 2.
    EXPECT_TRUE(result.out.starts_with(kUsage)) << result.out;
    EXPECT_NE(result.out.find("--screen WxH   the graphics screen"), std::string::npos);
}

}  // namespace
}  // namespace tolmar::profile

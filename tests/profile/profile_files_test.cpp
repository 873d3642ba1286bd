// The ".BIN" profile file and the ".DLD" download file, byte for byte, on
// real files in a scratch folder. The download files are also read back
// with the srecord tools' Intel HEX reader, which verifies every checksum.
#include "profile/profile_files.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "profile/controller_format.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"

namespace tolmar::profile {
namespace {

using testing::ScratchFolder;

// Checks saving, loading and refusing of profile files and the records of the download file made
// from them, against bytes and lines written out by hand. The helpers build each expectation
// independently of the code under test: profile_image assembles a file from raw floats, and
// lines_of splits a download file while marking a missing line end. Tests on files use the
// fixture, whose scratch folder is created anew for each test, and either save and then load or
// write an image and expect its refusal. The constants below are shared and read-only; most of the
// expected record numbers depend on their exact shape.
const PlotRectangle kPlot = *plot_rectangle(640, 350);  // L 100, T 20, R 599, B 258

PointList list_of(std::initializer_list<ProfilePoint> points) {
    PointList list;
    for (ProfilePoint point : points)
        append_point(list, point);
    return list;
}

// Zero at both edges, the maximum velocity half-way.
const PointList kTriangle = list_of({{100, 258}, {349.5f, 20}, {599, 258}});
// The maximum velocity, 1000.0, all the way.
const PointList kFlatTop = list_of({{100, 20}, {599, 20}});

// Everything but the total time keeps its default, so velocities run up to 1000.0.
ProfileParameters with_total(float total) {
    ProfileParameters parameters;
    parameters.total_time = total;
    return parameters;
}

// Shifting the bits out lowest byte first gives the file's byte order on any host: 2.5 is
// 0x40200000 and becomes 00 00 20 40.
std::string float_bytes(float value) {
    const auto bits = std::bit_cast<uint32_t>(value);
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char(bits >> (8 * i)));
    return bytes;
}

// A 4026-byte profile file image made by hand, with the parameters, points and count given.
std::string profile_image(const ProfileParameters& p, const std::vector<ProfilePoint>& points,
                          int16_t count) {
    // The count is separate from the points so that a test can make the two disagree.
    std::string image;
    for (float value : {p.start_time, p.total_time, p.min_velocity, p.max_velocity,
                        p.max_acceleration, p.max_deceleration})
        image += float_bytes(value);
    for (ProfilePoint point : points)
        image += float_bytes(point.x) + float_bytes(point.y);
    // Six floats take 24 bytes and 500 points of 8 bytes take 4000, so the count starts at 4024.
    // Slots without a point become zero bytes.
    image.resize(4024, '\0');
    // Going through uint16_t keeps the bit pattern of a negative count: -1 is stored as FF FF.
    image.push_back(char(uint16_t(count) & 0xFF));
    image.push_back(char(uint16_t(count) >> 8));
    return image;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    // Text that ends in CR LF gives no empty last line, and empty text gives no lines at all.
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // The mark makes any comparison with an expected record fail, so a lone LF or a cut
            // last line can't pass unnoticed.
            lines.push_back(text.substr(start) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// GoogleTest constructs a new fixture object for each test, so files of one test are not seen by
// the next.
class ProfileFilesTest : public ::testing::Test {
  protected:
    ScratchFolder folder{ScratchFolder::kEmpty};

    std::string path(const std::string& name) const { return folder.file(name); }

    // The lines of the download file written for the profile.
    std::vector<std::string> download_lines(const ProfileParameters& parameters,
                                            const PointList& points) {
        // EXPECT_ and not ASSERT_, because a function that returns a value can't use the latter.
        EXPECT_EQ(write_download_file(path("MOVE.DLD"), parameters, points, kPlot),
                  ProfileFault::None);
        return lines_of(folder.read("MOVE.DLD"));
    }

    ProfileLoad load(const std::string& name, ProfileParameters& parameters, PointList& points) {
        return load_profile_file(path(name), parameters, points);
    }

    void expect_refused(const std::string& name, const char* text) {
        // Values no default or file here would give, so the checks at the end can tell that a
        // refused load left the caller's parameters and points alone.
        ProfileParameters parameters = with_total(7.0f);
        PointList points = list_of({{1, 2}});
        const ProfileLoad result = load(name, parameters, points);
        EXPECT_EQ(result.outcome, LoadOutcome::Refused);
        EXPECT_EQ(result.message_title, path(name));
        EXPECT_EQ(result.message_text, text);
        EXPECT_EQ(parameters.total_time, 7.0f);
        EXPECT_EQ(points.count, 1);
    }
};

TEST_F(ProfileFilesTest, TheProfileFileIsTheParametersThePointsAndTheCount) {
    ProfileParameters parameters;
    parameters.total_time = 2.5f;
    parameters.min_velocity = -500.0f;
    ASSERT_EQ(save_profile_file(path("MOVE.BIN"), parameters, kTriangle), ProfileFault::None);
    const std::string bytes = folder.read("MOVE.BIN");
    // Comparing the whole image also requires the 497 unused slots to be zero in the saved file.
    EXPECT_EQ(bytes, profile_image(parameters, {{100, 258}, {349.5f, 20}, {599, 258}}, 3));
    // The length is given because the bytes contain nulls, at which a plain literal would end.
    // Offset 4 is the second float, the total time.
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x00\x00\x20\x40", 4));  // 2.5
    EXPECT_EQ(bytes.substr(4024), std::string("\x03\x00", 2));
}

TEST_F(ProfileFilesTest, AProfileComesBackAsItWasSaved) {
    ProfileParameters saved;
    saved.total_time = 3.0f;
    saved.min_velocity = -1000.0f;
    saved.max_velocity = 2000.0f;
    saved.max_acceleration = 1234.5f;
    saved.max_deceleration = 678.25f;
    PointList points;
    // Fills every slot with differing points that stay on the plot: x ends at 100 + 499 * 0.998 =
    // 598.002, and y runs through 20 to 258 again and again.
    for (int i = 0; i < kMaxPoints; ++i)
        append_point(points, {100.0f + i * 0.998f, 20.0f + float(i % 239)});
    ASSERT_EQ(save_profile_file(path("FULL.BIN"), saved, points), ProfileFault::None);

    ProfileParameters loaded;
    PointList loaded_points;
    EXPECT_EQ(load("FULL.BIN", loaded, loaded_points).outcome, LoadOutcome::Loaded);
    // Compares bits, so even a change in the last place of a float would show.
    EXPECT_EQ(std::memcmp(&loaded, &saved, sizeof saved), 0);
    ASSERT_EQ(loaded_points.count, 500);
    for (int i = 0; i < kMaxPoints; ++i) {
        EXPECT_EQ(loaded_points.points[i].x, points.points[i].x);
        EXPECT_EQ(loaded_points.points[i].y, points.points[i].y);
    }
}

TEST_F(ProfileFilesTest, SavingOverAnOldFileReplacesItWhole) {
    // Longer than the 4026 bytes of a profile, so a save that wrote over the start without cutting
    // the rest would leave a tail.
    folder.write("MOVE.BIN", std::string(5000, 'x'));
    ASSERT_EQ(save_profile_file(path("MOVE.BIN"), ProfileParameters{}, kTriangle),
              ProfileFault::None);
    EXPECT_EQ(folder.read("MOVE.BIN").size(), kProfileFileSize);
}

TEST_F(ProfileFilesTest, AFileOfAnyOtherSizeIsNotAProfileFile) {
    const std::string image = profile_image(ProfileParameters{}, {{100, 258}, {599, 258}}, 2);
    // One byte short, one byte long and empty: the size has to match exactly.
    folder.write("SHORT.BIN", image.substr(0, 4025));
    folder.write("LONG.BIN", image + '\0');
    folder.write("EMPTY.BIN", "");
    // The wording is written out once here; the constant stands for it in the other checks.
    expect_refused("SHORT.BIN", " WARNING : This File is NOT a Tolmar .BIN  File ! ");
    expect_refused("LONG.BIN", kNotProfileFileText);
    expect_refused("EMPTY.BIN", kNotProfileFileText);
}

// A point no screen can hold would make the graph walk a line of billions
// of pixels: such a file is refused, naming the point, and so is its PNG.
TEST_F(ProfileFilesTest, APointBeyondAnyScreenIsRefusedByItsNumber) {
    // Both coordinates are tested in both directions, and the last two cases have just one
    // coordinate out of range. Points are numbered from 1 in the message, so the second one is
    // Point 2.
    const struct {
        ProfilePoint point;
    } cases[] = {{{1e30f, -1e30f}}, {{-1e30f, 1e30f}}, {{2e8f, 100}}, {{100, -40000}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        folder.write("FAR.BIN", profile_image(ProfileParameters{}, {{100, 258}, c.point}, 2));
        expect_refused("FAR.BIN", " WARNING : Point 2 Lies Outside Any Screen ! ");
        // The tool has to refuse the same file on its own: exit code 1 and the same message
        // without its outer blanks, after the program name and the path.
        const testing::ToolRun png =
            testing::run_tool(TOLMAR_PROFILE_BINARY, {path("FAR.BIN"), "--png", path("FAR.PNG")});
        EXPECT_EQ(png.exit_code, 1);
        EXPECT_EQ(png.err, "tolmar-profile: " + path("FAR.BIN") +
                               ": WARNING : Point 2 Lies Outside Any Screen !\n");
    }
    // The largest coordinate still loads.
    folder.write("EDGE.BIN", profile_image(ProfileParameters{}, {{100, 258}, {32767, -32767}}, 2));
    ProfileParameters parameters;
    PointList points;
    EXPECT_EQ(load("EDGE.BIN", parameters, points).outcome, LoadOutcome::Loaded);
}

TEST_F(ProfileFilesTest, ContentsTheMappingsCannotWorkWithAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<ProfilePoint> two = {{100, 258}, {599, 258}};
    const struct {
        const char* what;
        // Plain function pointers, so the lambdas can't capture; that is why they spell out the
        // NaN instead of using the local one.
        void (*change)(ProfileParameters&);
        std::vector<ProfilePoint> points;
        int16_t count;
    } cases[] = {
        {"a count below 0", [](ProfileParameters&) {}, two, -1},
        {"a count above 500", [](ProfileParameters&) {}, two, 501},
        {"a total time of 0", [](ProfileParameters& p) { p.total_time = 0; }, two, 2},
        {"a negative total time", [](ProfileParameters& p) { p.total_time = -1; }, two, 2},
        {"a maximum velocity equal to the minimum",
         [](ProfileParameters& p) { p.max_velocity = p.min_velocity; }, two, 2},
        {"a total time that is no number",
         [](ProfileParameters& p) { p.total_time = std::numeric_limits<float>::quiet_NaN(); }, two,
         2},
        {"an infinite acceleration",
         [](ProfileParameters& p) { p.max_acceleration = std::numeric_limits<float>::infinity(); },
         two, 2},
        {"a point in use that is no number",
         [](ProfileParameters&) {},
         {{100, 258}, {nan, 258}},
         2},
    };
    // Each case spoils one thing and starts from default parameters. A coordinate that is no
    // number gets this general text, not the one that names a point.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileParameters parameters;
        c.change(parameters);
        folder.write("BAD.BIN", profile_image(parameters, c.points, c.count));
        expect_refused("BAD.BIN", kNotProfileFileText);
    }
}

TEST_F(ProfileFilesTest, SlotsBeyondTheCountCarryNoMeaning) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The third slot holds NaN but the count says 2, so it must not be checked. The same point
    // within the count is refused in the test above.
    folder.write("MOVE.BIN",
                 profile_image(ProfileParameters{}, {{100, 258}, {599, 258}, {nan, nan}}, 2));
    ProfileParameters parameters;
    PointList points;
    EXPECT_EQ(load("MOVE.BIN", parameters, points).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(points.count, 2);
    folder.write("NONE.BIN", profile_image(ProfileParameters{}, {}, 0));
    // Loads into the list that still holds two points, so the count of 0 must come from the file.
    EXPECT_EQ(load("NONE.BIN", parameters, points).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(points.count, 0);
}

TEST_F(ProfileFilesTest, A4026ByteFileOfAnyContentLoadsOrIsRefusedSafely) {
    // A fixed seed gives the same 400 files on each run, so a failing round can be repeated.
    std::mt19937 random(20240607);
    int loaded = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes(kProfileFileSize, '\0');
        for (char& byte : bytes)
            byte = char(random());
        // Half the rounds with a count that passes, so the parameter checks
        // are reached: a few points, which random floats put on a screen
        // about half the time each.
        if (round % 2) {
            // The low byte becomes 0 to 3 and the high byte 0. A fully random count passes in just
            // 501 of 65536 cases.
            bytes[4024] = char(random() % 4);
            bytes[4025] = 0;
        }
        folder.write("RANDOM.BIN", bytes);
        ProfileParameters parameters;
        PointList points;
        const ProfileLoad result = load("RANDOM.BIN", parameters, points);
        if (result.outcome == LoadOutcome::Refused) {
            EXPECT_TRUE(result.message_text == kNotProfileFileText ||
                        result.message_text.ends_with(" Lies Outside Any Screen ! "))
                << result.message_text;
            // What a refused load leaves in the parameters and points is not worth writing, so the
            // round ends here.
            continue;
        }
        ASSERT_EQ(result.outcome, LoadOutcome::Loaded);
        ++loaded;
        EXPECT_GE(points.count, 0);
        EXPECT_LE(points.count, kMaxPoints);
        // Whatever was loaded either writes or is refused with a fault.
        const ProfileFault fault =
            write_download_file(path("RANDOM.DLD"), parameters, points, kPlot);
        if (fault == ProfileFault::None) {
            EXPECT_LE(parameters.total_time, 22.37f);
        }
    }
    // Without this the test would pass even if every random file were refused.
    EXPECT_GT(loaded, 0);
}

TEST_F(ProfileFilesTest, AMissingProfileFileWithoutADownloadFileDoesNotExist) {
    expect_refused("GONE.BIN", " File DOES NOT Exist ");
}

TEST_F(ProfileFilesTest, AMissingProfileFileWithADownloadFileIsDownloadOnly) {
    // The data of the first record begins with 0B72, which is 2930, the count expected below.
    folder.write("ONLY.DLD", ":030000000B72017F\r\n:00000001FF\r\n");
    ProfileParameters parameters = with_total(7.0f);
    PointList points;
    // ONLY.BIN is asked for and does not exist; the download file is found by exchanging the
    // extension.
    const ProfileLoad result = load("ONLY.BIN", parameters, points);
    EXPECT_EQ(result.outcome, LoadOutcome::DownloadOnly);
    EXPECT_EQ(result.download_byte_count, 2930);
    EXPECT_EQ(parameters.total_time, 7.0f);
}

// The extension of the last name of the path is replaced, or .DLD appended
// when there is none; the folder stays.
TEST(DownloadFileName, ReplacesTheExtensionOrAppends) {
    // Dots in folder names don't count, nor does a dot that begins the last name. The new
    // extension is in capitals whatever the case of the old one.
    const struct {
        const char* profile;
        const char* download;
    } cases[] = {
        {"MOVE.BIN", "MOVE.DLD"},
        {"A/ONLY.BIN", "A/ONLY.DLD"},
        {"move.bin", "move.DLD"},
        {"sub/P", "sub/P.DLD"},
        {"P", "P.DLD"},
        {"P.B", "P.DLD"},
        {"a.b/P", "a.b/P.DLD"},
        {"x/.hidden", "x/.hidden.DLD"},
        {"LONG.PROFILE", "LONG.DLD"},
        {"/abs/dir.v2/MOVE.BIN", "/abs/dir.v2/MOVE.DLD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(download_file_name(c.profile), c.download) << c.profile;
}

TEST_F(ProfileFilesTest, TheByteCountIsReadFromTheFirstRecord) {
    // The count is the four digits after the nine characters :03000000. Reading stops at the first
    // character that is no hexadecimal digit, line ends included, so digits on the next line are
    // not taken. The second case has no checksum and still gives its count.
    const struct {
        const char* first_line;
        uint16_t count;
    } cases[] = {
        {":030000000B72017F\r\n", 2930},
        {":03000000fb7201\r\n", 0xFB72},
        {":03000000FFFF01FE\r\n", 0xFFFF},  // never a negative count
        {":030000000BZ2017F\r\n", 0x0B},    // a non-hexadecimal character ends the number
        {":030000000B\r\n:00000001FF\r\n", 0x0B},
        {":03000000\r\n0B72\r\n", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first_line);
        folder.write("COUNT.DLD", c.first_line);
        EXPECT_EQ(read_download_byte_count(path("COUNT.DLD")), c.count);
    }
    // A file that is not there gives 0, the same as an empty one.
    EXPECT_EQ(read_download_byte_count(path("NONE.DLD")), 0);
}

TEST(RecordChecksum, IsTheNegatedSumOfTheBytes) {
    // The digits after the colon are added in pairs and the low byte of the sum is negated. In the
    // first case 03 + 0B + 72 + 01 = 81, and 100 - 81 = 7F, all in hexadecimal; for FF + 01 = 100
    // the low byte is 0 and so is the checksum.
    const struct {
        const char* record;
        uint8_t checksum;
    } cases[] = {
        {":030000000B7201", 0x7F},
        {":030B6400800000", 0x0E},
        {":00000001", 0xFF},
        {":0F000000045E7B045E7B045E7B045E7B045E7B", 0xA0},
        {":0f000000045e7b045e7b045e7b045e7b045e7b", 0xA0},
        {":", 0x00},
        {":FF01", 0x00},
        {":0X0B", 0xF5},  // X counts as 0
        {":030", 0xFD},   // a missing last digit counts as 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(record_checksum(c.record), c.checksum);
    }
}

TEST_F(ProfileFilesTest, TheDownloadFileOfAOneSecondProfile) {
    const std::vector<std::string> lines = download_lines(with_total(1.0f), kTriangle);
    // 196 data records, plus the count record before them and the end-of-profile and end-of-file
    // records after them.
    ASSERT_EQ(lines.size(), 196u + 3);
    EXPECT_EQ(lines[0], ":030000000B72017F");
    // The triangle starts at velocity zero, so the first sample is three zero bytes.
    EXPECT_EQ(lines[1].substr(0, 15), ":0F000000000000");
    // The second data record is again at address 0; from the third on, addresses grow by 15: 000F,
    // 001E.
    EXPECT_EQ(lines[2].substr(0, 9), ":0F000000");
    EXPECT_EQ(lines[3].substr(0, 9), ":0F000F00");
    EXPECT_EQ(lines[4].substr(0, 9), ":0F001E00");
    // Colon, eight digits of length, address and type, 30 digits for five samples of three bytes,
    // two of checksum: 41 characters.
    for (size_t i = 1; i < 196; ++i)
        EXPECT_EQ(lines[i].size(), 1 + 8 + 30 + 2u) << i;
    // The last record holds the two samples left over. Its address is 194 * 15 = 2910, or 0B5E,
    // and the end-of-profile record follows 6 bytes later at 0B64.
    EXPECT_EQ(lines[196].substr(0, 9), ":060B5E00");
    EXPECT_EQ(lines[196].size(), 1 + 8 + 12 + 2u);
    EXPECT_EQ(lines[197], ":030B64008000000E");
    EXPECT_EQ(lines[198], ":00000001FF");
}

TEST_F(ProfileFilesTest, FiveSamplesOfAThousandMakeOneFullRecord) {
    const std::vector<std::string> lines = download_lines(with_total(1.0f), kFlatTop);
    EXPECT_EQ(lines[1], ":0F000000045E7B045E7B045E7B045E7B045E7BA0");
}

TEST_F(ProfileFilesTest, TenSamplesMakeTwoRecordsBothAtAddressZero) {
    // At 0.01 seconds the ten samples take 30 bytes, 001E in the count record. The end-of-profile
    // record stands at 000F, since the first 15 bytes don't count towards addresses.
    const std::vector<std::string> lines = download_lines(with_total(0.01f), kFlatTop);
    const std::vector<std::string> expected = {
        ":03000000001E01DE",
        ":0F000000045E7B045E7B045E7B045E7B045E7BA0",
        ":0F000000045E7B045E7B045E7B045E7B045E7BA0",
        ":03000F008000006E",
        ":00000001FF",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(ProfileFilesTest, FewerThanFiveSamplesMakeOneShortRecord) {
    // Four samples take 12 bytes, 0C in both the count and the length. With a single data record
    // nothing has moved the address on, so the end-of-profile record is at 0.
    const std::vector<std::string> lines = download_lines(with_total(0.004f), kFlatTop);
    const std::vector<std::string> expected = {
        ":03000000000C01F0",
        ":0C000000045E7B045E7B045E7B045E7B80",
        ":030000008000007D",
        ":00000001FF",
    };
    EXPECT_EQ(lines, expected);
}

TEST(DownloadTextFault, AFileTheControllerCannotTakeIsNamedBeforeAnythingIsSent) {
    const std::string good =
        ":03000000000C01F0\n:0C000000045E7B045E7B045E7B045E7B80\n:030000008000007D\n"
        ":00000001FF\n";
    struct Case {
        std::string text, fault;
    };
    // An empty fault means that the text is accepted. Otherwise the first problem found is named,
    // with lines counted from 1; cut or foreign text fails at the line where it stops being a
    // record.
    const Case cases[] = {
        {good, ""},
        {":03000000000C01F0\r\n:0C000000045E7B045E7B045E7B045E7B80\r\n:030000008000007D\r\n"
         ":00000001FF\r\n\n",
         ""},  // CR LF line ends and a blank line after the end
        {"", "The Count Record Is Missing !"},
        {"\n", "The Count Record Is Missing !"},
        {":03000000000C01F0\n", "The End Records Are Missing !"},  // cut after the count
        {good.substr(0, good.rfind(":00000001FF")), "The End Records Are Missing !"},
        {":03000000000C01F0\n:030000008000007D\n:00000001FF\n",
         "The End Records Are Missing !"},  // no data record
        {":0C000000045E7B045E7B045E7B045E7B80\n:030000008000007D\n:00000001FF\n",
         "The Count Record Is Missing !"},
        {good.substr(0, 40), "Line 2 Is NOT A Valid Record !"},     // cut inside a record
        {":03000000000C01F1\n", "Line 1 Is NOT A Valid Record !"},  // checksum
        {":03000000000C01F0\n:0D000000045E7B045E7B045E7B045E7B80\n",
         "Line 2 Is NOT A Valid Record !"},  // length byte says 13
        {":03000000000C01F0\n\n:00000001FF\n", "Line 2 Is NOT A Valid Record !"},
        {"PROGRAM 1\nEND\n", "Line 1 Is NOT A Valid Record !"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(download_text_fault(c.text), c.fault) << c.text;
    // What the writer makes always passes.
    ScratchFolder folder(ScratchFolder::kEmpty);
    // The totals cover a single short record, two full ones, the 196-record file and a length near
    // the limit.
    for (float total : {0.004f, 0.01f, 1.0f, 20.0f}) {
        ProfileParameters parameters;
        parameters.total_time = total;
        ASSERT_EQ(write_download_file(folder.file("P.DLD"), parameters, kTriangle,
                                      *plot_rectangle(640, 350)),
                  ProfileFault::None);
        std::string text;
        ASSERT_TRUE(platform::file_read_text(folder.file("P.DLD"), text));
        EXPECT_EQ(download_text_fault(text), "") << total;
    }
}

TEST_F(ProfileFilesTest, NegativeVelocitiesCarryTheSignBit) {
    ProfileParameters parameters = with_total(0.004f);
    parameters.min_velocity = -1000.0f;
    const std::vector<std::string> lines =
        download_lines(parameters, list_of({{100, 258}, {599, 258}}));
    // 1000 is 045E7B, and -1000 sets 40 in its top byte, giving 445E7B. The checksum stays 80 as
    // for the positive samples, because four times 40 is 100 hexadecimal and leaves the low byte
    // of the sum unchanged.
    EXPECT_EQ(lines[1], ":0C000000445E7B445E7B445E7B445E7B80");
}

TEST_F(ProfileFilesTest, AProfileTheControllerCannotTakeWritesNoFile) {
    ProfileParameters fast = with_total(1.0f);
    // The flat profile runs at the maximum velocity, so its samples really reach this value.
    fast.max_velocity = 20000.0f;
    const struct {
        const char* what;
        ProfileParameters parameters;
        PlotRectangle plot;
        ProfileFault fault;
    } cases[] = {
        {"a total time above 22.36 s", with_total(22.37f), kPlot, ProfileFault::TotalTimeTooLong},
        {"a total time of 0", with_total(0.0f), kPlot, ProfileFault::TotalTimeNotPositive},
        {"a velocity beyond the encoding", fast, kPlot, ProfileFault::VelocityTooLarge},
        {"a plot without width", with_total(1.0f), PlotRectangle{100, 20, 100, 258},
         ProfileFault::PlotTooSmall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(write_download_file(path("NO.DLD"), c.parameters, kFlatTop, c.plot), c.fault);
        // The fault must be found before the file is created, so that no empty or partial download
        // file remains.
        EXPECT_FALSE(std::filesystem::exists(path("NO.DLD")));
    }
}

TEST_F(ProfileFilesTest, TheLongestProfileKeepsItsCountAndAddressesIn16Bits) {
    float longest = 22.36f;
    // Steps one float at a time to the largest total time still accepted. Floats near 22 lie about
    // 0.000002 apart and 22.37 is refused, so the loop ends after a few thousand steps at most.
    while (check_total_time(std::nextafter(longest, 23.0f)) == ProfileFault::None)
        longest = std::nextafter(longest, 23.0f);
    const std::vector<std::string> lines = download_lines(with_total(longest), kTriangle);
    EXPECT_EQ(lines.front(), ":03000000FFFF01FE");  // 65535
    // The end-of-profile record sits at the bytes of every data record but the first.
    unsigned bytes = 0;
    // Starts after the count record and the first data record and stops before the two end
    // records, adding up the length bytes.
    for (size_t i = 2; i + 2 < lines.size(); ++i)
        bytes += unsigned(std::stoul(lines[i].substr(1, 2), nullptr, 16));
    const std::string& end_of_profile = lines[lines.size() - 2];
    // 3 * 21843 - 15 = 65514, which still fits the four digits of an address.
    EXPECT_EQ(bytes, 3 * 21843 - 15u);  // 21843 samples, 15 bytes in the first record
    EXPECT_EQ(std::stoul(end_of_profile.substr(3, 4), nullptr, 16), bytes);
}

TEST_F(ProfileFilesTest, AFileThatCannotBeWrittenIsReported) {
    // The folder NO does not exist and is not created by either writer; both report the failure as
    // a result.
    EXPECT_EQ(write_download_file(path("NO/SUCH.DLD"), with_total(1.0f), kTriangle, kPlot),
              ProfileFault::CannotWrite);
    EXPECT_EQ(save_profile_file(path("NO/SUCH.BIN"), ProfileParameters{}, kTriangle),
              ProfileFault::CannotWrite);
}

// Runs srec_cat on the file as an Intel HEX input, writing what it read
// beside it, and reports what it said.
std::string srecord_reading(const std::string& file) {
    // The count record and the first two data records share address 0, so the reader has to accept
    // bytes that are set more than once and addresses that don't rise.
    const testing::ToolRun run = testing::run_tool(
        testing::on_path("srec_cat"),
        {"-disable-sequence-warnings", file, "-Intel", "-multiple", "-o", file + ".out"});
    // Output and errors are joined and a failed run is marked, so an empty result means that the
    // reader succeeded without a word.
    return run.out + run.err + (run.exit_code == 0 ? "" : "<failed>");
}

TEST_F(ProfileFilesTest, AnIntelHexReaderVerifiesEveryRecord) {
    // The tool is external, so a machine without it skips the test instead of failing.
    if (testing::on_path("srec_cat").empty())
        GTEST_SKIP() << "srec_cat is not installed (Debian package srecord)";
    ProfileParameters two_way;
    two_way.total_time = 3.0f;
    two_way.min_velocity = -2000.0f;
    two_way.max_velocity = 2000.0f;
    const struct {
        const char* name;
        ProfileParameters parameters;
        PointList points;
    } cases[] = {
        {"ONE.DLD", with_total(1.0f), kTriangle},
        {"TEN.DLD", with_total(0.01f), kFlatTop},
        {"FOUR.DLD", with_total(0.004f), kFlatTop},
        {"TWOWAY.DLD", two_way, list_of({{100, 139}, {200, 20}, {400, 258}, {599, 139}})},
        {"LONG.DLD", with_total(22.36f), kTriangle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(write_download_file(path(c.name), c.parameters, c.points, kPlot),
                  ProfileFault::None);
        EXPECT_EQ(srecord_reading(path(c.name)), "");
        // A record spoilt by one digit is caught.
        std::string text = folder.read(c.name);
        // Index 12 is the last digit of the count in the first record. The choice of 0 or 1 makes
        // sure that the digit changes, and one changed digit can't leave the checksum right.
        text[12] = text[12] == '0' ? '1' : '0';
        folder.write("SPOILT.DLD", text);
        EXPECT_NE(srecord_reading(path("SPOILT.DLD")), "");
    }
}

}  // namespace
}  // namespace tolmar::profile

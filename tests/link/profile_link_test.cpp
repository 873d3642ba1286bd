// The profile download job on a real serial line, a test controller taking
// the records: each record the controller takes or refuses, the one resend,
// and a controller that stops answering.
#include "link/profile_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_test.h"
#include "support/profile_controller.h"
#include "support/pty_harness.h"

namespace tolmar::link {
namespace {

using testing::ControllerPlay;
using testing::ProfileController;

// A download file of three data records, as read in text mode.
constexpr std::string_view kDownload =
    ":03000000001601E6\n"
    ":0F000000045E7B045E7B045E7B045E7B045E7BA0\n"
    ":06000000045E7B045E7BC6\n"
    ":03000F00800000EE\n"
    ":00000001FF\n";

using Records = std::vector<std::pair<int, bool>>;

struct RecordCase {
    const char* name;
    std::vector<int> replies;  // the controller's byte after each ":" but the first
    Outcome outcome;
    int taken;
    Records records;  // what the observer was told: record number, sent again
};

class ProfileDownloadTest : public LinkTest {};

class ProfileRecordReplies : public LinkTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(ProfileRecordReplies, CountsTheRecordsTaken) {
    const RecordCase& c = GetParam();
    ControllerPlay play;
    play.record_replies = c.replies;
    ProfileController controller(peer, play);
    const ProfileResult result = download_profile(line, kDownload, observer);
    EXPECT_EQ(result.outcome, c.outcome) << result.reason;
    EXPECT_EQ(result.taken, c.taken);
    EXPECT_EQ(observer.records, c.records);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ProfileRecordReplies,
    ::testing::Values(
        RecordCase{"AllTaken",
                   {},
                   Outcome::kCompleted,
                   4,
                   {{0, false}, {1, false}, {2, false}, {3, false}}},
        RecordCase{"RefusedOnceIsSentAgain",
                   {0x06, kRecordRefused},
                   Outcome::kCompleted,
                   4,
                   {{0, false}, {1, true}, {1, false}, {2, false}, {3, false}}},
        RecordCase{"RefusedTwiceEnds",
                   {0x06, kRecordRefused, kRecordRefused},
                   Outcome::kRefused,
                   1,
                   {{0, false}, {1, true}}},
        RecordCase{"NoAnswerEnds", {0x06, 0x06, -1}, Outcome::kSilent, 2, {{0, false}, {1, false}}},
        // Only 0x06 takes a record: garbage, 0x00, 0xFF or an error line refuse it.
        RecordCase{"GarbageRefuses", {'s', 'y'}, Outcome::kRefused, 0, {{0, true}}},
        RecordCase{"NulThenAckIsSentAgain",
                   {0x00, 0x06},
                   Outcome::kCompleted,
                   4,
                   {{0, true}, {0, false}, {1, false}, {2, false}, {3, false}}},
        RecordCase{"AllOnesRefuses", {0xFF, 0xFF}, Outcome::kRefused, 0, {{0, true}}}),
    testing::CaseName());

TEST_F(ProfileDownloadTest, ARecordGetsThreeSecondsForItsAnswer) {
    ControllerPlay play;
    play.record_replies = {-1};
    ProfileController controller(peer, play);
    const ProfileResult result = download_profile(line, kDownload, observer);
    EXPECT_EQ(result.outcome, Outcome::kSilent);
    EXPECT_EQ(result.taken, 0);
    // "DLP" and CR with their echoes come at once; the record's answer is awaited 3 seconds.
    EXPECT_GE(now(), 3000);
    EXPECT_LT(now(), 3500);
    // Nothing of the file after the unanswered record's ":" went out, only
    // the 0x03 that makes the controller leave DLP.
    const std::string sent = controller.received();
    EXPECT_EQ(sent,
              "DLP\r" + std::string(kDownload.substr(0, kDownload.find(':', 1) + 1)) + "\x03");
}

}  // namespace
}  // namespace tolmar::link

// The designer's dialogue with the controller on a real pseudo-terminal
// pair, a test controller answering: the two queries, the download record
// by record, and a controller that refuses records, falls silent or talks
// without end.
#include "designer/controller_link.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/keys.h"
#include "serial/serial_port.h"
#include "support/headless.h"
#include "support/profile_controller.h"
#include "support/scratch_folder.h"

namespace tolmar::designer {
namespace {

using platform::kKeyEnter;
using testing::ControllerPlay;
using testing::Headless;
using testing::ProfileController;
using testing::ScratchFolder;

TEST(ControllerReplies, TheProfileSizeComesFromTheSecondLineOfTheUlpReply) {
    const struct {
        const char* first;
        const char* second;
        int size;
    } cases[] = {{"syntax error 17", ":030000000B72017F", -1},
                 {"error 1", "", -1},  // occurs within "syntax error 17"
                 {"", "", -1},         // an empty line, as from a silent controller
                 {"VELOCITY PROFILE", ":030000000B72017F", 2930},
                 {"VELOCITY PROFILE", ":03000000000001FC", 0},
                 {"VELOCITY PROFILE", ":030000000b7z", 0xB70},  // z counts as 0
                 {"VELOCITY PROFILE", ":0300", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(profile_size_from_reply(c.first, c.second), c.size) << c.first << c.second;
}

TEST(ControllerReplies, TheFreeMemoryIsTheNumberAfterTheComma) {
    const struct {
        const char* reply;
        long bytes;
    } cases[] = {{"0 bytes used, 8192 bytes free \r\n", 8192},
                 {"used,  12000 ", 12000},
                 {"4711 bytes free", 4711},  // no comma: the first word
                 {"x, -300 left", -300},
                 {"x, 12000", 12000},  // no blank after the number
                 {"nothing here", 0},
                 {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(free_memory_from_reply(c.reply), c.bytes) << c.reply;
}

class ControllerLinkTest : public ::testing::Test {
  protected:
    Headless h;
    ScratchFolder folder;

    ControllerLinkTest() {
        folder.enter();
        serial::comm_open();
    }
    ~ControllerLinkTest() override { serial::comm_close(); }

    // A download file of three data records, as the designer writes them.
    void write_download_file(const std::string& name) {
        folder.write(name,
                     ":03000000001601E6\r\n"
                     ":0F000000045E7B045E7B045E7B045E7B045E7BA0\r\n"
                     ":06000000045E7B045E7B40\r\n"
                     ":03000F008000006E\r\n"
                     ":00000001FF\r\n");
    }
    static std::string as_sent() {
        return ":03000000001601E6\n"
               ":0F000000045E7B045E7B045E7B045E7B045E7BA0\n"
               ":06000000045E7B045E7B40\n"
               ":03000F008000006E\n"
               ":00000001FF\n";
    }
    // Expects a message window with the title and text, then closes it with
    // Enter: the key comes once they show (the download looks at the keys
    // as it goes, for ESC), and a message that never shows ends the script.
    void expect_message(const std::string& title, const std::string& text) {
        h.key_when([title, text] { return Headless::shows(title) && Headless::shows(text); },
                   kKeyEnter);
    }
};

TEST_F(ControllerLinkTest, UlpAndFreeGiveTheStoredProfileAndTheFreeMemory) {
    ProfileController controller(folder.serial(), {});
    EXPECT_EQ(query_profile_size(), 2930);
    EXPECT_EQ(query_free_memory(), 8192);
    EXPECT_EQ(controller.received(), "ULP\rFREE\r");
}

TEST_F(ControllerLinkTest, AControllerWithoutProfilesAnswersSyntaxError17) {
    ControllerPlay play;
    play.profiles = false;
    ProfileController controller(folder.serial(), play);
    EXPECT_EQ(query_profile_size(), -1);
}

TEST_F(ControllerLinkTest, ASilentControllerEndsTheQueriesWithinSeconds) {
    const int64_t start = platform::clock_ms_since_midnight();
    EXPECT_EQ(query_profile_size(), -1);
    EXPECT_EQ(query_free_memory(), 0);
    // Nine reply bytes awaited 2 seconds each and two reply lines of one or two seconds.
    EXPECT_LE(platform::elapsed_ms_since(start), 9 * 3000 + 2 * 2000);
}

TEST_F(ControllerLinkTest, AnEndlessReplyLineIsCutAndTheQueryEnds) {
    ControllerPlay play;
    play.ulp_reply = "VELOCITY PROFILE\r\n:03000000" + std::string(3000, '7');
    ProfileController controller(folder.serial(), play);
    EXPECT_EQ(query_profile_size(), 0x7777);
}

TEST_F(ControllerLinkTest, DownloadSendsDlpAndTheFileWithLineFeedsOnly) {
    ProfileController controller(folder.serial(), {});
    write_download_file("MOVE.DLD");
    expect_message("MOVE.DLD", " Profile Download Is Completed, 5 Lines of Data Transmitted ");
    EXPECT_TRUE(download_profile("MOVE.DLD"));
    EXPECT_EQ(controller.received(), "DLP\r" + as_sent());
    EXPECT_EQ(h.keys_left(), 0u);
}

TEST_F(ControllerLinkTest, ADownloadFileCutShortIsRefusedBeforeDlp) {
    ProfileController controller(folder.serial(), {});
    write_download_file("MOVE.DLD");
    const std::string whole = folder.read("MOVE.DLD");
    folder.write("MOVE.DLD", whole.substr(0, whole.find(":03000F")));
    expect_message("MOVE.DLD", " The End Records Are Missing ! ");
    EXPECT_FALSE(download_profile("MOVE.DLD"));
    EXPECT_EQ(controller.received(), "");
    EXPECT_EQ(h.keys_left(), 0u);
}

TEST_F(ControllerLinkTest, ARefusedRecordIsSentOnceMore) {
    ControllerPlay play;
    play.record_replies = {0x06, 0x15};  // the second data record is refused once
    ProfileController controller(folder.serial(), play);
    write_download_file("MOVE.DLD");
    expect_message("MOVE.DLD", " Profile Download Is Completed, 5 Lines of Data Transmitted ");
    EXPECT_TRUE(download_profile("MOVE.DLD"));
    const std::string again = ":0F000000045E7B045E7B045E7B045E7B045E7BA0\n";
    const std::string sent = as_sent();
    const size_t at = sent.find(again) + again.size();
    EXPECT_EQ(controller.received(), "DLP\r" + sent.substr(0, at) + again + sent.substr(at));
}

TEST_F(ControllerLinkTest, ARecordRefusedTwiceStopsTheDownload) {
    ControllerPlay play;
    play.record_replies = {0x06, 0x15, 0x15};
    ProfileController controller(folder.serial(), play);
    write_download_file("MOVE.DLD");
    expect_message(kTransmissionErrorTitle, "Aborting Download, 1 Lines Transmitted !");
    EXPECT_FALSE(download_profile("MOVE.DLD"));
    EXPECT_EQ(controller.received().find(":03000F"), std::string::npos);
}

TEST_F(ControllerLinkTest, NoReplyWithinThreeSecondsStopsTheDownload) {
    ControllerPlay play;
    play.record_replies = {0x06, 0x06, -1};
    ProfileController controller(folder.serial(), play);
    write_download_file("MOVE.DLD");
    expect_message(kTransmissionErrorTitle, "Aborting Download, 2 Lines Transmitted !");
    const int64_t start = platform::clock_ms_since_midnight();
    EXPECT_FALSE(download_profile("MOVE.DLD"));
    EXPECT_LE(platform::elapsed_ms_since(start), 3 * 2000 + 3000 + 500);
}

// ESC then Y stops a download that waits for a slow controller within
// half a second, and 0x03 makes the controller leave DLP.
TEST_F(ControllerLinkTest, EscThenYStopsTheDownloadDuringAWait) {
    ControllerPlay play;
    play.record_replies = {-1};
    ProfileController controller(folder.serial(), play);
    write_download_file("MOVE.DLD");
    h.key_when([] { return Headless::shows(" Downloading Profile to Controller "); },
               platform::kKeyEsc);
    h.key_when([] { return Headless::shows(" Abort (Y/N) ? "); }, 'y');
    expect_message(kTransmissionErrorTitle, "Aborting Download, 0 Lines Transmitted !");
    const int64_t start = platform::clock_ms_since_midnight();
    EXPECT_FALSE(download_profile("MOVE.DLD"));
    EXPECT_LT(platform::elapsed_ms_since(start), 3000);
    EXPECT_EQ(h.keys_left(), 0u);
    EXPECT_TRUE(controller.received().ends_with("\x03")) << controller.received();
}

TEST_F(ControllerLinkTest, AMissingDownloadFileIsReported) {
    expect_message("GONE.DLD", " Cannot Find That File ! ");
    EXPECT_FALSE(download_profile("GONE.DLD"));
}

}  // namespace
}  // namespace tolmar::designer

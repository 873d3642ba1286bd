// The help index reader and topic look-up on real help files written into a
// temporary directory, and the search for the help files' folder.
#include "shell/help_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/keys.h"
#include "support/headless.h"
#include "support/scratch_folder.h"

namespace tolmar::shell {
namespace {

using namespace std::string_literals;

// Bytes 0 to 119: the main menu text and the "@" line of the next topic.
const std::string kMainText = "Main menu help.\r\n";
const std::string kNextHeader =
    "@INITPORT" + std::string(120 - kMainText.size() - 11, '-') + "\r\n";
const std::string kHelpText = kMainText + kNextHeader + "Serial port help.\r\n@\r\n";

// An index with the header count and each topic record ended as given.
std::string index_bytes(int count, const std::vector<std::pair<std::string, long>>& topics,
                        char name_end = '\0') {
    // The count is passed apart from the topics so that a test can make the two disagree. A record
    // for MAIN MENU at 0 becomes the name, a NUL, a blank, the digit 0 and CR LF.
    std::string bytes = "TOLMAR HELP INDEX"s + name_end + " " + std::to_string(count) + "\r\n";
    for (const auto& [name, position] : topics)
        bytes += name + name_end + " " + std::to_string(position) + "\r\n";
    return bytes;
}

// The open help files are state that the look-up functions share without a handle, so a test has
// to open an index before it looks anything up, and TearDown closes what is left open. SetUp
// supplies just the text file; the tests write the index themselves, since that is what they vary.
class HelpFilesTest : public ::testing::Test {
  protected:
    testing::ScratchFolder folder_{testing::ScratchFolder::kEmpty};

    void SetUp() override { write("tolmar.hlp", kHelpText); }
    void TearDown() override { close_help_files(); }

    std::string path(const std::string& name) const { return folder_.file(name); }
    void write(const std::string& name, const std::string& bytes) const {
        ASSERT_TRUE(platform::file_write_binary(path(name), bytes.data(), bytes.size()));
    }
    // Can be called again within a test: the new index then replaces the one in use.
    int open_with_index(const std::string& index) const {
        write("tolmar.ndx", index);
        return open_help_files(path("tolmar.hlp"), path("tolmar.ndx"));
    }
    // Looks the topic up; when found, returns the position and first line.
    bool find(std::string topic, long& position, std::string& first_line) const {
        // The topic is taken by value because the look-up upper-cases it in place. When it is not
        // found, position and first_line keep the caller's values.
        if (find_help_topic(topic) != 1) return false;
        // The look-up leaves the text file at the topic's first byte, so tell has to come before
        // read_line moves on.
        position = help_text_file().tell();
        if (!help_text_file().read_line(first_line)) first_line = "<end of file>";
        return true;
    }
};

TEST_F(HelpFilesTest, TopicsNeedNulEndedNames) {
    struct Case {
        char name_end;
        bool found;
    };
    // Opening succeeds in both passes; an LF after the names shows only in look-ups that find
    // nothing.
    for (const Case c : {Case{'\0', true}, Case{'\n', false}}) {
        SCOPED_TRACE(c.found ? "names ended by NUL" : "names ended by LF");
        ASSERT_EQ(
            open_with_index(index_bytes(2, {{"MAIN MENU", 0}, {"INITPORT", 120}}, c.name_end)), 0);
        long position = -1;
        std::string line;
        ASSERT_EQ(find("MAIN MENU", position, line), c.found);
        if (c.found) {
            EXPECT_EQ(position, 0);
            EXPECT_EQ(line, "Main menu help.");
        }
        ASSERT_EQ(find("INITPORT", position, line), c.found);
        if (c.found) {
            EXPECT_EQ(position, 120);
            EXPECT_EQ(line, "Serial port help.");
        }
    }
}

TEST_F(HelpFilesTest, TopicIsUpperCasedInPlace) {
    ASSERT_EQ(open_with_index(index_bytes(2, {{"MAIN MENU", 0}, {"INITPORT", 120}})), 0);
    std::string topic = "main menu";
    EXPECT_EQ(find_help_topic(topic), 1);
    EXPECT_EQ(topic, "MAIN MENU");
    topic = "InitPort";
    EXPECT_EQ(find_help_topic(topic), 1);
    EXPECT_EQ(help_text_file().tell(), 120);
    // A name has to match in full: MAIN alone is not enough, and the header's own name is not a
    // topic. The loop variable is a copy because the look-up writes to it.
    for (std::string missing : {"", "MAIN", "TOLMAR HELP INDEX", "UPLOAD"})
        EXPECT_EQ(find_help_topic(missing), 0) << missing;
}

TEST_F(HelpFilesTest, OnlyTheCountedRecordsAreTopics) {
    ASSERT_EQ(open_with_index(index_bytes(1, {{"MAIN MENU", 0}, {"INITPORT", 120}})), 0);
    std::string topic = "INITPORT";
    EXPECT_EQ(find_help_topic(topic), 0);
    // A count beyond the records read looks at the records there are.
    ASSERT_EQ(open_with_index(index_bytes(9, {{"MAIN MENU", 0}, {"INITPORT", 120}})), 0);
    EXPECT_EQ(find_help_topic(topic), 1);
}

TEST_F(HelpFilesTest, MissingFiles) {
    write("tolmar.ndx", index_bytes(0, {}));
    EXPECT_EQ(open_help_files(path("none.hlp"), path("tolmar.ndx")), -1);
    // The text file could be opened here and only the index is missing, yet the text file must not
    // stay open after the failure.
    EXPECT_EQ(open_help_files(path("tolmar.hlp"), path("none.ndx")), -2);
    EXPECT_FALSE(help_text_file().is_open());
}

TEST_F(HelpFilesTest, LongNameIsCutAndTheNextRecordStillRead) {
    const std::string long_name(50, 'A');
    ASSERT_EQ(open_with_index(index_bytes(2, {{long_name, 7}, {"INITPORT", 120}})), 0);
    long position = -1;
    std::string line;
    // The stored name is cut to 39 characters but the name looked up is not, so all 50 fail to
    // match while the first 39 do.
    EXPECT_FALSE(find(long_name, position, line));
    ASSERT_TRUE(find(long_name.substr(0, 39), position, line));
    EXPECT_EQ(position, 7);
    ASSERT_TRUE(find("INITPORT", position, line));
    EXPECT_EQ(position, 120);
}

TEST_F(HelpFilesTest, PositionBeyondTheEndGivesNoText) {
    ASSERT_EQ(open_with_index(index_bytes(1, {{"FAR", 99999}})), 0);
    std::string topic = "FAR";
    // The look-up does not reject a position beyond the file's length: it reports the topic as
    // found, and only the read fails.
    ASSERT_EQ(find_help_topic(topic), 1);
    std::string line;
    EXPECT_FALSE(help_text_file().read_line(line));
}

// The "=2" is read as the count, the empty line and the 0x01 before MAIN MENU are passed over, and
// "pos 120" gives 120. The s suffix keeps the embedded NULs, at which a plain literal would end
// when made into a string.
TEST_F(HelpFilesTest, RecordsToleratePaddingAndControlBytes) {
    // Non-digits before the number and control bytes after it are skipped.
    ASSERT_EQ(open_with_index("HDR\0 =2\r\n\r\n\x01MAIN MENU\0pos 120\t\r\nINITPORT\0#0\r\n"s), 0);
    long position = -1;
    std::string line;
    ASSERT_TRUE(find("MAIN MENU", position, line));
    EXPECT_EQ(position, 120);
    ASSERT_TRUE(find("INITPORT", position, line));
    EXPECT_EQ(position, 0);
}

TEST_F(HelpFilesTest, RecordsPastThreeHundredBringUpTheNoticeAndAreDropped) {
    std::vector<std::pair<std::string, long>> topics;
    // Counting the header, T300 is the 301st record, so it is the one that gets dropped.
    for (int i = 1; i <= 300; ++i)
        topics.push_back({"T" + std::to_string(i), i});
    testing::Headless h;
    bool notice_shown = false;
    h.check([&] {
        for (int row = 0; row < 25; ++row)
            if (testing::Headless::text(row, 0, 80).find("Help indexes exceeds MAXHLP") !=
                std::string::npos)
                notice_shown = true;
    });
    // The keys have to be queued before the index is opened, as the notice comes up during
    // opening. Both are taken there, so 'x' alone does not dismiss it.
    h.keys({'x', platform::kKeyEsc});
    ASSERT_EQ(open_with_index(index_bytes(300, topics)), 0);
    EXPECT_TRUE(notice_shown);
    EXPECT_EQ(h.keys_left(), 0u);
    long position = -1;
    std::string line;
    ASSERT_TRUE(find("T299", position, line));
    EXPECT_EQ(position, 299);
    EXPECT_FALSE(find("T300", position, line));
}

// Runs in an empty working directory of its own and goes back afterwards.
class LocateHelpFilesTest : public HelpFilesTest {
  protected:
    void SetUp() override {
        HelpFilesTest::SetUp();
        std::filesystem::remove(path("tolmar.hlp"));
        // The old directory has to be saved before the change below, or TearDown could not go back
        // to it.
        previous_ = std::filesystem::current_path();
        std::filesystem::create_directories(path("work"));
        std::filesystem::current_path(path("work"));
    }
    void TearDown() override {
        // Leaves the work folder first, while folder_, which contains it, still exists.
        std::filesystem::current_path(previous_);
        HelpFilesTest::TearDown();
    }
    void put(const std::string& folder, const std::string& name) const {
        std::filesystem::create_directories(path(folder));
        write(folder + "/" + name, "x");
    }

    std::filesystem::path previous_;
};

TEST_F(LocateHelpFilesTest, FirstFolderHoldingBothFilesWins) {
    // No such executable is written; the search uses only the folder part of its path.
    const std::string executable = path("bin/tolmar");
    put("bin", "tolmar.hlp");  // the index is missing here
    put("bin/share", "tolmar.hlp");
    put("bin/share", "tolmar.ndx");
    std::string text, index;
    ASSERT_TRUE(locate_help_files(executable, text, index));
    EXPECT_EQ(text, path("bin/share/tolmar.hlp"));
    EXPECT_EQ(index, path("bin/share/tolmar.ndx"));

    // Now that bin holds both files it comes before bin/share, which was found above only because
    // bin lacked the index.
    put("bin", "tolmar.ndx");
    ASSERT_TRUE(locate_help_files(executable, text, index));
    EXPECT_EQ(text, path("bin/tolmar.hlp"));

    // The working directory comes before the executable's folders, and its files are returned as
    // bare names.
    put("work", "tolmar.hlp");
    put("work", "tolmar.ndx");
    ASSERT_TRUE(locate_help_files(executable, text, index));
    EXPECT_EQ(text, "tolmar.hlp");
    EXPECT_EQ(index, "tolmar.ndx");
}

// An installed tree anywhere finds its own files, and only its own.
TEST_F(LocateHelpFilesTest, AnInstalledTreeFindsItsFilesBesideItsBinFolder) {
    for (const char* prefix : {"usr", "moved/elsewhere"}) {
        put(std::string(prefix) + "/share/tolmar", "tolmar.hlp");
        put(std::string(prefix) + "/share/tolmar", "tolmar.ndx");
        std::string text, index;
        ASSERT_TRUE(locate_help_files(path(std::string(prefix) + "/bin/tolmar"), text, index))
            << prefix;
        EXPECT_EQ(text, path(std::string(prefix) + "/share/tolmar/tolmar.hlp"));
        EXPECT_EQ(index, path(std::string(prefix) + "/share/tolmar/tolmar.ndx"));
    }
    // Two complete trees exist by now under the same root, yet neither is found from a third
    // prefix.
    std::string text, index;
    EXPECT_FALSE(locate_help_files(path("empty/bin/tolmar"), text, index));
}

TEST_F(LocateHelpFilesTest, DataFilesAreSearchedInTheSameFolders) {
    const std::vector<std::string> folders = data_folders("/opt/t/bin/tolmar");
    ASSERT_EQ(folders.size(), 4u);
    // The empty string stands for the working directory and the others end in a slash, so a file
    // name can be appended directly.
    EXPECT_EQ(folders[0], "");
    EXPECT_EQ(folders[1], "/opt/t/bin/");
    EXPECT_EQ(folders[2], "/opt/t/bin/share/");
    EXPECT_EQ(folders[3], "/opt/t/share/tolmar/");  // an installation's data folder
    // A path without a folder part leaves nothing to derive the other three folders from.
    EXPECT_EQ(data_folders("tolmar"), std::vector<std::string>{""});
    EXPECT_TRUE(std::filesystem::exists(executable_path()));
    // A file that is nowhere gives back its name unchanged, just like one found in the working
    // directory below, so the result alone does not tell whether the file exists.
    EXPECT_EQ(locate_data_file("nowhere.tlx"), "nowhere.tlx");
    put("work", "here.tlx");
    EXPECT_EQ(locate_data_file("here.tlx"), "here.tlx");
}

}  // namespace
}  // namespace tolmar::shell

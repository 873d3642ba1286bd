// The help files that the build makes: every topic word of the program is
// in the index, and each position is the start of the line after the
// topic's "@" line, so the index can never point into the wrong text.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/files.h"
#include "shell/help_files.h"

namespace tolmar::shell {
namespace {

const std::string kHelpDir = TOLMAR_HELP_DIR;

TEST(BuiltHelpFiles, EveryTopicStartsAfterItsHeaderLine) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::file_read_binary(kHelpDir + "/tolmar.hlp", bytes));
    const std::string hlp(bytes.begin(), bytes.end());
    ASSERT_EQ(open_help_files(kHelpDir + "/tolmar.hlp", kHelpDir + "/tolmar.ndx"), 0);

    for (const char* word : {"MAIN MENU", "INITPORT", "UPLOAD", "DOWNLOAD", "HARDWARE", "TERMINAL",
                             "SYNTAX", "DELETE", "EDITOR"}) {
        SCOPED_TRACE(word);
        std::string topic = word;
        ASSERT_EQ(find_help_topic(topic), 1);
        const long position = help_text_file().tell();
        const std::string header = "@" + topic + "\r\n";
        ASSERT_GE(position, long(header.size()));
        EXPECT_EQ(hlp.substr(position - header.size(), header.size()), header);
        const long line_start = position - long(header.size());
        EXPECT_TRUE(line_start == 0 || hlp[line_start - 1] == '\n');

        std::string line;
        ASSERT_TRUE(help_text_file().read_line(line));
        EXPECT_FALSE(line.empty() || line[0] == '@') << "topic without text";
    }
    close_help_files();
}

TEST(BuiltHelpFiles, HeaderCountsTheTopicLines) {
    std::string hlp, ndx;
    ASSERT_TRUE(platform::file_read_text(kHelpDir + "/tolmar.hlp", hlp));
    ASSERT_TRUE(platform::file_read_text(kHelpDir + "/tolmar.ndx", ndx));
    const std::string header("TOLMAR HELP INDEX\0 ", 19);
    ASSERT_EQ(ndx.compare(0, header.size(), header), 0);
    const long count = std::stol(ndx.substr(header.size()));

    // Topic lines are the "@" lines but the closing one at the end.
    long topic_lines = -1;
    std::istringstream lines(hlp);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '@') ++topic_lines;
    EXPECT_EQ(count, topic_lines);
}

}  // namespace
}  // namespace tolmar::shell

// Text and binary files on disk, the directory search and the text reader,
// on real files in a temporary directory.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/scratch_folder.h"

namespace tolmar::platform {
namespace {

class FilesTest : public ::testing::Test {
  protected:
    testing::ScratchFolder folder_{testing::ScratchFolder::kEmpty};

    std::string path(const std::string& name) const { return folder_.file(name); }
    void write_bytes(const std::string& name, std::string_view bytes) const {
        ASSERT_TRUE(file_write_binary(path(name), bytes.data(), bytes.size()));
    }
    std::string bytes_of(const std::string& name) const {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(file_read_binary(path(name), bytes));
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(FilesTest, TextModeReading) {
    struct Case {
        const char* what;
        std::string disk;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"CR LF", "one\r\ntwo\r\n", "one\ntwo\n", {"one", "two"}},
        {"lone CR stays", "a\rb\r\n", "a\rb\n", {"a\rb"}},
        {"CR before CR LF", "a\r\r\n", "a\r\n", {"a\r"}},
        {"CR at the end", "a\r", "a\r", {"a\r"}},
        {"Ctrl-Z ends the file",
         "ab\r\nc\x1A"
         "d\r\n",
         "ab\nc",
         {"ab", "c"}},
        {"Ctrl-Z after CR", "x\r\x1Ay", "x\r", {"x\r"}},
        {"last line without end", "one\r\nlast", "one\nlast", {"one", "last"}},
        {"bare LF", "a\nb", "a\nb", {"a", "b"}},
        {"empty lines", "\r\n\r\n", "\n\n", {"", ""}},
        {"empty file", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes("t.txt", c.disk);
        std::string text;
        ASSERT_TRUE(file_read_text(path("t.txt"), text));
        EXPECT_EQ(text, c.text);

        TextReader reader;
        ASSERT_TRUE(reader.open(path("t.txt")));
        std::vector<std::string> lines;
        for (std::string line; reader.read_line(line);)
            lines.push_back(line);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(reader.get(), EOF);
    }
}

TEST_F(FilesTest, TextWriteEndsLinesWithCrLf) {
    ASSERT_TRUE(file_write_text(path("w.txt"), "first\nsecond\n\nend"));
    EXPECT_EQ(bytes_of("w.txt"), "first\r\nsecond\r\n\r\nend");
    EXPECT_EQ(file_size(path("w.txt")), 20);
    std::string text;
    ASSERT_TRUE(file_read_text(path("w.txt"), text));
    EXPECT_EQ(text, "first\nsecond\n\nend");
}

TEST_F(FilesTest, BinaryKeepsEveryByte) {
    const std::string bytes("\r\n\x1A\0\xFF\n", 6);
    write_bytes("b.bin", bytes);
    EXPECT_EQ(bytes_of("b.bin"), bytes);
    EXPECT_EQ(file_size(path("b.bin")), 6);
}

TEST_F(FilesTest, ExistsAndDelete) {
    write_bytes("f.txt", "x");
    EXPECT_TRUE(file_exists(path("f.txt")));
    EXPECT_TRUE(file_delete(path("f.txt")));
    EXPECT_FALSE(file_exists(path("f.txt")));
    EXPECT_FALSE(file_delete(path("f.txt")));
    EXPECT_EQ(file_size(path("f.txt")), -1);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(file_read_binary(path("f.txt"), bytes));
    std::string text;
    EXPECT_FALSE(file_read_text(path("f.txt"), text));
    EXPECT_FALSE(file_write_text(path("no/such/dir.txt"), "x"));

    // A directory is no file to open.
    ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
    EXPECT_FALSE(file_exists(path("sub")));
    EXPECT_EQ(file_size(path("sub")), -1);
    TextReader reader;
    EXPECT_FALSE(reader.open(path("sub")));
    EXPECT_FALSE(reader.is_open());
}

TEST_F(FilesTest, DirectoryListsNormalFilesInNameOrder) {
    for (const char* name : {"b.txt", "PROG.BAS", "a.txt", ".hidden", "Z"})
        write_bytes(name, "x");
    ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
    write_bytes("sub/inner.txt", "x");
    ASSERT_EQ(symlink("a.txt", path("link.txt").c_str()), 0);
    ASSERT_EQ(symlink("sub", path("linkdir").c_str()), 0);
    ASSERT_EQ(symlink("missing", path("dangling").c_str()), 0);

    const std::vector<std::string> expected{"PROG.BAS", "Z", "a.txt", "b.txt", "link.txt"};
    EXPECT_EQ(directory_normal_files(folder_.path()), expected);
    EXPECT_TRUE(directory_normal_files(path("missing")).empty());
}

TEST_F(FilesTest, ReaderReturnsToARememberedLine) {
    write_bytes("r.txt", "one\r\ntwo\r\nthree\r\n");
    TextReader reader;
    EXPECT_EQ(reader.tell(), -1);
    ASSERT_TRUE(reader.open(path("r.txt")));
    std::string line;
    ASSERT_TRUE(reader.read_line(line));
    const long second = reader.tell();
    EXPECT_EQ(second, 5);  // bytes on disk, CR LF counted as two
    ASSERT_TRUE(reader.read_line(line));
    ASSERT_TRUE(reader.read_line(line));
    EXPECT_EQ(line, "three");
    EXPECT_FALSE(reader.read_line(line));

    ASSERT_TRUE(reader.seek(second));
    ASSERT_TRUE(reader.read_line(line));
    EXPECT_EQ(line, "two");
    EXPECT_FALSE(reader.seek(-1));
    EXPECT_TRUE(reader.close());
    EXPECT_FALSE(reader.seek(0));
}

TEST_F(FilesTest, ReaderStaysAtCtrlZUntilSought) {
    write_bytes("z.txt",
                "a\x1A"
                "b");
    TextReader reader;
    ASSERT_TRUE(reader.open(path("z.txt")));
    EXPECT_EQ(reader.get(), 'a');
    EXPECT_EQ(reader.get(), EOF);
    EXPECT_EQ(reader.get(), EOF);
    ASSERT_TRUE(reader.seek(2));
    EXPECT_EQ(reader.get(), 'b');
}

}  // namespace
}  // namespace tolmar::platform

// Text and binary files on disk, the directory search and the text reader,
// on real files in a temporary directory.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "support/child_process.h"
#include "support/scratch_folder.h"
#include "support/serial_peer.h"
#include "support/small_disk.h"

namespace tolmar::platform {
namespace {

// Writes files in a temporary folder, reads them back and compares both the bytes on disk and the
// text the program sees. Text mode turns CR LF into a line feed on reading and back on writing,
// while binary mode changes nothing. The later tests send the same bytes through three ways of
// writing, which must agree on failure, devices and permissions. An AtomicFile goes from open
// through write to commit, and the old file stays in place until the commit succeeds. The
// full-disk tests use a small mounted disk and are skipped where it cannot be mounted.
class FilesTest : public ::testing::Test {
  protected:
    testing::ScratchFolder folder_{testing::ScratchFolder::kEmpty};

    std::string path(const std::string& name) const { return folder_.file(name); }
    void write_bytes(const std::string& name, std::string_view bytes) const {
        // A failed ASSERT leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(file_write_binary(path(name), bytes.data(), bytes.size()));
    }
    std::string bytes_of(const std::string& name) const {
        std::vector<uint8_t> bytes;
        // EXPECT is used because ASSERT needs a function that returns void.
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
    // A CR is dropped only directly before a line feed, so "a\r\r\n" keeps its first CR. Ctrl-Z
    // ends the text and is not part of it. The literal is split after \x1A because the 'd' that
    // follows would otherwise be read as another hex digit.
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
        // read_line() returns true for a last line without an end and for empty lines, and false
        // only when nothing is left. "\r\n\r\n" therefore gives two empty lines and an empty file
        // gives none.
        for (std::string line; reader.read_line(line);)
            lines.push_back(line);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(reader.get(), EOF);
    }
}

TEST_F(FilesTest, TextWriteEndsLinesWithCrLf) {
    ASSERT_TRUE(file_write_text(path("w.txt"), "first\nsecond\n\nend"));
    EXPECT_EQ(bytes_of("w.txt"), "first\r\nsecond\r\n\r\nend");
    // Each of the three line ends takes two bytes: 5 + 2 + 6 + 2 + 2 + 3 = 20.
    EXPECT_EQ(file_size(path("w.txt")), 20);
    std::string text;
    ASSERT_TRUE(file_read_text(path("w.txt"), text));
    EXPECT_EQ(text, "first\nsecond\n\nend");
}

TEST_F(FilesTest, BinaryKeepsEveryByte) {
    // The length is given because the NUL inside would otherwise end the string after three bytes.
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
    // Deleting a file that is already gone is reported as a failure.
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
    // On Linux a plain open for reading succeeds on a directory, so the reader has to refuse it
    // explicitly.
    EXPECT_FALSE(reader.open(path("sub")));
    EXPECT_FALSE(reader.is_open());
}

TEST_F(FilesTest, DirectoryListsNormalFilesInNameOrder) {
    for (const char* name : {"b.txt", "PROG.BAS", "a.txt", ".hidden", "Z"})
        write_bytes(name, "x");
    ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
    write_bytes("sub/inner.txt", "x");
    // Link targets are relative to the folder that holds the link, so "a.txt" means the file
    // beside it.
    ASSERT_EQ(symlink("a.txt", path("link.txt").c_str()), 0);
    ASSERT_EQ(symlink("sub", path("linkdir").c_str()), 0);
    ASSERT_EQ(symlink("missing", path("dangling").c_str()), 0);

    // The order is by byte value, so capitals come before small letters. A link to a file counts
    // as a file; dot names, directories, links to directories and dangling links are left out.
    const std::vector<std::string> expected{"PROG.BAS", "Z", "a.txt", "b.txt", "link.txt"};
    EXPECT_EQ(directory_normal_files(folder_.path()), expected);
    // A missing folder gives an empty list, the same as a folder without files.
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
    // Reads past the last line on purpose: the seek below has to work from the end-of-file state
    // too.
    EXPECT_FALSE(reader.read_line(line));

    ASSERT_TRUE(reader.seek(second));
    ASSERT_TRUE(reader.read_line(line));
    EXPECT_EQ(line, "two");
    // A refused position is reported by the return value, and so is a seek after close().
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
    // Ctrl-Z is at offset 1. A seek clears the end it set, so the byte behind it can still be
    // read.
    ASSERT_TRUE(reader.seek(2));
    EXPECT_EQ(reader.get(), 'b');
}

// The ways a file is written over: whole in binary, whole in text, and bit
// by bit through an AtomicFile. Each says why it failed in *reason.
struct Writer {
    const char* name;
    std::function<bool(const std::string& path, const std::string& bytes, std::string* reason)>
        write_with_reason;
    bool write(const std::string& path, const std::string& bytes) const {
        return write_with_reason(path, bytes, nullptr);
    }
    // "written", or why the write failed.
    std::string outcome(const std::string& path, const std::string& bytes) const {
        std::string reason;
        return write_with_reason(path, bytes, &reason) ? "written" : reason;
    }
};
const Writer kWriters[] = {
    {"binary",
     [](const std::string& path, const std::string& bytes, std::string* reason) {
         return file_write_binary(path, bytes.data(), bytes.size(), reason);
     }},
    {"text", [](const std::string& path, const std::string& bytes,
                std::string* reason) { return file_write_text(path, bytes, reason); }},
    {"streamed",
     [](const std::string& path, const std::string& bytes, std::string* reason) {
         AtomicFile file;
         bool ok = file.open(path);
         for (size_t at = 0; ok && at < bytes.size(); at += 1000)
             ok = file.write(std::string_view(bytes).substr(at, 1000));
         ok = ok && file.commit();
         if (!ok && reason) *reason = file.reason();
         return ok;
     }},
};

// Does the work of bytes_of() for full paths, so tests without the fixture can use it.
std::string file_bytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(file_read_binary(path, bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
}

mode_t mode_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    // Keeps the permission and special bits and drops the file type, so the result compares
    // directly with a value such as 0604.
    return st.st_mode & 07777;
}

// A disk too full for the new file: the write fails, the old file keeps
// every byte and no temporary is left beside it.
TEST(FilesOnAFullDisk, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    testing::SmallDisk disk(256);
    if (!disk.mounted()) GTEST_SKIP() << testing::SmallDisk::skip_reason();
    const std::string old_bytes(8461, 'o');
    const std::string new_bytes(135168, 'n');
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        // The filler of the previous writer must go, or the old file could not be written again.
        // In the first round there is none, and remove() just returns false.
        std::filesystem::remove(disk.file("filler"));
        ASSERT_TRUE(writer.write(disk.file("P.DLD"), old_bytes));
        disk.fill_leaving(120);
        EXPECT_FALSE(writer.write(disk.file("P.DLD"), new_bytes));
        EXPECT_EQ(file_size(disk.file("P.DLD")), long(old_bytes.size()));
        // Compared inside EXPECT_TRUE, so a failure does not print thousands of bytes.
        EXPECT_TRUE(file_bytes(disk.file("P.DLD")) == old_bytes);
        EXPECT_EQ(disk.listing(), "P.DLD filler ");
    }
}

// A disk with no room for even the temporary's first block.
TEST(FilesOnAFullDisk, NoRoomForTheTemporaryLeavesTheOldFile) {
    testing::SmallDisk disk(256);
    if (!disk.mounted()) GTEST_SKIP() << testing::SmallDisk::skip_reason();
    ASSERT_TRUE(file_write_binary(disk.file("hard.cfg"), "old", 3));
    disk.fill_leaving(0);
    EXPECT_FALSE(file_write_binary(disk.file("hard.cfg"), "new!", 4));
    EXPECT_EQ(file_bytes(disk.file("hard.cfg")), "old");
    EXPECT_EQ(disk.listing(), "filler hard.cfg ");
}

// What is there under a name but is no regular file, also through a
// symbolic link: it is neither read nor written to nor replaced, and the
// reason says what it is. A FIFO without a writer is refused at once
// rather than waited on; the device is a pseudo-terminal of the test's own.
TEST_F(FilesTest, WhatIsNoRegularFileIsRefusedAndLeftAsItWas) {
    testing::SerialPeer peer;
    std::filesystem::create_directory(path("folder"));
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink(path("folder").c_str(), path("to-folder").c_str()), 0);
    ASSERT_EQ(symlink(peer.device_path().c_str(), path("to-device").c_str()), 0);
    const struct {
        std::string name;
        const char* reason;
        std::filesystem::file_type type;
    } cases[] = {
        {path("folder"), "Is a directory", std::filesystem::file_type::directory},
        {path("to-folder"), "Is a directory", std::filesystem::file_type::symlink},
        {path("fifo"), "Is a FIFO, not a regular file", std::filesystem::file_type::fifo},
        {peer.device_path(), "Is a device, not a regular file",
         std::filesystem::file_type::character},
        {path("to-device"), "Is a device, not a regular file", std::filesystem::file_type::symlink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        EXPECT_EQ(open_for_reading(c.name, &reason), -1);
        EXPECT_EQ(reason, c.reason);
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(file_read_binary(c.name, bytes, &reason));
        EXPECT_EQ(reason, c.reason);
        TextReader reader;
        EXPECT_FALSE(reader.open(c.name));
        EXPECT_EQ(reader.reason(), c.reason);
        EXPECT_FALSE(file_exists(c.name));
        for (const Writer& writer : kWriters)
            EXPECT_EQ(writer.outcome(c.name, "new"), c.reason) << writer.name;
        EXPECT_EQ(std::filesystem::symlink_status(c.name).type(), c.type);
    }
    EXPECT_EQ(peer.receive(1, 50), "");
    EXPECT_TRUE(std::filesystem::is_empty(path("folder")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                            std::filesystem::directory_iterator()),
              4);  // no temporary left beside them
}

// A name that has become a FIFO or a folder while the new file was being
// written is still left alone: it is looked at again before the rename.
TEST_F(FilesTest, ANameThatChangedWhileTheFileWasWrittenIsLeftAlone) {
    const struct {
        const char* name;
        std::function<int(const std::string&)> make;
        const char* reason;
    } cases[] = {
        {"fifo", [](const std::string& name) { return mkfifo(name.c_str(), 0644); },
         "Is a FIFO, not a regular file"},
        {"folder", [](const std::string& name) { return mkdir(name.c_str(), 0755); },
         "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(c.name, "old");
        AtomicFile file;
        ASSERT_TRUE(file.open(path(c.name)));
        ASSERT_TRUE(file.write("new"));
        ASSERT_TRUE(file_delete(path(c.name)));
        ASSERT_EQ(c.make(path(c.name)), 0);
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.reason(), c.reason);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(path("fifo")));
    EXPECT_TRUE(std::filesystem::is_empty(path("folder")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                            std::filesystem::directory_iterator()),
              2);
}

// A file that is missing or that the user may not read gives the system's
// reason. The reads run as a user other than the file's owner (the
// administrator reads every file, so a test run as root reads as nobody).
TEST_F(FilesTest, AFileThatCannotBeReadGivesTheSystemsReason) {
    write_bytes("locked", "secret");
    ASSERT_EQ(chmod(path("locked").c_str(), 0), 0);
    ASSERT_EQ(chmod(folder_.path().c_str(), 0755), 0);
    const std::optional<std::string> reasons = testing::in_child([&] {
        if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) return std::string("root");
        std::string seen;
        for (const char* name : {"missing", "missing/folder/file", "locked"}) {
            std::string reason;
            std::vector<uint8_t> bytes;
            TextReader reader;
            seen += std::string(name) + ": " +
                    (file_read_binary(path(name), bytes, &reason) ? "read" : reason) + " / " +
                    (reader.open(path(name)) ? "read" : reader.reason()) + "\n";
        }
        return seen;
    });
    EXPECT_EQ(reasons,
              "missing: No such file or directory / No such file or directory\n"
              "missing/folder/file: No such file or directory / No such file or directory\n"
              "locked: Permission denied / Permission denied\n");
}

// A write that finds no room (a file size limit in a child stands in for
// the full disk) fails with the system's reason; the old file keeps its
// bytes and its permissions, and no temporary is left.
TEST_F(FilesTest, AWriteWithoutRoomKeepsTheOldFileAndItsPermissions) {
    const std::string old_bytes(5000, 'o');
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        write_bytes("P.DLD", old_bytes);
        ASSERT_EQ(chmod(path("P.DLD").c_str(), 0640), 0);
        const std::optional<std::string> outcome = testing::in_child(
            [&] { return writer.outcome(path("P.DLD"), std::string(200000, 'n')); }, 4096);
        EXPECT_EQ(outcome, "File too large");
        EXPECT_TRUE(bytes_of("P.DLD") == old_bytes);
        EXPECT_EQ(mode_of(path("P.DLD")), mode_t(0640));
        EXPECT_EQ(directory_normal_files(folder_.path()), std::vector<std::string>{"P.DLD"});
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST_F(FilesTest, AReplacedFileKeepsItsPermissionsAndANewOneFollowsTheUmask) {
    // The umask belongs to the whole process, so the old one is kept and put back at the end.
    const mode_t previous_mask = umask(027);
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        write_bytes("kept", "old");
        // 0604 is a mode this umask would not give a new file, so finding it afterwards shows that
        // it was carried over.
        ASSERT_EQ(chmod(path("kept").c_str(), 0604), 0);
        ASSERT_TRUE(writer.write(path("kept"), "new"));
        EXPECT_EQ(mode_of(path("kept")), mode_t(0604));
        EXPECT_EQ(bytes_of("kept").size(), 3u);

        ASSERT_TRUE(writer.write(path("fresh"), "new"));
        // A new file gets 0666 without the bits of 027, which is 0640.
        EXPECT_EQ(mode_of(path("fresh")), mode_t(0640));
        // The next writer must find no file here, or it would replace one instead of creating it.
        ASSERT_TRUE(file_delete(path("fresh")));
    }
    umask(previous_mask);
}

// Through a symbolic link the file it names is replaced; the link stays.
TEST_F(FilesTest, AFileReachedThroughALinkIsReplacedAndTheLinkKept) {
    write_bytes("real.cfg", "old");
    ASSERT_EQ(symlink("real.cfg", path("port.cfg").c_str()), 0);
    ASSERT_TRUE(file_write_binary(path("port.cfg"), "new", 3));
    // A rename onto the link's own name would have replaced the link with a regular file and left
    // real.cfg old.
    EXPECT_TRUE(std::filesystem::is_symlink(path("port.cfg")));
    EXPECT_EQ(bytes_of("real.cfg"), "new");
}

// Until the commit the old file is there whole and the new bytes sit in a
// dot-named temporary beside it, which the directory search never lists.
TEST_F(FilesTest, TheTemporaryIsAHiddenNameBesideTheFileUntilTheCommit) {
    write_bytes("P.DLD", "old");
    AtomicFile file;
    ASSERT_TRUE(file.open(path("P.DLD")));
    ASSERT_TRUE(file.write("new bytes"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 2u);
    // Directory iteration has no fixed order, so the temporary is whichever name is not the
    // file's.
    const std::string temporary = names[0] == "P.DLD" ? names[1] : names[0];
    // Only the start of the name is checked: a dot, the file's name and another dot. What follows
    // is left open.
    EXPECT_EQ(temporary.substr(0, 7), ".P.DLD.");
    EXPECT_EQ(directory_normal_files(folder_.path()), std::vector<std::string>{"P.DLD"});
    EXPECT_EQ(bytes_of("P.DLD"), "old");

    ASSERT_TRUE(file.commit());
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(bytes_of("P.DLD"), "new bytes");
    EXPECT_FALSE(std::filesystem::exists(path(temporary)));
    // The commit closes the file, so further writes and a second commit fail until it is opened
    // again.
    EXPECT_FALSE(file.write("more"));
    EXPECT_FALSE(file.commit());
}

TEST_F(FilesTest, AnAbandonedFileLeavesTheOldOneAndNoTemporary) {
    write_bytes("P.BIN", "old");
    for (const bool by_destructor : {false, true}) {
        SCOPED_TRACE(by_destructor ? "destructor" : "abandon");
        {
            // The inner block ends the object's life before the checks, so with by_destructor set
            // the destructor alone has to clean up.
            AtomicFile file;
            ASSERT_TRUE(file.open(path("P.BIN")));
            ASSERT_TRUE(file.write(std::string(100000, 'n')));
            if (!by_destructor) file.abandon();
        }
        EXPECT_EQ(bytes_of("P.BIN"), "old");
        // One entry means that only P.BIN is left in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
    AtomicFile file;
    EXPECT_FALSE(file.open(path("no/such/folder/P.BIN")));
    // After a failed open, a write returns false and has nowhere to go.
    EXPECT_FALSE(file.write("x"));
}

// The registry the signal handlers empty: an open temporary is removed,
// the file it would have replaced stays.
TEST_F(FilesTest, OpenTemporariesAreRemovedOnRequest) {
    write_bytes("hard.cfg", "old");
    AtomicFile first, second;
    ASSERT_TRUE(first.open(path("hard.cfg")));
    // This file does not exist yet, so its temporary is the only trace of it.
    ASSERT_TRUE(second.open(path("port.cfg")));
    remove_open_temporaries();
    // Both temporaries are gone and port.cfg was never created, which leaves hard.cfg as the one
    // entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                            std::filesystem::directory_iterator()),
              1);
    // With its temporary removed, the commit has nothing to put in place and must report failure.
    EXPECT_FALSE(first.commit());
    EXPECT_EQ(bytes_of("hard.cfg"), "old");
}

}  // namespace
}  // namespace tolmar::platform

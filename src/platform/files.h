// Files as the DOS services gave them: text mode (CR LF reads as LF, a
// Ctrl-Z byte ends the file; LF is written as CR LF), binary mode, size,
// exists, delete, and the search for normal files of a directory.
// Every function returns false (or -1) on failure and leaves no file open;
// where it takes a reason, it says there why, for the messages of the
// command-line tools.
//
// Only regular files are read or written. A file is opened for reading
// without waiting, so a FIFO without a writer or a device never stops the
// program; a directory, a device or a FIFO is refused, also through a
// symbolic link. Files are never written over in place: the new bytes go to
// a temporary beside the file, which is renamed over it once it is
// complete, so a full disk or a stop half-way leaves the old file byte for
// byte.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tolmar::platform {

// Why a name that is there but is no regular file is neither read nor
// replaced: "Is a directory", "Is a device, not a regular file", "Is a
// FIFO, not a regular file" or "Is a socket, not a regular file".
std::string not_regular_reason(mode_t mode);

// Opens a regular file for reading without waiting on it: the name is
// opened non-blocking and refused at once unless it is a regular file.
// Returns the descriptor (close-on-exec, blocking again), or -1 with why in
// *reason when given: the system's text ("No such file or directory",
// "Permission denied") or not_regular_reason's.
int open_for_reading(const std::string& path, std::string* reason = nullptr);

bool file_read_binary(const std::string& path, std::vector<uint8_t>& out,
                      std::string* reason = nullptr);
bool file_read_text(const std::string& path, std::string& out);
// Replace the file whole through an AtomicFile (the text form writes LF
// as CR LF). False, with why in *reason when given, when any step failed;
// the old file, if any, is then as it was and no temporary is left.
bool file_write_binary(const std::string& path, const void* data, size_t size,
                       std::string* reason = nullptr);
bool file_write_text(const std::string& path, std::string_view text, std::string* reason = nullptr);
long file_size(const std::string& path);  // -1 when it cannot be read
// A regular file that can be opened for reading (open_for_reading); false,
// with why in *reason when given, otherwise.
bool file_exists(const std::string& path, std::string* reason = nullptr);
bool file_delete(const std::string& path);

// Regular files of the directory (no directories, no hidden dot files), in
// name order, so listings do not depend on the directory's own order.
std::vector<std::string> directory_normal_files(const std::string& dir = ".");

// A file being replaced, for writers that produce their output bit by bit.
// open() creates the temporary "." NAME "." and six random characters in the
// file's own folder (a dot name, which directory_normal_files never lists);
// write() collects the bytes (writing them out 64 KiB at a time, or a larger
// piece at once); commit() writes out the rest, flushes the
// temporary to disk and renames it over the file. The replaced file's
// permissions are kept; a new file gets 0666 less the umask. A path that
// names a symbolic link replaces the file it points to. A path that is no
// regular file (a directory, a device such as a terminal, a FIFO), or a
// link to one, is refused and left as it is, at open() and again just
// before the rename; nothing is ever written to it.
// Until commit() the file itself is untouched; abandon(), the destructor
// and every failure remove the temporary. While it exists the temporary
// is also listed for remove_open_temporaries(); the signals that end a
// program are held off while it is made and listed, so none finds it
// made but unlisted. After a failure reason() says why.
class AtomicFile {
  public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False when the path is no regular file or the temporary cannot be
    // created (folder missing or not writable, disk full); nothing is left
    // then. Abandons a file still open.
    // With synced false the new file is renamed into place without waiting
    // for the disk, for output that is made again whenever it is needed.
    bool open(const std::string& path, bool synced = true);
    bool is_open() const { return fd_ >= 0; }
    // False once any write failed or when not open; the file then can no
    // longer be committed and later writes do nothing.
    bool write(std::string_view bytes);
    // Puts what write has buffered into the temporary now, so that it is on
    // disk even if the program stops; false once any write failed.
    bool flush();
    // True when the new file is in place. False when a write, the flush,
    // the close or the rename failed: the old file stays, the temporary goes.
    // The object is closed either way.
    bool commit();
    // Removes the temporary; the file stays as it was. Safe when not open.
    void abandon();
    // Why the last open, write, flush or commit failed: the system's text
    // ("No space left on device", "File too large") or not_regular_reason's.
    const std::string& reason() const { return reason_; }

  private:
    bool fail_with(std::string reason);
    void close_and_remove();

    std::string target_;
    std::string temporary_;
    std::string buffer_;
    std::string reason_;
    int fd_ = -1;
    int registry_slot_ = -1;
    bool failed_ = false;
    bool synced_ = true;
};

// Removes every temporary of an AtomicFile that is open now. Uses only
// async-signal-safe calls, for the handlers of the signals that end the
// program; up to 8 temporaries at a time are known to it (a further one is
// still removed by its own object, just not from a signal handler).
void remove_open_temporaries();

// A file read in text mode that stays open, with byte positions that can be
// remembered and sought (positions count the bytes on disk).
class TextReader {
  public:
    TextReader() = default;
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // False, with why in reason(), when the path is no regular file that
    // can be read (open_for_reading).
    bool open(const std::string& path);
    // Reads the standard input instead, through a descriptor of its own, so
    // that closing the reader leaves the standard input open.
    bool open_standard_input();
    const std::string& reason() const { return reason_; }
    // False when closing the file failed; the reader is closed either way.
    bool close();
    bool is_open() const { return file_ != nullptr; }
    // Next character with CR LF as LF; EOF at the end or at a Ctrl-Z byte.
    int get();
    // Reads one line without its end; false at the end of the file.
    bool read_line(std::string& line);
    long tell() const;
    bool seek(long position);

  private:
    std::FILE* file_ = nullptr;
    bool ended_ = false;
    std::string reason_;
};

}  // namespace tolmar::platform

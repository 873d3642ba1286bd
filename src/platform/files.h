// Files as the DOS services gave them: text mode (CR LF reads as LF, a
// Ctrl-Z byte ends the file; LF is written as CR LF), binary mode, size,
// exists, delete, and the search for normal files of a directory.
// Every function returns false (or -1) on failure and leaves no file open.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tolmar::platform {

bool file_read_binary(const std::string& path, std::vector<uint8_t>& out);
bool file_write_binary(const std::string& path, const void* data, size_t size);
bool file_read_text(const std::string& path, std::string& out);
bool file_write_text(const std::string& path, std::string_view text);
long file_size(const std::string& path);  // -1 when it cannot be read
bool file_exists(const std::string& path);
bool file_delete(const std::string& path);

// Regular files of the directory (no directories, no hidden dot files), in
// name order, so listings do not depend on the directory's own order.
std::vector<std::string> directory_normal_files(const std::string& dir = ".");

// A file read in text mode that stays open, with byte positions that can be
// remembered and sought (positions count the bytes on disk).
class TextReader {
  public:
    TextReader() = default;
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    bool open(const std::string& path);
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
};

}  // namespace tolmar::platform

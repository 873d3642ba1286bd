// Whole-file reads and writes in binary and DOS text mode, file tests, the
// directory search for normal files, and the text reader that keeps a file
// open. The text-mode translation on reading lives in TextReader::get alone.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace tolmar::platform {
namespace {

constexpr int kCtrlZ = 0x1A;

bool is_regular(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Writes the bytes and closes the file; false when any step failed.
bool write_and_close(std::FILE* f, const void* data, size_t size) {
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

}  // namespace

bool file_read_binary(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        out.insert(out.end(), block, block + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool file_write_binary(const std::string& path, const void* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    return f && write_and_close(f, data, size);
}

bool file_read_text(const std::string& path, std::string& out) {
    out.clear();
    TextReader reader;
    if (!reader.open(path)) return false;
    for (int c; (c = reader.get()) != EOF;)
        out.push_back(char(c));
    return true;
}

bool file_write_text(const std::string& path, std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(c);
    }
    return file_write_binary(path, bytes.data(), bytes.size());
}

long file_size(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return long(st.st_size);
}

// A file exists for the program when it can be opened for reading, as DOS
// saw it: directories and unreadable files do not count.
bool file_exists(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct stat st {};
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

bool file_delete(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

std::vector<std::string> directory_normal_files(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (const dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        if (name[0] == '.') continue;
        if (is_regular(dir + "/" + name)) names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

TextReader::~TextReader() {
    close();
}

bool TextReader::open(const std::string& path) {
    close();
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) return false;
    // A directory opens for reading here but is no file to read.
    struct stat st {};
    if (fstat(fileno(file_), &st) == 0 && S_ISREG(st.st_mode)) return true;
    close();
    return false;
}

bool TextReader::close() {
    if (!file_) return true;
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    ended_ = false;
    return ok;
}

int TextReader::get() {
    if (!file_ || ended_) return EOF;
    const int c = std::getc(file_);
    if (c == kCtrlZ) {
        ended_ = true;
        return EOF;
    }
    if (c != '\r') return c;
    const int next = std::getc(file_);
    if (next == '\n') return '\n';
    if (next != EOF) std::ungetc(next, file_);
    return '\r';
}

bool TextReader::read_line(std::string& line) {
    line.clear();
    int c = get();
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = get())
        line.push_back(char(c));
    return true;
}

long TextReader::tell() const {
    return file_ ? std::ftell(file_) : -1;
}

bool TextReader::seek(long position) {
    if (!file_ || position < 0 || std::fseek(file_, position, SEEK_SET) != 0) return false;
    ended_ = false;
    return true;
}

}  // namespace tolmar::platform

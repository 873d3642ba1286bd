// Whole-file reads and writes in binary and DOS text mode, file tests, the
// directory search for normal files, the text reader that keeps a file
// open, and the replacement of a file through a temporary beside it with
// the registry of open temporaries that the signal handlers empty. The
// text-mode translation on reading lives in TextReader::get alone.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/ascii.h"

namespace tolmar::platform {
namespace {

bool is_regular(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Bytes collected before they are written out.
constexpr size_t kWriteBlock = 64 * 1024;
// Keeps the temporary's name within the 255 bytes a folder entry may have.
constexpr size_t kLongestKeptName = 200;

// The temporaries open now, for the signal handlers. A slot is claimed
// (kFilling) before its path is copied in and published (kListed) after,
// so a handler only ever reads a whole path.
enum SlotState : int { kFree, kFilling, kListed };
struct TemporarySlot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};
TemporarySlot g_temporaries[8];
static_assert(std::atomic<int>::is_always_lock_free);

// The slot now holding the path, or -1 when every slot is taken or the
// path is too long.
int list_temporary(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < int(std::size(g_temporaries)); ++i) {
        int expected = kFree;
        TemporarySlot& slot = g_temporaries[i];
        if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(kListed, std::memory_order_release);
        return i;
    }
    return -1;
}

void unlist_temporary(int slot) {
    if (slot >= 0) g_temporaries[slot].state.store(kFree, std::memory_order_release);
}

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Permissions for the file that replaces one with these (or a new file).
mode_t replacement_mode(const struct stat* old) {
    if (old != nullptr) return old->st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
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
    AtomicFile file;
    return file.open(path) && file.write({static_cast<const char*>(data), size}) && file.commit();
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

AtomicFile::~AtomicFile() {
    abandon();
}

bool AtomicFile::open(const std::string& path, bool synced) {
    abandon();
    failed_ = false;
    synced_ = synced;
    target_ = path;
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        // A device or pipe cannot be replaced: it takes the bytes itself.
        fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return fd_ >= 0;
    }
    if (exists) {
        // Through a symbolic link the file it points to is replaced, not the link.
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) target_ = resolved;
    }
    const size_t slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    const std::string name = target_.substr(slash == std::string::npos ? 0 : slash + 1);
    temporary_ = folder + "." + name.substr(0, kLongestKeptName) + ".XXXXXX";
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temporary_.clear();
        return false;
    }
    registry_slot_ = list_temporary(temporary_);
    if (::fchmod(fd_, replacement_mode(exists ? &old : nullptr)) != 0) {
        close_and_remove();
        return false;
    }
    return true;
}

bool AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    if (buffer_.size() + bytes.size() < kWriteBlock) {
        buffer_.append(bytes);
        return true;
    }
    // A full block goes out now; a large piece goes out as it is, uncopied.
    if (!flush() || !write_all(fd_, bytes.data(), bytes.size())) failed_ = true;
    return !failed_;
}

bool AtomicFile::flush() {
    if (fd_ < 0 || failed_) return false;
    if (!write_all(fd_, buffer_.data(), buffer_.size())) failed_ = true;
    buffer_.clear();
    return !failed_;
}

bool AtomicFile::commit() {
    if (fd_ < 0) return false;
    bool ok = !failed_ && flush();
    buffer_.clear();
    if (temporary_.empty()) {
        ok = ::close(fd_) == 0 && ok;
        fd_ = -1;
        return ok;
    }
    ok = ok && (!synced_ || ::fsync(fd_) == 0);
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    ok = ok && ::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) ::unlink(temporary_.c_str());
    // Only now: a signal before the rename must still find the temporary.
    unlist_temporary(registry_slot_);
    registry_slot_ = -1;
    temporary_.clear();
    return ok;
}

void AtomicFile::abandon() {
    if (fd_ >= 0) close_and_remove();
}

void AtomicFile::close_and_remove() {
    ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    unlist_temporary(registry_slot_);
    registry_slot_ = -1;
    temporary_.clear();
}

void remove_open_temporaries() {
    for (TemporarySlot& slot : g_temporaries)
        if (slot.state.load(std::memory_order_acquire) == kListed) ::unlink(slot.path);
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
    if (c == ascii::kEndOfFile) {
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

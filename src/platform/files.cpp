// Whole-file reads and writes in binary and DOS text mode, file tests, the
// directory search for normal files, the text reader that keeps a file
// open, and the replacement of a file through a temporary beside it with
// the registry of open temporaries that the signal handlers empty. The
// text-mode translation on reading lives in TextReader::get alone.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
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

// Holds off the signals that end a program, whose handlers remove the
// listed temporaries, for the life of the object.
class StopSignalsHeld {
  public:
    StopSignalsHeld() {
        sigset_t stops;
        sigemptyset(&stops);
        for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            sigaddset(&stops, signal_number);
        pthread_sigmask(SIG_BLOCK, &stops, &previous_);
    }
    ~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

std::string system_reason() {
    return std::strerror(errno);
}

void set_reason(std::string* reason, std::string text) {
    if (reason != nullptr) *reason = std::move(text);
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

std::string not_regular_reason(mode_t mode) {
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device, not a regular file";
    if (S_ISFIFO(mode)) return "Is a FIFO, not a regular file";
    if (S_ISSOCK(mode)) return "Is a socket, not a regular file";
    return "Not a regular file";
}

int open_for_reading(const std::string& path, std::string* reason) {
    // Non-blocking, so that opening a FIFO without a writer returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        set_reason(reason, system_reason());
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        set_reason(reason, system_reason());
    } else if (!S_ISREG(st.st_mode)) {
        set_reason(reason, not_regular_reason(st.st_mode));
    } else {
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) return fd;
        set_reason(reason, system_reason());
    }
    ::close(fd);
    return -1;
}

bool file_read_binary(const std::string& path, std::vector<uint8_t>& out, std::string* reason) {
    out.clear();
    const int fd = open_for_reading(path, reason);
    if (fd < 0) return false;
    uint8_t block[4096];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) set_reason(reason, system_reason());
            ::close(fd);
            return n == 0;
        }
        out.insert(out.end(), block, block + n);
    }
}

bool file_write_binary(const std::string& path, const void* data, size_t size,
                       std::string* reason) {
    AtomicFile file;
    if (file.open(path) && file.write({static_cast<const char*>(data), size}) && file.commit())
        return true;
    set_reason(reason, file.reason());
    return false;
}

bool file_read_text(const std::string& path, std::string& out) {
    out.clear();
    TextReader reader;
    if (!reader.open(path)) return false;
    for (int c; (c = reader.get()) != EOF;)
        out.push_back(char(c));
    return true;
}

bool file_write_text(const std::string& path, std::string_view text, std::string* reason) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(c);
    }
    return file_write_binary(path, bytes.data(), bytes.size(), reason);
}

long file_size(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return long(st.st_size);
}

// A file exists for the program when it can be opened for reading, as DOS
// saw it: directories and unreadable files do not count.
bool file_exists(const std::string& path, std::string* reason) {
    const int fd = open_for_reading(path, reason);
    if (fd < 0) return false;
    ::close(fd);
    return true;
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
    reason_.clear();
    synced_ = synced;
    target_ = path;
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    // A directory, a device or a FIFO is never replaced, nor written to.
    if (exists && !S_ISREG(old.st_mode)) return fail_with(not_regular_reason(old.st_mode));
    if (exists) {
        // Through a symbolic link the file it points to is replaced, not the link.
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) target_ = resolved;
    }
    const size_t slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    const std::string name = target_.substr(slash == std::string::npos ? 0 : slash + 1);
    temporary_ = folder + "." + name.substr(0, kLongestKeptName) + ".XXXXXX";
    {
        const StopSignalsHeld held;
        fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
        if (fd_ < 0) {
            temporary_.clear();
            return fail_with(system_reason());
        }
        registry_slot_ = list_temporary(temporary_);
    }
    if (::fchmod(fd_, replacement_mode(exists ? &old : nullptr)) != 0) {
        reason_ = system_reason();
        close_and_remove();
        return false;
    }
    return true;
}

bool AtomicFile::fail_with(std::string reason) {
    reason_ = std::move(reason);
    return false;
}

bool AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    if (buffer_.size() + bytes.size() < kWriteBlock) {
        buffer_.append(bytes);
        return true;
    }
    // A full block goes out now; a large piece goes out as it is, uncopied.
    if (flush() && !write_all(fd_, bytes.data(), bytes.size())) {
        failed_ = true;
        reason_ = system_reason();
    }
    return !failed_;
}

bool AtomicFile::flush() {
    if (fd_ < 0 || failed_) return false;
    if (!write_all(fd_, buffer_.data(), buffer_.size())) {
        failed_ = true;
        reason_ = system_reason();
    }
    buffer_.clear();
    return !failed_;
}

bool AtomicFile::commit() {
    if (fd_ < 0) return false;
    bool ok = !failed_ && flush();
    buffer_.clear();
    if (ok && synced_ && ::fsync(fd_) != 0) ok = fail_with(system_reason());
    if (::close(fd_) != 0 && ok) ok = fail_with(system_reason());
    fd_ = -1;
    // The name may have become something else since open(): that is left alone.
    struct stat now {};
    if (ok && ::lstat(target_.c_str(), &now) == 0 && !S_ISREG(now.st_mode))
        ok = fail_with(not_regular_reason(now.st_mode));
    if (ok && ::rename(temporary_.c_str(), target_.c_str()) != 0) ok = fail_with(system_reason());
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
    ::unlink(temporary_.c_str());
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
    reason_.clear();
    const int fd = open_for_reading(path, &reason_);
    if (fd < 0) return false;
    file_ = ::fdopen(fd, "rb");
    if (file_) return true;
    reason_ = system_reason();
    ::close(fd);
    return false;
}

bool TextReader::open_standard_input() {
    close();
    reason_.clear();
    const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    file_ = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (file_) return true;
    reason_ = system_reason();
    if (fd >= 0) ::close(fd);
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

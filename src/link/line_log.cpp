// The line log's runs and notes.
#include "link/line_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace tolmar::link {
namespace {

constexpr size_t kRunBytes = 16;

}  // namespace

// Each byte brings its own leading blank, so end_run puts none between the direction word and this
// text. The bytes 0x41 0x0D come out as " 41 0D |A.|".
std::string log_bytes(std::string_view bytes) {
    std::string hex, text;
    for (char c : bytes) {
        char digits[4];
        // The cast to unsigned char keeps a byte from 0x80 up from widening as a negative number,
        // which would not fit the blank, two digits and NUL of digits.
        std::snprintf(digits, sizeof digits, " %02X", unsigned(static_cast<unsigned char>(c)));
        hex += digits;
        text += c >= 0x20 && c < 0x7F ? c : '.';
    }
    return hex + " |" + text + "|";
}

// The open run goes out first, because end_run still writes through file_.
LineLog::~LineLog() {
    end_run();
    if (file_) std::fclose(file_);
}

bool LineLog::open(const std::string& path, std::string* reason) {
    // Not through a temporary, unlike the toolkit's other files: the log is
    // read while it grows. Only a regular file is emptied and written.
    struct stat st {};
    // A name that does not exist fails stat and goes on to be created below.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        *reason = platform::not_regular_reason(st.st_mode);
        return false;
    }
    // Non-blocking, for a name that became a FIFO meanwhile; no regular
    // file is the worse for it.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    // The descriptor is checked again, since the name may have changed after stat. Emptying waits
    // for this check, which is why the open flags carry no O_TRUNC. Once fdopen succeeds, the
    // stream owns the descriptor; on the failure paths it is closed here.
    if (fstat(fd, &st) != 0)
        *reason = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        *reason = platform::not_regular_reason(st.st_mode);
    else if (::ftruncate(fd, 0) != 0 || (file_ = ::fdopen(fd, "w")) == nullptr)
        *reason = std::strerror(errno);
    else
        return true;
    ::close(fd);
    return false;
}

void LineLog::received(std::string_view bytes, int64_t now_us) {
    add(false, bytes, now_us);
}

void LineLog::sent(std::string_view bytes, int64_t now_us) {
    add(true, bytes, now_us);
}

void LineLog::note(std::string_view word, std::string_view text, int64_t now_us) {
    if (!file_) return;
    end_run();
    write_time(now_us);
    std::fprintf(file_, " %.*s %.*s\n", int(word.size()), word.data(), int(text.size()),
                 text.data());
    std::fflush(file_);
}

void LineLog::add(bool sent, std::string_view bytes, int64_t now_us) {
    if (!file_) return;
    for (char byte : bytes) {
        // Tested before a byte is added, so a full run stays open until the next byte, a note or
        // end_run. 40 bytes in one call, with no run open, give two runs of 16 written and 8 left
        // open.
        if (!run_.empty() &&
            (sent != run_sent_ || now_us >= run_end_us() || run_.size() >= kRunBytes))
            end_run();
        if (run_.empty()) {
            run_sent_ = sent;
            run_start_us_ = now_us;
        }
        run_ += byte;
        last_us_ = now_us;
    }
}

void LineLog::write_time(int64_t now_us) {
    // Six padded digits keep the fraction's zeros: 1000005 is written as 1.000005.
    std::fprintf(file_, "%lld.%06lld", static_cast<long long>(now_us / 1000000),
                 static_cast<long long>(now_us % 1000000));
}

void LineLog::end_run() {
    if (!file_ || run_.empty()) return;
    // The line carries the time of the run's first byte, not that of its writing.
    write_time(run_start_us_);
    std::fprintf(file_, " %s%s\n", run_sent_ ? "sent" : "recv", log_bytes(run_).c_str());
    std::fflush(file_);
    run_.clear();
}

}  // namespace tolmar::link

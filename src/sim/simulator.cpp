// One poll loop: the controller's side of the line, a signal descriptor for
// the stop signals, and time-outs to the microsecond for the next byte to
// send, the controller's own deadline and the log's open run. Nothing spins.
#include "sim/simulator.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>

#include "link/line_log.h"
#include "sim/controller.h"
#include "sim/device_link.h"

namespace tolmar::sim {
namespace {

using link::LineLog;

constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
constexpr int kSlowestBaud = 50;
constexpr int kFastestBaud = 4000000;

struct Speed {
    speed_t speed;
    int baud;
};
constexpr Speed kSpeeds[] = {{B50, 50},        {B75, 75},       {B110, 110},     {B134, 134},
                             {B150, 150},      {B200, 200},     {B300, 300},     {B600, 600},
                             {B1200, 1200},    {B1800, 1800},   {B2400, 2400},   {B4800, 4800},
                             {B9600, 9600},    {B19200, 19200}, {B38400, 38400}, {B57600, 57600},
                             {B115200, 115200}};

int64_t now_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The rate the toolkit programmed on the device side; 9600 when unknown.
int device_baud(int device_fd) {
    termios t{};
    if (tcgetattr(device_fd, &t) == 0)
        for (const Speed& s : kSpeeds)
            if (s.speed == cfgetospeed(&t)) return s.baud;
    return 9600;
}

// Bytes waiting to be sent, with the time before which the next may not go.
class SendQueue {
  public:
    // Pieces to send after those waiting; on an idle line the first byte
    // may go at now (microseconds since start).
    void add(std::vector<Piece>& pieces, int64_t now) {
        if (pieces_.empty()) next_us_ = std::max(next_us_, now);
        for (Piece& piece : pieces)
            pieces_.push_back(std::move(piece));
    }
    // What a received 0x03 drops: every answer waiting, not the echoes.
    void drop_answers() {
        pieces_.erase(std::remove_if(pieces_.begin(), pieces_.end(),
                                     [](const Piece& piece) { return !piece.echo; }),
                      pieces_.end());
    }
    bool empty() const { return pieces_.empty(); }
    int64_t next_us() const { return next_us_; }

    // Sends what is due at now (microseconds since start): everything when
    // the interval is 0, else one byte each interval. Returns false when the
    // line had no room; on a line that fails, what waits is dropped.
    bool send_due(int fd, int64_t now, int64_t interval_us, LineLog& log) {
        // A late wake-up catches up by one byte at most: the next goes at once.
        next_us_ = std::max(next_us_, now - interval_us);
        while (!pieces_.empty() && next_us_ <= now) {
            Piece& piece = pieces_.front();
            if (piece.bytes.empty()) {
                // Counted from when the line went free, not from when the
                // loop woke, so that a late wake-up delays no later byte.
                next_us_ += int64_t(piece.quiet_ms_after) * 1000;
                pieces_.pop_front();
                continue;
            }
            const size_t count = interval_us == 0 ? piece.bytes.size() : 1;
            const ssize_t written = write(fd, piece.bytes.data(), count);
            if (written < 0 && errno == EAGAIN) return false;
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                // The line takes nothing more: what waits for it is dropped.
                pieces_.clear();
                return true;
            }
            log.sent(std::string_view(piece.bytes).substr(0, size_t(written)), now);
            piece.bytes.erase(0, size_t(written));
            next_us_ += interval_us * written;
        }
        return true;
    }

  private:
    std::deque<Piece> pieces_;
    int64_t next_us_ = 0;
};

int signal_descriptor() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGHUP);
    if (sigprocmask(SIG_BLOCK, &stops, nullptr) != 0) return -1;
    return signalfd(-1, &stops, SFD_CLOEXEC);
}

}  // namespace

std::optional<Pace> pace_of_text(std::string_view text) {
    if (text == "auto") return Pace{Pace::Mode::kAuto, 0};
    if (text == "none") return Pace{Pace::Mode::kNone, 0};
    int baud = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), baud);
    if (error != std::errc() || end != text.data() + text.size() || baud < kSlowestBaud ||
        baud > kFastestBaud)
        return std::nullopt;
    return Pace{Pace::Mode::kFixed, baud};
}

int run_simulator(const SimulatorOptions& options) {
    signal(SIGPIPE, SIG_IGN);
    // The kernel may let a timed wait run up to 50 us late by default, half
    // a byte's time at 115200 baud: paced bytes must leave when they are due.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    const int stops = signal_descriptor();
    DeviceLink line;
    std::string reason;
    if (stops < 0 || !line.open(reason)) {
        std::fprintf(stderr, "tolmar-sim: no pseudo-terminal: %s\n",
                     stops < 0 ? std::strerror(errno) : reason.c_str());
        return 1;
    }
    if (!options.link.empty() && !line.link(options.link, reason)) {
        std::fprintf(stderr, "tolmar-sim: cannot link %s: %s\n", options.link.c_str(),
                     reason.c_str());
        return 1;
    }
    LineLog log;
    if (!options.log_file.empty() && !log.open(options.log_file)) {
        std::fprintf(stderr, "tolmar-sim: cannot create %s: %s\n", options.log_file.c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::printf("%s\n", line.device_path().c_str());
    std::fflush(stdout);

    Controller controller(options.kind);
    SendQueue queue;
    const int64_t start_us = now_us();
    const auto elapsed_us = [&] { return now_us() - start_us; };
    bool line_full = false;  // the last write found no room: wait until there is
    for (;;) {
        const int64_t now = elapsed_us();
        const int64_t now_ms = now / 1000;
        if (!queue.empty()) {
            const int baud = options.pace.mode == Pace::Mode::kAuto ? device_baud(line.device_fd())
                                                                    : options.pace.baud;
            // A byte's time rounded up: the output is never faster than the line.
            const int64_t interval_us = options.pace.mode == Pace::Mode::kNone
                                            ? 0
                                            : (int64_t(kBitsPerByte) * 1000000 + baud - 1) / baud;
            line_full = !queue.send_due(line.controller_fd(), now, interval_us, log);
        }
        if (const std::optional<int64_t> deadline = controller.deadline();
            deadline && *deadline <= now_ms)
            controller.reach_deadline(now_ms);
        if (log.run_open() && log.run_end_us() <= now) log.end_run();

        // The earliest of the times to wake, in microseconds since start;
        // the controller's deadline is a whole millisecond.
        int64_t wake_us = -1;
        const auto wake_at = [&](int64_t at_us) {
            wake_us = wake_us < 0 ? at_us : std::min(wake_us, at_us);
        };
        if (!queue.empty() && !line_full) wake_at(queue.next_us());
        if (const std::optional<int64_t> deadline = controller.deadline())
            wake_at(*deadline * 1000);
        if (log.run_open()) wake_at(log.run_end_us());
        // Counted from the clock read just before the wait, so that the time
        // spent above does not delay the next byte.
        timespec wait{};
        if (wake_us >= 0) {
            const int64_t us = std::max<int64_t>(0, wake_us - elapsed_us());
            wait.tv_sec = time_t(us / 1000000);
            wait.tv_nsec = long(us % 1000000 * 1000);
        }

        pollfd watched[2] = {{stops, POLLIN, 0},
                             {line.controller_fd(), short(POLLIN | (line_full ? POLLOUT : 0)), 0}};
        if (ppoll(watched, 2, wake_us < 0 ? nullptr : &wait, nullptr) < 0 && errno != EINTR) {
            std::fprintf(stderr, "tolmar-sim: %s\n", std::strerror(errno));
            return 1;
        }
        if (watched[0].revents & POLLIN) return 0;
        if (watched[1].revents & POLLIN) {
            uint8_t bytes[256];
            const ssize_t count = read(line.controller_fd(), bytes, sizeof bytes);
            const int64_t read_us = elapsed_us();
            for (ssize_t i = 0; i < count; ++i) {
                log.received(std::string_view(reinterpret_cast<const char*>(bytes + i), 1),
                             read_us);
                Output out;
                controller.receive(bytes[i], read_us / 1000, out);
                if (out.drop_waiting) queue.drop_answers();
                queue.add(out.pieces, read_us);
            }
        }
        if (watched[1].revents & POLLOUT) line_full = false;
    }
}

}  // namespace tolmar::sim

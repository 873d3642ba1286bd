// One poll loop: the controller's side of the line, a signal descriptor for
// the stop signals, and time-outs to the microsecond for the next byte to
// send, the controller's own deadline and the log's open run. Nothing
// spins; a stall of the line is a later time for the next byte.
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
#include <optional>
#include <string>

#include "link/line_log.h"
#include "sim/controller.h"
#include "sim/device_link.h"
#include "sim/faults.h"

namespace tolmar::sim {
namespace {

using link::LineLog;
using link::log_bytes;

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

// The faults of a run on the line between the device and the controller:
// the bytes each way, the stall of the output, and the counts of bytes
// received at which the controller goes silent or the line is closed.
class LineFaults {
  public:
    LineFaults(const FaultPlan& plan, uint32_t seed)
        : plan_(plan),
          in_(plan.drop, plan.garble, seed, 0),
          out_(plan.drop, plan.garble, seed, 1) {}

    // At the start: whether the line is closed before any byte.
    bool start(LineLog& log) {
        arrived(0, log);
        return vanished_;
    }

    // A byte received from the device: what the controller gets, none
    // when the line lost it or the controller is silent.
    std::optional<uint8_t> receive(uint8_t byte, int64_t now, LineLog& log) {
        ++received_;
        std::string fault;
        std::optional<uint8_t> got = through(in_, "in", byte, fault);
        if (!fault.empty()) log.note("fault", fault, now);
        if (plan_.silent_after && received_ > *plan_.silent_after) got.reset();
        arrived(now, log);
        return got;
    }
    // The line is closed: nothing more is received or sent.
    bool vanished() const { return vanished_; }

    // A byte the controller sends: what goes on the device, none when
    // lost; the fault's text for the log, if any.
    std::optional<uint8_t> send(uint8_t byte, std::string& fault) {
        ++sent_;
        return through(out_, "out", byte, fault);
    }
    // Of wanted bytes to send at once, how many may go before the stall.
    size_t sendable(size_t wanted) const {
        if (!stall_due() || sent_ >= plan_.stall_after) return wanted;
        return size_t(std::min<int64_t>(int64_t(wanted), plan_.stall_after - sent_));
    }
    // Before the next byte is sent: the stall's length in microseconds when
    // it starts now, else 0.
    int64_t stall_now(int64_t now, LineLog& log) {
        if (!stall_due() || sent_ < plan_.stall_after) return 0;
        stalled_ = true;
        log.note("fault", "stall " + std::to_string(plan_.stall_ms) + " ms", now);
        return int64_t(plan_.stall_ms) * 1000;
    }

  private:
    bool stall_due() const { return plan_.stall_ms > 0 && !stalled_; }

    static std::optional<uint8_t> through(ByteFaults& faults, const char* way, uint8_t byte,
                                          std::string& fault) {
        const std::optional<uint8_t> passed = faults.pass(byte);
        const std::string was(1, char(byte));
        if (!passed)
            fault = std::string("drop ") + way + log_bytes(was);
        else if (*passed != byte)
            fault = std::string("garble ") + way + log_bytes(was + char(*passed));
        return passed;
    }

    // After the bytes received so far, at the time.
    void arrived(int64_t now, LineLog& log) {
        if (plan_.silent_after && received_ == *plan_.silent_after)
            log.note("fault", "silent", now);
        if (plan_.vanish_after && received_ >= *plan_.vanish_after && !vanished_) {
            vanished_ = true;
            log.note("fault", "vanish", now);
        }
    }

    const FaultPlan plan_;
    ByteFaults in_;
    ByteFaults out_;
    int64_t received_ = 0;
    int64_t sent_ = 0;
    bool stalled_ = false;
    bool vanished_ = false;
};

// Bytes waiting to be sent, with the time before which the next may not go.
class SendQueue {
  public:
    // Pieces to send after those waiting; on an idle line the first byte
    // may go at now (microseconds since start).
    void add(std::vector<Piece>& pieces, int64_t now) {
        if (empty()) next_us_ = std::max(next_us_, now);
        for (Piece& piece : pieces)
            pieces_.push_back(std::move(piece));
    }
    // What a received 0x03 drops: every answer waiting, not the echoes.
    void drop_answers() {
        pieces_.erase(std::remove_if(pieces_.begin(), pieces_.end(),
                                     [](const Piece& piece) { return !piece.echo; }),
                      pieces_.end());
    }
    bool empty() const { return pieces_.empty() && line_.empty(); }
    int64_t next_us() const { return next_us_; }

    // Sends what is due at now (microseconds since start): everything when
    // the interval is 0, else one byte each interval, each through the
    // line's faults. Returns false when the line had no room; on a line
    // that fails, what waits is dropped.
    bool send_due(int fd, int64_t now, int64_t interval_us, LineFaults& faults, LineLog& log) {
        // A late wake-up catches up by one byte at most: the next goes at once.
        next_us_ = std::max(next_us_, now - interval_us);
        while (!empty() && next_us_ <= now) {
            if (line_.empty()) {
                Piece& piece = pieces_.front();
                if (piece.bytes.empty()) {
                    // Counted from when the line went free, not from when the
                    // loop woke, so that a late wake-up delays no later byte.
                    next_us_ += int64_t(piece.quiet_ms_after) * 1000;
                    pieces_.pop_front();
                    continue;
                }
                if (const int64_t stall_us = faults.stall_now(now, log)) {
                    next_us_ += stall_us;
                    continue;
                }
                const size_t count =
                    faults.sendable(interval_us == 0 ? piece.bytes.size() : size_t(1));
                for (size_t i = 0; i < count; ++i) {
                    std::string fault;
                    const std::optional<uint8_t> byte = faults.send(uint8_t(piece.bytes[i]), fault);
                    if (!fault.empty()) faults_.push_back({line_.size(), fault});
                    if (byte)
                        line_ += char(*byte);
                    else
                        next_us_ += interval_us;  // a lost byte took its time on the line
                }
                piece.bytes.erase(0, count);
                if (line_.empty()) {
                    log_written(0, now, log);  // every byte lost
                    continue;
                }
            }
            const ssize_t written = write(fd, line_.data(), line_.size());
            if (written < 0 && errno == EAGAIN) return false;
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                // The line takes nothing more: what waits for it is dropped.
                pieces_.clear();
                line_.clear();
                faults_.clear();
                return true;
            }
            log_written(size_t(written), now, log);
            next_us_ += interval_us * written;
        }
        return true;
    }

  private:
    // A fault on the line before the byte at a place in line_.
    struct Fault {
        size_t before;
        std::string text;
    };

    // Logs the bytes written from line_ with the faults among them, in order.
    void log_written(size_t written, int64_t now, LineLog& log) {
        const std::string_view bytes(line_);
        size_t logged = 0;
        while (!faults_.empty() && faults_.front().before <= written) {
            log.sent(bytes.substr(logged, faults_.front().before - logged), now);
            log.note("fault", faults_.front().text, now);
            logged = faults_.front().before;
            faults_.pop_front();
        }
        log.sent(bytes.substr(logged, written - logged), now);
        line_.erase(0, written);
        for (Fault& fault : faults_)
            fault.before -= written;
    }

    std::deque<Piece> pieces_;
    std::string line_;          // through the faults, not yet written
    std::deque<Fault> faults_;  // the faults among them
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
        std::fprintf(stderr, "tolmar-sim: %s: %s\n", stops < 0 ? "signals" : "pseudo-terminal",
                     stops < 0 ? std::strerror(errno) : reason.c_str());
        return 1;
    }
    if (!options.link.empty() && !line.link(options.link, reason)) {
        std::fprintf(stderr, "tolmar-sim: %s: %s\n", options.link.c_str(), reason.c_str());
        return 1;
    }
    LineLog log;
    if (!options.log_file.empty() && !log.open(options.log_file, &reason)) {
        std::fprintf(stderr, "tolmar-sim: %s: %s\n", options.log_file.c_str(), reason.c_str());
        return 1;
    }
    std::printf("%s\n", line.device_path().c_str());
    std::fflush(stdout);

    Controller controller(options.kind);
    controller.refuse_records(options.faults.refused_records);
    LineFaults faults(options.faults, options.seed);
    SendQueue queue;
    if (faults.start(log)) return 0;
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
            line_full = !queue.send_due(line.controller_fd(), now, interval_us, faults, log);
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
                const std::optional<uint8_t> byte = faults.receive(bytes[i], read_us, log);
                if (byte) {
                    Output out;
                    controller.receive(*byte, read_us / 1000, out);
                    for (const std::string& fault : out.faults)
                        log.note("fault", fault, read_us);
                    if (out.drop_waiting) queue.drop_answers();
                    queue.add(out.pieces, read_us);
                }
                // Switched off: what waits to be sent is lost with the line.
                if (faults.vanished()) return 0;
            }
        }
        if (watched[1].revents & POLLOUT) line_full = false;
    }
}

}  // namespace tolmar::sim

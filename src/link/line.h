// One line to a controller: the device opened for the toolkit's sole use
// and programmed with the line settings, the 5000-byte receive ring, and
// the send, receive and wait operations with their time-outs. Every wait
// sleeps on the device itself (poll), on the clock in force, so tests can
// drive it on the virtual clock. A line that cannot be opened or goes away
// is an error value naming the device and the reason; nothing here draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <termios.h>

#include "link/receive_ring.h"
#include "platform/serial_device.h"

namespace tolmar::link {

struct LineError {
    std::string device;
    std::string reason;
};

class Line {
  public:
    // Sees every run of bytes sent (sent true) or received, as it passes.
    using Tap = std::function<void(bool sent, std::string_view bytes)>;

    Line() = default;
    ~Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    // Opens the device (or, when this line holds it already, keeps it),
    // programs it and empties the ring. On failure the line is closed and
    // the error says why; a line already open on another device is closed
    // first.
    std::optional<LineError> open(const std::string& device,
                                  const platform::LineSettings& settings);
    // Gives the device back as it was found: queued output gets the time it
    // needs (a second at most), then the settings it had before the line
    // opened it are put back. Bytes in the ring stay.
    void close();
    bool is_open() const { return fd_ >= 0; }
    // The device last opened, open or not.
    const std::string& device() const { return device_; }
    // The open descriptor, for waits that also watch the keyboard; -1 when closed.
    int fd() const { return fd_; }

    // The loss of a line that went away (a read or write failed, the device
    // hung up), once: the line is closed by then. Nothing when none happened.
    std::optional<LineError> take_loss();
    bool lost() const { return loss_.has_value(); }
    const std::optional<LineError>& loss() const { return loss_; }

    // Sends a byte, waiting without limit until the device takes it; dropped
    // when the line is closed. A failure closes the line and records its loss.
    void send(uint8_t byte);

    // The next byte received, or nothing when none waits; never sleeps.
    std::optional<uint8_t> read_byte();
    // The next byte of the ring only: what has already been read from the device.
    std::optional<uint8_t> take_byte() { return ring_.take(); }
    // Bytes received and not yet taken.
    size_t waiting();
    // Sleeps until a byte waits or ms milliseconds have passed (or the job
    // is to stop); true when one waits. With ms 0 or less it only reads what
    // the device holds.
    bool wait_for_input(int64_t ms);

    // The first non-zero byte received within the time, sign-widened (0xFF
    // gives -1), or 0 when the time ran out, or at once when the ring is
    // empty and the line went away (its loss not yet taken). The time counts
    // in whole seconds of the clock, so it lasts between seconds and seconds + 1.
    int16_t receive(uint16_t seconds);
    // send, then receive(2).
    int16_t send_wait_reply(uint8_t byte);
    // A command line: each byte of the text, then CR, with send_wait_reply,
    // whatever comes back (the replies, its echoes, are thrown away).
    void send_command(std::string_view text);
    // Drops received bytes until none waits or a 0x00 was taken.
    void flush_input();
    // Drops received bytes until the line has been quiet for quiet_ms, or
    // for at most limit_ms in all (a controller that never pauses).
    void drain_until_quiet(int64_t quiet_ms, int64_t limit_ms);

    // Asked during waits whether the job is to stop. While one is set,
    // every wait is cut into slices of at most kStopCheckMs with the
    // question between them; once it says yes, every wait ends at once with
    // nothing (receive gives 0) until it is cleared.
    using Stop = std::function<bool()>;
    static constexpr int64_t kStopCheckMs = 500;
    void set_stop(Stop stop) {
        stop_ = std::move(stop);
        stopped_ = false;
    }
    bool stopped() const { return stopped_; }
    // Sets stop for as long as it lives, when the observer of a job may
    // stop it; clears it again.
    class StopWhile {
      public:
        StopWhile(Line& line, bool may_stop, Stop stop) : line_(line) {
            if (may_stop) line_.set_stop(std::move(stop));
        }
        ~StopWhile() { line_.set_stop({}); }
        StopWhile(const StopWhile&) = delete;
        StopWhile& operator=(const StopWhile&) = delete;

      private:
        Line& line_;
    };

    void set_tap(Tap tap) { tap_ = std::move(tap); }
    uint64_t bytes_sent() const { return sent_; }
    uint64_t bytes_received() const { return received_; }

  private:
    // Reads what the device holds into the ring, as much as fits.
    void fill();
    void lose(const std::string& reason);

    int fd_ = -1;
    std::string device_;
    std::optional<termios> found_;  // the device's settings before it was opened
    ReceiveRing ring_;
    std::optional<LineError> loss_;
    Tap tap_;
    Stop stop_;
    bool stopped_ = false;
    int64_t asking_ms_ = 0;  // spent in stop_ so far
    uint64_t sent_ = 0;
    uint64_t received_ = 0;
};

}  // namespace tolmar::link

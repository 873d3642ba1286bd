// The line's operations. The device is read only when the job asks for
// bytes or waits for them, so there is no second flow of control: a wait is
// one poll on the device, and what arrives unasked stays in the device's
// buffer, and then in the ring, until the job looks.
#include "link/line.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/clock.h"

namespace tolmar::link {

namespace {

constexpr uint16_t kReplySeconds = 2;

}  // namespace

Line::~Line() {
    close();
}

std::optional<LineError> Line::open(const std::string& device,
                                    const platform::LineSettings& settings) {
    ring_.clear();
    loss_.reset();
    if (fd_ >= 0 && device != device_) close();
    device_ = device;
    std::string reason;
    if (fd_ < 0) {
        if ((fd_ = platform::serial_device_open(device, reason)) < 0)
            return LineError{device, reason};
        termios found{};
        if (tcgetattr(fd_, &found) == 0) found_ = found;
    }
    if (!platform::serial_device_program(fd_, settings, reason)) {
        close();
        return LineError{device, reason};
    }
    return std::nullopt;
}

void Line::close() {
    platform::serial_device_close(fd_, found_ ? &*found_ : nullptr);
    fd_ = -1;
    found_.reset();
}

std::optional<LineError> Line::take_loss() {
    std::optional<LineError> loss = std::move(loss_);
    loss_.reset();
    return loss;
}

void Line::lose(const std::string& reason) {
    close();
    loss_ = LineError{device_, reason};
}

void Line::send(uint8_t byte) {
    if (fd_ < 0) return;
    std::string reason;
    if (!platform::serial_device_write(fd_, byte, reason)) {
        lose(reason);
        return;
    }
    ++sent_;
    if (tap_) tap_(true, std::string_view(reinterpret_cast<const char*>(&byte), 1));
}

void Line::fill() {
    if (fd_ < 0) return;
    const size_t room = ring_.room();
    if (room == 0) return;
    uint8_t chunk[ReceiveRing::kCapacity];
    std::string reason;
    const long got = platform::serial_device_read(fd_, chunk, room, reason);
    if (got < 0) {
        lose(reason);
        return;
    }
    if (got == 0) return;
    ring_.put(chunk, size_t(got));
    received_ += uint64_t(got);
    if (tap_) tap_(false, std::string_view(reinterpret_cast<const char*>(chunk), size_t(got)));
}

std::optional<uint8_t> Line::read_byte() {
    if (ring_.waiting() == 0) fill();
    return ring_.take();
}

size_t Line::waiting() {
    fill();
    return ring_.waiting();
}

bool Line::wait_for_input(int64_t ms) {
    // Without a wait the device is looked at in any case, so that a line
    // that went away is noticed also while bytes wait.
    if (ms <= 0) fill();
    if (ring_.waiting() > 0) return true;
    if (ms <= 0 || stopped_) return false;
    // A closed line can bring nothing: the wait is a plain sleep.
    const int64_t slice = stop_ ? std::min(ms, kStopCheckMs) : ms;
    if (platform::clock_wait_readable(fd_, slice)) fill();
    if (ring_.waiting() > 0) return true;
    if (stop_) {
        // The time the question takes (a user reading it) is no time the
        // controller had to answer: waits in progress are lengthened by it.
        const int64_t asked = platform::clock_ms_since_midnight();
        stopped_ = stop_();
        asking_ms_ += platform::elapsed_ms_since(asked);
    }
    return false;
}

int16_t Line::receive(uint16_t seconds) {
    const int64_t start = platform::clock_ms_since_midnight();
    // The whole second of the clock must pass start's second + seconds.
    const int64_t limit = (int64_t(seconds) + 1) * 1000 - start % 1000;
    const int64_t asking_before = asking_ms_;
    for (;;) {
        const int64_t elapsed = platform::elapsed_ms_since(start) - (asking_ms_ - asking_before);
        if (elapsed >= limit) return 0;
        const std::optional<uint8_t> byte = ring_.take();
        if (!byte) {
            // A line that went away brings nothing more: the job learns so at
            // once, as when it is to stop.
            if (lost() || stopped_) return 0;
            wait_for_input(limit - elapsed);
        } else if (*byte != 0)
            return int16_t(int8_t(*byte));
    }
}

int16_t Line::send_wait_reply(uint8_t byte) {
    send(byte);
    return receive(kReplySeconds);
}

void Line::send_command(std::string_view text) {
    for (char byte : text)
        send_wait_reply(uint8_t(byte));
    send_wait_reply(ascii::kCarriageReturn);
}

void Line::drain_until_quiet(int64_t quiet_ms, int64_t limit_ms) {
    const int64_t start = platform::clock_ms_since_midnight();
    for (int64_t quiet_since = start; !stopped_ && !lost();) {
        if (platform::elapsed_ms_since(start) >= limit_ms ||
            platform::elapsed_ms_since(quiet_since) >= quiet_ms)
            return;
        if (wait_for_input(quiet_ms - platform::elapsed_ms_since(quiet_since))) {
            while (ring_.take()) {
            }
            quiet_since = platform::clock_ms_since_midnight();
        }
    }
}

void Line::flush_input() {
    while (const std::optional<uint8_t> byte = read_byte())
        if (*byte == 0) return;
}

}  // namespace tolmar::link

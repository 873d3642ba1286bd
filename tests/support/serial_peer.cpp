// A pseudo-terminal pair standing in for the cable to a controller.
#include "support/serial_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>

namespace tolmar::testing {

namespace {

using Clock = std::chrono::steady_clock;

int ms_left(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Waits at most timeout_ms for fd to be ready for events; false when the time ran out.
bool ready(int fd, short events, int timeout_ms) {
    pollfd p{fd, events, 0};
    int n;
    while ((n = poll(&p, 1, timeout_ms)) < 0 && errno == EINTR) {
    }
    return n > 0;
}

}  // namespace

SerialPeer::SerialPeer() {
    char name[256];
    if (openpty(&controller_, &device_, name, nullptr, nullptr) != 0)
        throw std::system_error(errno, std::generic_category(), "openpty");
    device_path_ = name;
    // Neither end is passed on to programs the test starts, so hang_up
    // really ends the line; both ends raw so that a fresh line echoes nothing.
    for (int fd : {controller_, device_}) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        termios raw{};
        tcgetattr(fd, &raw);
        cfmakeraw(&raw);
        tcsetattr(fd, TCSANOW, &raw);
    }
    fcntl(controller_, F_SETFL, fcntl(controller_, F_GETFL) | O_NONBLOCK);
}

SerialPeer::~SerialPeer() {
    if (controller_ >= 0) close(controller_);
    close(device_);
}

void SerialPeer::send(std::string_view bytes) {
    while (!bytes.empty()) {
        if (!ready(controller_, POLLOUT, 1000)) throw std::runtime_error("the line takes no bytes");
        const ssize_t n = write(controller_, bytes.data(), bytes.size());
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "write to the line");
        if (n > 0) bytes.remove_prefix(size_t(n));
    }
}

std::string SerialPeer::receive(size_t count, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string got;
    char block[4096];
    while (got.size() < count && ready(controller_, POLLIN, ms_left(deadline))) {
        const ssize_t n = read(controller_, block, std::min(sizeof block, count - got.size()));
        if (n > 0)
            got.append(block, size_t(n));
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    return got;
}

std::string SerialPeer::receive_until_quiet(int quiet_ms) {
    std::string got;
    for (std::string more; !(more = receive(4096, quiet_ms)).empty();)
        got += more;
    return got;
}

termios SerialPeer::line_settings() const {
    termios settings{};
    if (tcgetattr(device_, &settings) != 0)
        throw std::system_error(errno, std::generic_category(), "tcgetattr");
    return settings;
}

void SerialPeer::hang_up() {
    if (controller_ >= 0) close(controller_);
    controller_ = -1;
}

}  // namespace tolmar::testing

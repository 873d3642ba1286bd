/*
 * Runs the simulator binary as a child process whose standard output is a pipe, takes the first
 * line it prints as the device path, and reaps it at the end. The child's process id is the state
 * that start, stop and wait share: once the child is reaped it is -1 again, so a second stop, such
 * as the destructor's after a test's own, returns at once. LineEnd works apart from that on a path
 * it is given, with a non-blocking descriptor and poll for every wait.
 */
#include "support/simulated_controller.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace tolmar::testing {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kStartMs = 5000;

// Never negative, because poll takes a negative timeout as "wait for ever"; 0 makes it look once
// and return.
int ms_left(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// A hang-up or an error counts as readable too, so the caller's read is what finds the end of the
// line.
bool readable(int fd, int timeout_ms) {
    pollfd p{fd, POLLIN, 0};
    int n;
    while ((n = poll(&p, 1, timeout_ms)) < 0 && errno == EINTR) {
    }
    return n > 0;
}

int exit_code_of(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

SimulatedController::SimulatedController(const std::vector<std::string>& args) {
    int out[2];
    // Close-on-exec drops both pipe ends in the simulator; the copy dup2 makes as its standard
    // output does not carry the flag and stays open.
    if (pipe2(out, O_CLOEXEC) != 0) {
        error_ = std::strerror(errno);
        return;
    }
    std::vector<std::string> argv_text = args;
    argv_text.insert(argv_text.begin(), TOLMAR_SIM_BINARY);
    // These pointers lead into argv_text, which must stay unchanged until execv; all of it is
    // built before fork, so the child has nothing to allocate.
    std::vector<char*> argv;
    for (std::string& arg : argv_text)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit keeps the child from running the test program's
        // exit handlers.
        _exit(127);
    }
    // With the parent's write end closed, a simulator that dies early gives end of file at once
    // instead of using up the 5 seconds.
    close(out[1]);
    if (pid_ < 0) {
        error_ = std::strerror(errno);
        close(out[0]);
        return;
    }
    // The first line is the device; what else it prints is not looked at.
    std::string printed;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kStartMs);
    char c;
    while (readable(out[0], ms_left(deadline)) && read(out[0], &c, 1) == 1 && c != '\n')
        printed += c;
    close(out[0]);
    if (c == '\n' && !printed.empty())
        device_path_ = printed;
    else
        error_ = "tolmar-sim printed \"" + printed + "\"";
}

SimulatedController::~SimulatedController() {
    stop();
}

int SimulatedController::stop() {
    if (pid_ > 0) kill(pid_, SIGTERM);
    return wait_exit();
}

int SimulatedController::wait_exit() {
    if (pid_ <= 0) return -1;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kStartMs);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (ms_left(deadline) == 0) {
            kill(pid_, SIGKILL);
            // SIGKILL cannot be caught, so this wait without WNOHANG ends and leaves no zombie.
            waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        poll(nullptr, 0, 10);
    }
    pid_ = -1;
    return exit_code_of(status);
}

LineEnd::LineEnd(const std::string& device) {
    fd_ = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios t{};
    if (fd_ < 0 || tcgetattr(fd_, &t) != 0)
        throw std::system_error(errno, std::generic_category(), device);
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    tcsetattr(fd_, TCSANOW, &t);
}

LineEnd::~LineEnd() {
    if (fd_ >= 0) close(fd_);
}

void LineEnd::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(size_t(n));
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "write");
        } else {
            pollfd p{fd_, POLLOUT, 0};
            poll(&p, 1, 1000);
        }
    }
}

std::string LineEnd::receive(size_t count, int timeout_ms) {
    std::string got;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    char buffer[512];
    while (got.size() < count && readable(fd_, ms_left(deadline))) {
        // Asks for no more than is still missing, so later bytes stay in the line for the next
        // call.
        const ssize_t n = read(fd_, buffer, std::min(sizeof buffer, count - got.size()));
        if (n <= 0) break;
        got.append(buffer, size_t(n));
    }
    return got;
}

std::string LineEnd::receive_until_quiet(int quiet_ms) {
    std::string got;
    char buffer[512];
    // The quiet time starts afresh after every block.
    while (readable(fd_, quiet_ms)) {
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, size_t(n));
    }
    return got;
}

// Takes a termios constant such as B9600.
void LineEnd::set_speed(unsigned speed) {
    termios t{};
    tcgetattr(fd_, &t);
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    tcsetattr(fd_, TCSANOW, &t);
}

}  // namespace tolmar::testing

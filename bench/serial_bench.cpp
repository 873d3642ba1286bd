// Figures of the serial driver on real pseudo-terminal pairs: the echo round
// trip of comm_send_show_echo against the plain write-a-byte, read-its-echo
// loop on the same kind of line (the limit), and the CPU the process uses
// while comm_receive waits on a silent line.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "kit/window.h"
#include "platform/keys.h"
#include "platform/serial_device.h"
#include "serial/serial_port.h"
#include "support/scratch_folder.h"
#include "support/serial_peer.h"
#include "terminal/keyboard.h"

namespace {

using tolmar::testing::ScratchFolder;
using tolmar::testing::SerialPeer;
using Clock = std::chrono::steady_clock;

constexpr int kEchoBytes = 10000;
constexpr int kRounds = 5;  // the two loops take turns; the median of each counts
constexpr double kMinShareOfLimit = 0.80;
constexpr uint16_t kSilentSeconds = 3;
constexpr double kMaxWaitingCpuPercent = 1.0;

// A far end that sends back every byte at once, on a thread of its own.
class Echo {
  public:
    explicit Echo(int line)
        : line_(line), stop_(eventfd(0, EFD_CLOEXEC)), thread_([this] { run(); }) {}
    ~Echo() {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(stop_, &one, sizeof one);
        thread_.join();
        close(stop_);
    }

  private:
    int line_;
    int stop_;
    std::thread thread_;

    void run() {
        char block[4096];
        pollfd watched[2] = {{line_, POLLIN, 0}, {stop_, POLLIN, 0}};
        while (poll(watched, 2, -1) >= 0 && !watched[1].revents) {
            const ssize_t n = read(line_, block, sizeof block);
            for (ssize_t sent = 0; n > 0 && sent < n;) {
                const ssize_t w = write(line_, block + sent, size_t(n - sent));
                if (w > 0) sent += w;
                pollfd out{line_, POLLOUT, 0};
                if (w <= 0) poll(&out, 1, -1);
            }
        }
    }
};

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

uint8_t echo_byte(int i) {
    return uint8_t('A' + i % 26);
}

// The limit: one byte written, its echo read, on the device side of a pair.
double plain_loop_rate() {
    SerialPeer peer;
    Echo echo(peer.controller_fd());
    std::string reason;
    const int line = tolmar::platform::serial_device_open(peer.device_path(), reason);
    if (line < 0 || !tolmar::platform::serial_device_program(line, 0xE3, reason)) {
        std::fprintf(stderr, "cannot open the line: %s\n", reason.c_str());
        return 0;
    }
    const auto start = Clock::now();
    bool echoed = true;
    for (int i = 0; i < kEchoBytes && echoed; ++i) {
        const uint8_t byte = echo_byte(i);
        uint8_t back = 0;
        pollfd in{line, POLLIN, 0};
        echoed = write(line, &byte, 1) == 1 && poll(&in, 1, 1000) == 1 && read(line, &back, 1) == 1;
    }
    const double rate = echoed ? kEchoBytes / seconds_since(start) : 0;
    tolmar::platform::serial_device_close(line);
    return rate;
}

// The driver: comm_send_show_echo for every byte, into a window.
double driver_rate(ScratchFolder& folder) {
    Echo echo(folder.serial().controller_fd());
    const auto start = Clock::now();
    for (int i = 0; i < kEchoBytes; ++i)
        tolmar::serial::comm_send_show_echo(echo_byte(i));
    return kEchoBytes / seconds_since(start);
}

bool report(const char* figure, bool pass) {
    std::printf("%s %s\n", figure, pass ? "PASS" : "FAIL");
    return pass;
}

double median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

}  // namespace

int main() {
    ScratchFolder folder;
    folder.enter();
    // A message would wait for Enter: give it one rather than hang.
    tolmar::platform::keyboard_set_source([](int) { return tolmar::platform::kKeyEnter; });
    tolmar::serial::comm_open();
    if (!tolmar::serial::comm_is_open()) {
        std::fprintf(stderr, "cannot open the scratch folder's line\n");
        return 2;
    }
    tolmar::kit::window_open(1, 1, 22, 78, " Echo ");

    std::vector<double> limits, rates;
    for (int round = 0; round < kRounds; ++round) {
        limits.push_back(plain_loop_rate());
        rates.push_back(driver_rate(folder));
    }
    const double limit = median(limits);
    const double rate = median(rates);
    char line[200];
    std::snprintf(
        line, sizeof line,
        "Echo round trip of %d bytes (median of %d): %.0f bytes/s with "
        "comm_send_show_echo, %.0f bytes/s plain loop, %.0f %% of the limit (goal >= %.0f %%)",
        kEchoBytes, kRounds, rate, limit, 100 * rate / limit, 100 * kMinShareOfLimit);
    bool ok = report(line, limit > 0 && rate >= kMinShareOfLimit * limit);

    SerialPeer silent;
    setenv("TOLMAR_COM1", silent.device_path().c_str(), 1);
    tolmar::serial::comm_open();
    const double cpu_before = cpu_seconds();
    const auto start = Clock::now();
    const int16_t got = tolmar::serial::comm_receive(kSilentSeconds);
    const double waited = seconds_since(start);
    const double percent = 100 * (cpu_seconds() - cpu_before) / waited;
    std::snprintf(line, sizeof line,
                  "Silent line: comm_receive(%u) gave %d after %.2f s, CPU %.3f %% of one core "
                  "(goal < %.0f %%)",
                  kSilentSeconds, got, waited, percent, kMaxWaitingCpuPercent);
    ok = report(line, got == 0 && percent < kMaxWaitingCpuPercent) && ok;
    tolmar::serial::comm_close();
    return ok ? 0 : 1;
}

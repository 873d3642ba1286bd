// Figures of the program download: a 4 KB Vavuvo DUVIR program sent to the
// controller simulator (without pacing) with the echo of every byte shown,
// against the plain write-a-byte, read-its-echo loop on the same line, in
// the same run.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "hardware/hardware.h"
#include "platform/keys.h"
#include "platform/serial_device.h"
#include "serial/serial_port.h"
#include "support/scratch_folder.h"
#include "support/simulated_controller.h"
#include "terminal/keyboard.h"
#include "utilities/download.h"

namespace {

using tolmar::testing::ScratchFolder;
using tolmar::testing::SimulatedController;
using Clock = std::chrono::steady_clock;

constexpr size_t kProgramBytes = 4096;
constexpr int kRounds = 5;  // the two take turns; the median of each counts
constexpr double kMinShareOfLimit = 0.90;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Numbered PRINT lines up to 4 KB, each ended by CR LF as on disk.
std::string program_text() {
    std::string text;
    for (int number = 10; text.size() < kProgramBytes - 40; number += 10)
        text += std::to_string(number) + " PRINT \"ORVANTEK\", " + std::to_string(number) + "\r\n";
    return text;
}

// Writes each byte and reads its echo (after CR also the LF that follows
// it); false when an answer does not come within 3 seconds.
bool echo_each(int line, const std::string& bytes) {
    for (const char byte : bytes) {
        if (write(line, &byte, 1) != 1) return false;
        for (int answers = byte == '\r' ? 2 : 1; answers > 0; --answers) {
            uint8_t back = 0;
            pollfd in{line, POLLIN, 0};
            if (poll(&in, 1, 3000) != 1 || read(line, &back, 1) != 1) return false;
        }
    }
    return true;
}

// The limit: the program's bytes (LF as CR) written one at a time, each
// echo read, on a line of its own, after "new" has emptied the store.
double plain_loop_rate(const std::string& device, const std::string& program) {
    std::string reason;
    const int line = tolmar::platform::serial_device_open(device, reason);
    if (line < 0 || !tolmar::platform::serial_device_program(line, 0xE3, reason)) {
        std::fprintf(stderr, "cannot open the line: %s\n", reason.c_str());
        return 0;
    }
    double rate = 0;
    if (echo_each(line, "new\r")) {
        const auto start = Clock::now();
        if (echo_each(line, program)) rate = double(program.size()) / seconds_since(start);
    }
    tolmar::platform::serial_device_close(line);
    return rate;
}

double median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

}  // namespace

int main() {
    ScratchFolder folder(ScratchFolder::kToolkit);
    folder.enter();
    const std::string program = program_text();
    folder.write("PROG.BAS", program);
    folder.write("hard.cfg", ScratchFolder::hardware_config(2, "TX100/TX400       0"));
    SimulatedController simulator({"--kind", "tx", "--pace", "none"});
    if (!simulator.started()) {
        std::fprintf(stderr, "no simulator: %s\n", simulator.error().c_str());
        return 2;
    }
    setenv("TOLMAR_COM1", simulator.device_path().c_str(), 1);
    // Keys as a user gives them: when the download waits for one, Enter for
    // the file in the list, Y to clear the memory (the program's lines are
    // the same each round) and Enter for the closing message;
    // none when it only looks, as it does before every byte it sends. The
    // transfer's time runs from the first look to the last.
    int waits = 0;
    Clock::time_point first_look, last_look;
    tolmar::platform::keyboard_set_source([&](int timeout_ms) {
        if (timeout_ms < 0) return ++waits == 2 ? int('y') : tolmar::platform::kKeyEnter;
        if (waits == 2) {
            last_look = Clock::now();
            if (first_look == Clock::time_point()) first_look = last_look;
        }
        return tolmar::platform::kNoKey;
    });
    tolmar::hardware::read_hardware_config();

    std::string sent;  // the bytes as the download puts them on the line
    for (char byte : program)
        if (byte != '\r') sent += byte == '\n' ? '\r' : byte;
    std::vector<double> limits, rates;
    for (int round = 0; round < kRounds; ++round) {
        limits.push_back(plain_loop_rate(simulator.device_path(), sent));
        tolmar::serial::comm_open();
        waits = 0;
        first_look = last_look = Clock::time_point();
        tolmar::utilities::download_program();
        const double seconds = std::chrono::duration<double>(last_look - first_look).count();
        // The last look comes before the last byte: count the bytes up to it.
        rates.push_back(seconds > 0 ? double(sent.size() - 1) / seconds : 0);
        tolmar::serial::comm_close();
    }
    const double limit = median(limits);
    const double rate = median(rates);
    char line[240];
    std::snprintf(
        line, sizeof line,
        "Download of a %zu-byte Vavuvo DUVIR program to the simulator (median of %d): "
        "%.0f bytes/s, plain echo loop %.0f bytes/s, %.0f %% of the limit (goal >= %.0f %%)",
        sent.size(), kRounds, rate, limit, 100 * rate / limit, 100 * kMinShareOfLimit);
    const bool ok = limit > 0 && rate >= kMinShareOfLimit * limit;
    std::printf("%s %s\n", line, ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}

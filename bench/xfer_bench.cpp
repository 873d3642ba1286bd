// Figures of tolmar-xfer's program download: a 2,000-line Vavuvo DUVIR
// program sent to the controller simulator paced at 9600 and at 115200
// baud, against the time the simulator needs to send, at that rate, what
// its log shows it sent (the echoes and its answers: the floor of any
// download that waits for each echo); and unpaced, against a plain loop
// that writes each byte to the same kind of line and waits for its echo.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/serial_device.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"
#include "support/simulated_controller.h"
#include "support/transfer_cases.h"

namespace {

using tolmar::testing::ScratchFolder;
using tolmar::testing::SimulatedController;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 2000;
constexpr int kBitsPerByte = 10;
constexpr double kPacedGoal = 0.95;
constexpr double kUnpacedGoal = 0.90;
constexpr int kUnpacedRounds = 5;  // the two take turns; the median of each counts

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

// Numbered PRINT lines, each ended by CR LF as on disk.
std::string program_text() {
    std::string text;
    for (int line = 1; line <= kLines; ++line)
        text += std::to_string(line * 10) + " PRINT \"ORVANTEK\", INT1\r\n";
    return text;
}

// The seconds tolmar-xfer takes to download the program, clearing the
// controller's memory first; negative when it failed.
double xfer_download(const std::string& device) {
    const auto start = Clock::now();
    const tolmar::testing::ToolRun run = tolmar::testing::run_tool(
        TOLMAR_XFER_BINARY,
        {"--quiet", "--port", device, "--hardware", "2", "download", "--clear-memory", "PROG.BAS"});
    const double seconds = seconds_since(start);
    if (run.exit_code != 0) {
        std::fprintf(stderr, "tolmar-xfer failed (%d): %s", run.exit_code, run.err.c_str());
        return -1;
    }
    return seconds;
}

// The plain loop: opens the line, empties the controller's memory, then
// writes each byte of the program (LF as CR) and waits for its echo (after
// CR also for the LF that follows it), taking all that has come. The
// seconds it took, negative on a fault.
double plain_loop(const std::string& device, const std::string& program) {
    const auto start = Clock::now();
    std::string reason;
    const int line = tolmar::platform::serial_device_open(device, reason);
    if (line < 0 || !tolmar::platform::serial_device_program(line, 0xE3, reason)) {
        std::fprintf(stderr, "cannot open the line: %s\n", reason.c_str());
        return -1;
    }
    std::string sent = "\x03\x03new\r";
    for (char byte : program)
        if (byte != '\r') sent += byte == '\n' ? '\r' : byte;
    bool answered = true;
    for (size_t i = 0; i < sent.size() && answered; ++i) {
        if (write(line, &sent[i], 1) != 1) answered = false;
        if (i < 2) continue;  // the two 0x03 have no echo to wait for
        for (long got = 0, wanted = sent[i] == '\r' ? 2 : 1; answered && got < wanted;) {
            pollfd in{line, POLLIN, 0};
            uint8_t back[256];
            const long n = poll(&in, 1, 3000) == 1 ? long(read(line, back, sizeof back)) : -1;
            answered = n > 0;
            got += n;
        }
    }
    tolmar::platform::serial_device_close(line);
    return answered ? seconds_since(start) : -1;
}

// The seconds of a download and the floor its simulator's log gives, for
// tolmar-xfer or the plain loop, on a simulator of its own paced at baud.
struct PacedRun {
    double seconds = -1;
    double floor = 0;
    double share() const { return seconds > 0 ? floor / seconds : 0; }
};

template <class Download>
PacedRun paced_run(int baud, const std::string& name, Download download) {
    const std::string log = "sim-" + name + "-" + std::to_string(baud) + ".log";
    SimulatedController simulator({"--kind", "tx", "--pace", std::to_string(baud), "--log", log});
    if (!simulator.started()) {
        std::fprintf(stderr, "no simulator: %s\n", simulator.error().c_str());
        return {};
    }
    PacedRun run;
    run.seconds = download(simulator.device_path());
    simulator.stop();
    run.floor = double(tolmar::testing::bytes_in_log(log, "sent").size()) * kBitsPerByte / baud;
    return run;
}

// The download against its floor, beside the plain loop against its own.
// Where a byte's time on the line is shorter than the round trip of an echo
// through the pseudo-terminal, no download that waits for each echo reaches
// its floor; the plain loop shows what such a download can reach there.
bool paced(int baud, const std::string& program) {
    const PacedRun xfer = paced_run(baud, "xfer", xfer_download);
    const PacedRun loop = paced_run(
        baud, "loop", [&](const std::string& device) { return plain_loop(device, program); });
    const bool ok = xfer.share() >= kPacedGoal ||
                    (loop.share() < kPacedGoal && xfer.share() >= kPacedGoal * loop.share());
    std::printf(
        "tolmar-xfer download of %d lines at %6d baud: %.2f s, %.1f %% of the %.2f s floor; "
        "plain echo loop %.2f s, %.1f %% of its %.2f s floor (goal >= %.0f %% of the floor, or "
        "of the loop's share where the loop falls short) %s\n",
        kLines, baud, xfer.seconds, 100 * xfer.share(), xfer.floor, loop.seconds,
        100 * loop.share(), loop.floor, 100 * kPacedGoal, ok ? "PASS" : "FAIL");
    return ok;
}

bool unpaced(const std::string& program) {
    SimulatedController simulator({"--kind", "tx", "--pace", "none"});
    if (!simulator.started()) {
        std::fprintf(stderr, "no simulator: %s\n", simulator.error().c_str());
        return false;
    }
    std::vector<double> loops, downloads;
    for (int round = 0; round < kUnpacedRounds; ++round) {
        loops.push_back(plain_loop(simulator.device_path(), program));
        downloads.push_back(xfer_download(simulator.device_path()));
    }
    const double loop = median(loops);
    const double download = median(downloads);
    const double share = download > 0 && loop > 0 ? loop / download : 0;
    const bool ok = share >= kUnpacedGoal;
    std::printf(
        "tolmar-xfer download of %d lines unpaced (median of %d): %.3f s, plain echo loop "
        "%.3f s: %.1f %% of the loop's rate (goal >= %.0f %%) %s\n",
        kLines, kUnpacedRounds, download, loop, 100 * share, 100 * kUnpacedGoal,
        ok ? "PASS" : "FAIL");
    return ok;
}

}  // namespace

int main() {
    ScratchFolder folder(ScratchFolder::kEmpty);
    folder.enter();
    const std::string program = program_text();
    folder.write("PROG.BAS", program);
    bool ok = unpaced(program);
    ok = paced(115200, program) && ok;
    ok = paced(9600, program) && ok;
    return ok ? 0 : 1;
}

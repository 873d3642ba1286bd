// Figures of the Terminal Emulator in the real tolmar binary, its screen
// read through a pseudo-terminal: the CPU it takes on a silent line, and how
// soon a 100 KB burst from the controller is on the screen after the last
// byte arrived.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/pty_harness.h"
#include "support/scratch_folder.h"

namespace {

using tolmar::testing::Launch;
using tolmar::testing::PtyTerminal;
using tolmar::testing::ScratchFolder;
using Clock = std::chrono::steady_clock;

constexpr int kSilentSeconds = 10;
constexpr double kMaxSilentCpuPercent = 0.5;
constexpr size_t kBurstBytes = 100 * 1024;
// The burst comes at about 20 000 bytes a second (200 000 baud), in pieces
// of 1 KB, so that its arrival takes long enough to measure.
constexpr size_t kPiece = 1024;
constexpr int kPieceMs = 50;
constexpr double kMaxShownToArrived = 1.2;
constexpr int kWaitMs = 10000;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// User and system CPU seconds of a process, from /proc.
double process_cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoul(field);
        if (i == 15) stime = std::stoul(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

bool report(const char* figure, bool pass) {
    std::printf("%s %s\n", figure, pass ? "PASS" : "FAIL");
    return pass;
}

// Lines of 77 printable characters and LF, so each shows on a row of its
// own, then the closing mark.
std::string burst_text() {
    std::string text;
    for (size_t i = 0; text.size() + 78 < kBurstBytes - 16; ++i)
        text += std::string(77, char('a' + i % 26)) + "\n";
    text += std::string(kBurstBytes - 16 - text.size(), 'z');
    return text + "\nEND-OF-BURST-99";
}

}  // namespace

int main() {
    ScratchFolder folder;
    folder.write("hard.cfg", ScratchFolder::hardware_config(1, "8300 Series       2"));
    PtyTerminal term;
    Launch launch({tolmar::testing::kTolmarBinary}, folder.path());
    if (!term.start(launch) || !term.wait_for_text_anywhere(" Main Menu ", kWaitMs)) {
        std::fprintf(stderr, "tolmar did not start: %s\n", term.error().c_str());
        return 2;
    }
    term.send_text("t");
    term.send_key(VTERM_KEY_ENTER);
    if (!term.wait_for_text_anywhere(" Press Cntrl E to Exit ", kWaitMs)) {
        std::fprintf(stderr, "no terminal window\n%s", term.screen_text().c_str());
        return 2;
    }
    term.pump(200);

    const double cpu_before = process_cpu_seconds(term.pid());
    const auto silent_start = Clock::now();
    while (seconds_since(silent_start) < kSilentSeconds)
        term.pump(100);
    const double percent =
        100 * (process_cpu_seconds(term.pid()) - cpu_before) / seconds_since(silent_start);
    char line[240];
    std::snprintf(line, sizeof line,
                  "Terminal on a silent line for %d s: CPU %.3f %% of one core (goal < %.1f %%)",
                  kSilentSeconds, percent, kMaxSilentCpuPercent);
    bool ok = report(line, percent < kMaxSilentCpuPercent);

    const std::string text = burst_text();
    tolmar::testing::SerialPeer& controller = folder.serial();
    double arrived = 0;
    const auto burst_start = Clock::now();
    std::thread sender([&] {
        for (size_t at = 0; at < text.size(); at += kPiece) {
            std::this_thread::sleep_until(burst_start +
                                          std::chrono::milliseconds(kPieceMs * (at / kPiece)));
            controller.send(std::string_view(text).substr(at, kPiece));
        }
        arrived = seconds_since(burst_start);
    });
    const bool shown = term.wait_for_text_anywhere("END-OF-BURST-99", 60000).has_value();
    const double on_screen = seconds_since(burst_start);
    sender.join();
    std::snprintf(line, sizeof line,
                  "Terminal burst of %zu bytes: arrived in %.2f s, last byte on the screen after "
                  "%.2f s, ratio %.3f (goal < %.1f)",
                  kBurstBytes, arrived, on_screen, on_screen / arrived, kMaxShownToArrived);
    ok = report(line, shown && on_screen / arrived < kMaxShownToArrived) && ok;
    term.send_unichar('e', VTERM_MOD_CTRL);
    return ok ? 0 : 1;
}

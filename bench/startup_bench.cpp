// How long the toolkit takes from its start to the Main Menu on the
// screen, against a minimal ncurses program (bench/peers/) that paints one
// full screen: both started the same way in the same kind of
// pseudo-terminal, many times in turn, and the medians compared. Each run
// counts the time until the screen is up and the time the program spent
// on the CPU until then (from the kernel's scheduler statistics). The goal
// is judged on the time on the CPU: on a machine shared with other work
// the time until the screen is up mostly measures how busy the machine is.
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/pty_harness.h"
#include "support/scratch_folder.h"

namespace {

using tolmar::testing::Launch;
using tolmar::testing::PtyTerminal;
using tolmar::testing::ScratchFolder;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 100;
constexpr int kWaitMs = 5000;
constexpr double kMaxRatio = 1.2;

struct StartTimes {
    double until_drawn_ms = 0;
    double on_cpu_ms = 0;
};

// The time a process has run on the CPU so far, in milliseconds; -1 when
// the kernel does not tell.
double cpu_ms(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long nanoseconds = -1;
    return in >> nanoseconds ? double(nanoseconds) / 1e6 : -1;
}

// The program's times until ready() holds for its screen; nothing when it
// never did.
std::optional<StartTimes> start_times(const Launch& launch,
                                      const std::function<bool(const PtyTerminal&)>& ready) {
    PtyTerminal term;
    const auto started = Clock::now();
    if (!term.start(launch) || !term.wait_until([&] { return ready(term); }, kWaitMs))
        return std::nullopt;
    StartTimes times;
    times.until_drawn_ms =
        std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    times.on_cpu_ms = cpu_ms(term.pid());
    if (times.on_cpu_ms < 0) return std::nullopt;
    return times;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    ScratchFolder folder;
    const Launch toolkit({tolmar::testing::kTolmarBinary}, folder.path());
    const Launch minimal({MINIMAL_CURSES_BINARY}, folder.path());
    // The Main Menu is up when its last item is drawn and its first highlighted.
    auto menu_drawn = [](const PtyTerminal& term) {
        const auto first = term.cell(4, 32);
        return term.text_at(20, 33, 16) == "Velocity Profile" && first.visible_fg() == 0 &&
               first.visible_bg() == 7;
    };
    auto minimal_drawn = [](const PtyTerminal& term) { return term.text_at(23, 4, 5) == "READY"; };
    std::vector<double> drawn[2], on_cpu[2];
    for (int run = 0; run < kRuns; ++run) {
        const std::optional<StartTimes> ours = start_times(toolkit, menu_drawn);
        const std::optional<StartTimes> theirs = start_times(minimal, minimal_drawn);
        if (!ours || !theirs) {
            std::fprintf(stderr, "%s did not draw its first screen\n",
                         !ours ? "tolmar" : "the minimal ncurses program");
            return 2;
        }
        int i = 0;
        for (const StartTimes& times : {*ours, *theirs}) {
            drawn[i].push_back(times.until_drawn_ms);
            on_cpu[i++].push_back(times.on_cpu_ms);
        }
    }
    const double drawn_ratio = median(drawn[0]) / median(drawn[1]);
    const double cpu_ratio = median(on_cpu[0]) / median(on_cpu[1]);
    std::printf(
        "Start-up to the Main Menu: %.2f ms on the CPU, a minimal ncurses program %.2f ms, "
        "ratio %.2f (goal <= %.1f); until drawn %.2f ms and %.2f ms, ratio %.2f (medians of %d) "
        "%s\n",
        median(on_cpu[0]), median(on_cpu[1]), cpu_ratio, kMaxRatio, median(drawn[0]),
        median(drawn[1]), drawn_ratio, kRuns, cpu_ratio <= kMaxRatio ? "PASS" : "FAIL");
    return cpu_ratio <= kMaxRatio ? 0 : 1;
}

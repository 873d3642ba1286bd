// How long the toolkit takes from its start to the Main Menu on the
// screen, against a minimal ncurses program (bench/peers/) that paints one
// full screen: both started the same way in the same kind of
// pseudo-terminal, many times in turn, and the medians compared.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/pty_harness.h"
#include "support/scratch_folder.h"

namespace {

using tolmar::testing::Launch;
using tolmar::testing::PtyTerminal;
using tolmar::testing::ScratchFolder;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 40;
constexpr int kWaitMs = 5000;
constexpr double kMaxRatio = 1.2;

// Milliseconds from the start of the program until ready() holds for its
// screen; negative when it never did.
double ms_until_ready(const Launch& launch, const std::function<bool(const PtyTerminal&)>& ready) {
    PtyTerminal term;
    const auto started = Clock::now();
    if (!term.start(launch) || !term.wait_until([&] { return ready(term); }, kWaitMs)) return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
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
    std::vector<double> ours, theirs;
    for (int run = 0; run < kRuns; ++run) {
        const double toolkit_ms = ms_until_ready(toolkit, menu_drawn);
        const double minimal_ms = ms_until_ready(minimal, minimal_drawn);
        if (toolkit_ms < 0 || minimal_ms < 0) {
            std::fprintf(stderr, "%s did not draw its first screen\n",
                         toolkit_ms < 0 ? "tolmar" : "the minimal ncurses program");
            return 2;
        }
        ours.push_back(toolkit_ms);
        theirs.push_back(minimal_ms);
    }
    const double ratio = median(ours) / median(theirs);
    std::printf(
        "Start-up to the Main Menu: %.2f ms, a minimal ncurses program %.2f ms (medians of %d), "
        "ratio %.2f (goal <= %.1f) %s\n",
        median(ours), median(theirs), kRuns, ratio, kMaxRatio,
        ratio <= kMaxRatio ? "PASS" : "FAIL");
    return ratio <= kMaxRatio ? 0 : 1;
}

// Figures of the real binary in a pseudo-terminal: how many bytes one Down
// arrow on the Main Menu costs against painting the whole screen, and how
// much CPU the program burns while it sits idle at the Main Menu.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/pty_harness.h"

namespace {

using tolmar::testing::Launch;
using tolmar::testing::PtyTerminal;
using tolmar::testing::ScratchFolder;

constexpr int kWaitMs = 5000;
constexpr int kQuietMs = 200;  // no output for this long: the program has settled
constexpr int kIdleMs = 10000;
constexpr double kMaxKeyShare = 0.10;
constexpr double kMaxIdlePercent = 1.0;

// Reads until the program has written nothing for kQuietMs.
void wait_quiet(PtyTerminal& term) {
    while (term.pump(kQuietMs)) {
    }
}

bool highlighted(const PtyTerminal& term, int row) {
    auto c = term.cell(row, 32);
    return c.visible_fg() == 0 && c.visible_bg() == 7;
}

// User plus system CPU time of a process, in clock ticks; -1 if unreadable.
long cpu_ticks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto end_of_name = stat.rfind(')');
    if (end_of_name == std::string::npos) return -1;
    std::istringstream fields(stat.substr(end_of_name + 2));
    std::vector<std::string> f;
    for (std::string field; fields >> field;)
        f.push_back(field);
    // Counted from the state field (the third of the line): utime is the 14th, stime the 15th.
    if (f.size() < 13) return -1;
    return std::stol(f[11]) + std::stol(f[12]);
}

bool report(const char* figure, bool pass) {
    std::printf("%s %s\n", figure, pass ? "PASS" : "FAIL");
    return pass;
}

}  // namespace

int main() {
    ScratchFolder folder;
    PtyTerminal term;
    if (!term.start(Launch({tolmar::testing::kTolmarBinary}, folder.path()))) {
        std::fprintf(stderr, "cannot start tolmar: %s\n", term.error().c_str());
        return 2;
    }
    if (!term.wait_for_text(20, 33, "Velocity Profile", kWaitMs) ||
        !term.wait_until([&] { return highlighted(term, 4); }, kWaitMs)) {
        std::fprintf(stderr, "the Main Menu did not appear:\n%s", term.screen_text().c_str());
        return 2;
    }
    wait_quiet(term);
    const size_t full_paint = term.bytes_received();

    term.send_key(VTERM_KEY_DOWN);
    if (!term.wait_until([&] { return highlighted(term, 6) && !highlighted(term, 4); }, kWaitMs)) {
        std::fprintf(stderr, "Down did not move the highlight:\n%s", term.screen_text().c_str());
        return 2;
    }
    wait_quiet(term);
    const size_t key_paint = term.bytes_received() - full_paint;
    const double share = static_cast<double>(key_paint) / static_cast<double>(full_paint);
    char line[200];
    std::snprintf(line, sizeof line,
                  "Down arrow: %zu bytes, full screen: %zu bytes, ratio %.3f (goal <= %.2f)",
                  key_paint, full_paint, share, kMaxKeyShare);
    bool ok = report(line, share <= kMaxKeyShare);

    const long ticks_before = cpu_ticks(term.pid());
    const auto started = std::chrono::steady_clock::now();
    term.wait_until([] { return false; }, kIdleMs);  // reads output, if any, meanwhile
    const long ticks_after = cpu_ticks(term.pid());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (ticks_before < 0 || ticks_after < 0) {
        std::fprintf(stderr, "cannot read the CPU time of tolmar\n");
        return 2;
    }
    const double percent = 100.0 * static_cast<double>(ticks_after - ticks_before) /
                           static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
    std::snprintf(line, sizeof line,
                  "Idle CPU at the Main Menu: %.2f %% of one core over %.1f s (goal < %.0f %%)",
                  percent, seconds, kMaxIdlePercent);
    ok = report(line, percent < kMaxIdlePercent) && ok;

    term.send_key(VTERM_KEY_ESCAPE);
    if (term.wait_for_text_anywhere("Are you SURE", kWaitMs)) term.send_text("y");
    int status = 0;
    term.wait_exit(kWaitMs, status);
    return ok ? 0 : 1;
}

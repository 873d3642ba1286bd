// Figures of the profile graph in the real binary, in a pseudo-terminal
// with a test controller, for each form of the picture: the bytes of the
// whole picture and of one Shift+Right step of the cursor, the time from
// the key to the end of the step's bytes, the program's CPU per step and
// for 100 held Right keys, and the threads it runs. In kitty form also the
// key-to-screen time after 5,000 steps beside the first step's, and how
// many image ids the terminal was given.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "support/profile_controller.h"
#include "support/pty_harness.h"

namespace {

using namespace tolmar::testing;
using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = 20000;
constexpr int kQuietMs = 150;  // no output for this long: the program has settled
constexpr int kSteps = 20;
constexpr int kHeldKeys = 100;
constexpr int kLongRun = 5000;
constexpr int kBatch = 50;      // keys sent at once in the long run
constexpr int kTimedSteps = 5;  // steps whose key-to-screen times are averaged
constexpr double kMaxStepShare = 0.10;
constexpr double kMaxStepCpuMs = 2.0;
constexpr double kMaxHeldCpuS = 0.3;
constexpr double kMaxKeyToScreenMs = 5.0;

struct Figures {
    bool ok = false;
    size_t picture = 0;
    double step_bytes = 0;
    double step_ms = 0;
    double step_cpu_ms = 0;
    double held_cpu_s = 0;
    int threads = 0;
    double first_ms = 0;  // kitty: the first steps, and steps after the long run
    double late_ms = 0;
    double long_run_cpu_ms = 0;  // CPU a step over the long run
    size_t image_ids = 0;
};

// CPU seconds the process has used so far, all its threads together.
double cpu_seconds(pid_t pid) {
    clockid_t clock;
    timespec now{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &now) != 0) return -1;
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

int thread_count(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

// Reads until the program has written nothing for kQuietMs; the time of the
// last byte.
Clock::time_point settle(PtyTerminal& term) {
    auto last = Clock::now();
    while (term.pump(kQuietMs))
        last = Clock::now();
    return last;
}

// The ids kitty images were given (the "i=" key of each graphics command).
size_t kitty_image_ids(const std::string& output) {
    std::set<std::string> ids;
    for (size_t at = output.find("\x1b_G"); at != std::string::npos;
         at = output.find("\x1b_G", at + 3)) {
        const size_t end = output.find_first_of(";\x1b", at + 3);
        const std::string keys = output.substr(at + 3, end - at - 3);
        for (size_t key = 0; key < keys.size(); key = keys.find(',', key) + 1) {
            if (keys.compare(key, 2, "i=") == 0)
                ids.insert(keys.substr(key + 2, keys.find(',', key) - key - 2));
            if (keys.find(',', key) == std::string::npos) break;
        }
    }
    return ids.size();
}

// One step: the key, then the time to its last byte.
double timed_step(PtyTerminal& term, VTermKey key) {
    const auto start = Clock::now();
    term.send_key(key, VTERM_MOD_SHIFT);
    return std::chrono::duration<double, std::milli>(settle(term) - start).count();
}

Figures measure(const std::string& form) {
    Figures figures;
    ScratchFolder folder;
    ProfileController controller(folder.serial(), {});
    PtyTerminal term;
    Launch launch({kTolmarBinary}, folder.path());
    launch.env = {"TOLMAR_GRAPHICS=" + form};
    launch.cell_width = 10;
    launch.cell_height = 20;
    if (!term.start(launch) || !term.wait_for_text_anywhere(" Main Menu ", kWaitMs)) return figures;
    settle(term);
    term.send_text("v");
    term.send_key(VTERM_KEY_ENTER);
    if (!term.wait_for_text_anywhere(" Create NEW Profile (y/n) ? ", kWaitMs)) return figures;
    term.send_text("y");
    if (!term.wait_for_text_anywhere(" Graph Parameters ", kWaitMs)) return figures;
    term.send_key(VTERM_KEY_ESCAPE);
    if (!term.wait_for_text_anywhere(" Press ENTER to Continue ", kWaitMs)) return figures;
    term.send_key(VTERM_KEY_ENTER);
    if (!term.wait_for_text_anywhere(" Memory Check ", kWaitMs)) return figures;
    settle(term);
    const size_t before = term.bytes_received();
    // The picture comes once the controller's replies have ended.
    if (!term.wait_until([&] { return term.bytes_received() > before + 1000; }, kWaitMs))
        return figures;
    settle(term);
    figures.picture = term.bytes_received() - before;

    const size_t at = term.bytes_received();
    const double cpu_before = cpu_seconds(term.pid());
    double ms = 0;
    for (int i = 0; i < kSteps; ++i) {
        const double step = timed_step(term, VTERM_KEY_RIGHT);
        if (i < kTimedSteps) figures.first_ms += step / kTimedSteps;
        ms += step;
    }
    figures.step_cpu_ms = (cpu_seconds(term.pid()) - cpu_before) * 1000 / kSteps;
    figures.step_bytes = double(term.bytes_received() - at) / kSteps;
    figures.step_ms = ms / kSteps;

    const double held_before = cpu_seconds(term.pid());
    for (int i = 0; i < kHeldKeys; ++i)
        term.send_key(VTERM_KEY_RIGHT);
    settle(term);
    figures.held_cpu_s = cpu_seconds(term.pid()) - held_before;
    figures.threads = thread_count(term.pid());

    if (form == "kitty") {
        // Back and forth, so that every step moves the cursor.
        const double run_before = cpu_seconds(term.pid());
        for (int sent = 0; sent < kLongRun; sent += kBatch) {
            for (int i = 0; i < kBatch; ++i)
                term.send_key(i % 2 == 0 ? VTERM_KEY_LEFT : VTERM_KEY_RIGHT, VTERM_MOD_SHIFT);
            settle(term);
        }
        figures.long_run_cpu_ms = (cpu_seconds(term.pid()) - run_before) * 1000 / kLongRun;
        for (int i = 0; i < kTimedSteps; ++i)
            figures.late_ms +=
                timed_step(term, i % 2 == 0 ? VTERM_KEY_LEFT : VTERM_KEY_RIGHT) / kTimedSteps;
        figures.image_ids = kitty_image_ids(term.raw_output());
    }
    figures.ok = true;
    term.send_key(VTERM_KEY_ESCAPE);
    term.wait_for_text_anywhere(" Save To Disk (y/n) ? ", kWaitMs);
    term.send_text("n");
    term.wait_for_text_anywhere(" Main Menu ", kWaitMs);
    return figures;
}

bool report(const std::string& figure, bool pass) {
    std::printf("%s %s\n", figure.c_str(), pass ? "PASS" : "FAIL");
    return pass;
}

}  // namespace

int main() {
    bool met = true;
    for (const std::string form : {"symbols", "sextants", "sixel", "kitty"}) {
        const Figures f = measure(form);
        const std::string name = "profile graph (" + form + ")";
        if (!f.ok) {
            met = report(name + ": could not be measured", false) && met;
            continue;
        }
        char line[256];
        const double share = f.step_bytes / double(f.picture);
        std::snprintf(line, sizeof line,
                      "%s: whole picture %zu bytes; one Shift+Right step %.0f bytes (%.1f %%, "
                      "goal at most %.0f %%)",
                      name.c_str(), f.picture, f.step_bytes, share * 100, kMaxStepShare * 100);
        met = report(line, share <= kMaxStepShare) && met;
        std::snprintf(line, sizeof line,
                      "%s: CPU %.2f ms a step (goal under %.1f ms), key to screen %.1f ms",
                      name.c_str(), f.step_cpu_ms, kMaxStepCpuMs, f.step_ms);
        met = report(line, f.step_cpu_ms < kMaxStepCpuMs) && met;
        std::snprintf(line, sizeof line,
                      "%s: %d held Right keys %.3f s of CPU (goal under %.1f s), %d thread(s) "
                      "running",
                      name.c_str(), kHeldKeys, f.held_cpu_s, kMaxHeldCpuS, f.threads);
        met = report(line, f.held_cpu_s < kMaxHeldCpuS) && met;
        if (form == "kitty") {
            std::snprintf(line, sizeof line,
                          "%s: key to screen %.1f ms over the first %d steps, %.1f ms after %d "
                          "steps (goal under %.0f ms); CPU %.2f ms a step over those %d; %zu "
                          "image id(s) used",
                          name.c_str(), f.first_ms, kTimedSteps, f.late_ms, kLongRun,
                          kMaxKeyToScreenMs, f.long_run_cpu_ms, kLongRun, f.image_ids);
            met = report(line,
                         std::max(f.first_ms, f.late_ms) < kMaxKeyToScreenMs && f.image_ids <= 1) &&
                  met;
        }
    }
    return met ? 0 : 1;
}

// Figures of the profile graph in the real binary, in a pseudo-terminal
// with a test controller: the bytes one Shift+Right step of the cursor
// costs against the whole picture, in symbol form and in sixel form, and
// the time from the key to the end of the redrawn cursor's bytes.
#include <chrono>
#include <cstdio>
#include <string>

#include "support/profile_controller.h"
#include "support/pty_harness.h"

namespace {

using namespace tolmar::testing;

constexpr int kWaitMs = 20000;
constexpr int kQuietMs = 300;  // no output for this long: the program has settled
constexpr double kMaxStepShare = 0.10;
constexpr int kSteps = 20;

struct Figures {
    size_t picture = 0;
    double step_bytes = 0;
    double step_ms = 0;
    bool ok = false;
};

void settle(PtyTerminal& term) {
    while (term.pump(kQuietMs)) {
    }
}

Figures measure(const char* form) {
    Figures figures;
    ScratchFolder folder;
    ProfileController controller(folder.serial(), {});
    PtyTerminal term;
    Launch launch({kTolmarBinary}, folder.path());
    launch.env = {std::string("TOLMAR_GRAPHICS=") + form};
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

    size_t bytes = 0;
    double ms = 0;
    for (int i = 0; i < kSteps; ++i) {
        const size_t at = term.bytes_received();
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        term.send_key(VTERM_KEY_RIGHT, VTERM_MOD_SHIFT);
        while (term.pump(kQuietMs))
            last = std::chrono::steady_clock::now();
        bytes += term.bytes_received() - at;
        ms += std::chrono::duration<double, std::milli>(last - start).count();
    }
    figures.step_bytes = double(bytes) / kSteps;
    figures.step_ms = ms / kSteps;
    figures.ok = true;
    term.send_key(VTERM_KEY_ESCAPE);
    term.wait_for_text_anywhere(" Save To Disk (y/n) ? ", kWaitMs);
    term.send_text("n");
    term.wait_for_text_anywhere(" Main Menu ", kWaitMs);
    return figures;
}

}  // namespace

int main() {
    bool met = true;
    for (const char* form : {"symbols", "sixel"}) {
        const Figures f = measure(form);
        if (!f.ok) {
            std::printf("profile graph (%s): could not be measured\n", form);
            met = false;
            continue;
        }
        const double share = f.step_bytes / double(f.picture);
        std::printf(
            "profile graph (%s): whole picture %zu bytes; one Shift+Right step %.0f bytes "
            "(%.1f %%, goal at most %.0f %%); key to redrawn cursor %.1f ms\n",
            form, f.picture, f.step_bytes, share * 100, kMaxStepShare * 100, f.step_ms);
        met = met && share <= kMaxStepShare;
    }
    return met ? 0 : 1;
}

// Figures of the real binary in a pseudo-terminal: how many bytes one Down
// arrow on the Main Menu costs against painting the whole screen, how many
// one typed character and one cursor step cost in the editor against nano
// on the same terminal, and how much CPU the program burns while it sits
// idle at the Main Menu.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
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
constexpr double kMaxShareOfNano = 1.5;
// nano's bytes for the same two keys on the same terminal, measured once,
// for machines without nano.
constexpr size_t kNanoKeystrokeBytes = 30;
constexpr size_t kNanoCursorStepBytes = 19;
const char kEditedText[] = "10 PRINT 1\n20 GOTO 10\n";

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

// Bytes one typed character and one cursor step (Right) cost.
struct EditCost {
    size_t keystroke = 0;
    size_t cursor_step = 0;
};

// Sends one key and counts what the program writes until it settles.
size_t bytes_for(PtyTerminal& term, const std::function<void()>& send) {
    wait_quiet(term);
    const size_t before = term.bytes_received();
    send();
    term.pump(kWaitMs);  // the first answer, however long it takes
    wait_quiet(term);
    return term.bytes_received() - before;
}

// The first change is not counted: it makes nano mark its title
// "Modified" once; what counts is each key while the user types on.
EditCost measure_edit(PtyTerminal& term) {
    EditCost cost;
    bytes_for(term, [&] { term.send_text("X"); });
    cost.keystroke = bytes_for(term, [&] { term.send_text("Y"); });
    cost.cursor_step = bytes_for(term, [&] { term.send_key(VTERM_KEY_RIGHT); });
    return cost;
}

// The editor of the toolkit on a small file, from the Main Menu.
std::optional<EditCost> measure_tolmar_editor(PtyTerminal& term, const ScratchFolder& folder) {
    folder.write("PROG.BAS", kEditedText);
    term.send_text("e");
    term.send_key(VTERM_KEY_ENTER);
    if (!term.wait_for_text_anywhere(" ENTER FILENAME ", kWaitMs)) return std::nullopt;
    term.send_text("PROG.BAS");
    term.send_key(VTERM_KEY_ENTER);
    if (!term.wait_for_text(1, 1, "10 PRINT 1", kWaitMs)) return std::nullopt;
    const EditCost cost = measure_edit(term);
    if (!term.wait_for_text(1, 1, "XY10 PRINT 1", kWaitMs)) return std::nullopt;
    term.send_key(VTERM_KEY_ESCAPE);
    if (!term.wait_for_text_anywhere(" Exiting Editor ", kWaitMs)) return std::nullopt;
    term.send_text("A");
    if (!term.wait_for_text_anywhere(" Main Menu ", kWaitMs)) return std::nullopt;
    return cost;
}

// The installed nano's path, or empty.
std::string nano_path() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/nano";
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// nano on the same text in the same terminal, without its settings files.
std::optional<EditCost> measure_nano(const std::string& nano) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    folder.write("PROG.BAS", kEditedText);
    PtyTerminal term;
    Launch launch({nano, "--ignorercfiles", "PROG.BAS"}, folder.path());
    launch.env = {"HOME=" + folder.path()};
    if (!term.start(launch) || !term.wait_for_text_anywhere("10 PRINT 1", kWaitMs))
        return std::nullopt;
    const EditCost cost = measure_edit(term);
    term.send_key(VTERM_KEY_ESCAPE);  // nothing saved: the process ends with the terminal
    return cost;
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

    const std::optional<EditCost> editor = measure_tolmar_editor(term, folder);
    if (!editor) {
        std::fprintf(stderr, "the editor did not open or close:\n%s", term.screen_text().c_str());
        return 2;
    }
    const std::string nano = nano_path();
    const std::optional<EditCost> measured_nano = nano.empty() ? std::nullopt : measure_nano(nano);
    const EditCost nano_cost =
        measured_nano.value_or(EditCost{kNanoKeystrokeBytes, kNanoCursorStepBytes});
    const char* source = measured_nano ? "measured now" : "nano not run: earlier figures";
    const struct {
        const char* what;
        size_t ours, theirs;
    } edits[] = {{"Editor keystroke", editor->keystroke, nano_cost.keystroke},
                 {"Editor cursor step", editor->cursor_step, nano_cost.cursor_step}};
    for (const auto& edit : edits) {
        const double ratio = static_cast<double>(edit.ours) / static_cast<double>(edit.theirs);
        std::snprintf(line, sizeof line, "%s: %zu bytes, nano %zu (%s), ratio %.2f (goal <= %.1f)",
                      edit.what, edit.ours, edit.theirs, source, ratio, kMaxShareOfNano);
        ok = report(line, ratio <= kMaxShareOfNano) && ok;
    }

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

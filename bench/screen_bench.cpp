// Figures of the real binary in a pseudo-terminal: how many bytes one Down
// arrow on the Main Menu costs against painting the whole screen, how many
// one typed character, one cursor step and one line of scrolling cost in
// the editor against nano on the same terminal, how many bytes the
// Terminal Emulator writes for a burst from the controller against the
// burst itself, and how much CPU the program burns while it sits idle at
// the Main Menu.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "support/pty_harness.h"
#include "support/scratch_folder.h"

namespace {

using tolmar::testing::Launch;
using tolmar::testing::PtyTerminal;
using tolmar::testing::ScratchFolder;
using Clock = std::chrono::steady_clock;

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
// nano's bytes for a Down that scrolls its text by one line, on lines that
// differ only in a few characters and on lines that differ throughout,
// measured once: the yardstick of the editor's scrolling.
constexpr size_t kNanoScrollNearIdentical = 97;
constexpr size_t kNanoScrollDiffering = 70;
constexpr int kScrollTextLines = 60;
// The controller's burst into the Terminal Emulator: lines of 63
// characters and LF, at the rate a 115200 baud line carries (10 bits a
// byte), handed over as a UART with a small FIFO would.
constexpr size_t kBurstLines = 1600;
constexpr size_t kBurstLineBytes = 64;
constexpr double kBurstBytesPerSecond = 11520;
constexpr int kBurstPieceMs = 2;
constexpr double kMaxBurstShare = 1.5;
constexpr int kTextAreaTop = 1;  // the Terminal Emulator's text rows
constexpr int kTextAreaBottom = 22;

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

// Opens the toolkit's editor from the Main Menu on a file of the given
// text, runs body in it and leaves it without saving; false when the
// editor did not open or close, or body failed.
bool in_tolmar_editor(PtyTerminal& term, const ScratchFolder& folder, const std::string& text,
                      const std::function<bool()>& body) {
    folder.write("PROG.BAS", text);
    term.send_text("e");
    term.send_key(VTERM_KEY_ENTER);
    if (!term.wait_for_text_anywhere(" ENTER FILENAME ", kWaitMs)) return false;
    term.send_text("PROG.BAS");
    term.send_key(VTERM_KEY_ENTER);
    const std::string first_line = text.substr(0, text.find('\n'));
    if (!term.wait_for_text(1, 1, first_line, kWaitMs) || !body()) return false;
    term.send_key(VTERM_KEY_ESCAPE);
    if (!term.wait_for_text_anywhere(" Exiting Editor ", kWaitMs)) return false;
    term.send_text("A");
    return term.wait_for_text_anywhere(" Main Menu ", kWaitMs).has_value();
}

// The editor of the toolkit on a small file.
std::optional<EditCost> measure_tolmar_editor(PtyTerminal& term, const ScratchFolder& folder) {
    EditCost cost;
    const bool done = in_tolmar_editor(term, folder, kEditedText, [&] {
        cost = measure_edit(term);
        return term.wait_for_text(1, 1, "XY10 PRINT 1", kWaitMs);
    });
    return done ? std::optional(cost) : std::nullopt;
}

// Lines of a program that differ only in their line numbers, or that
// differ throughout.
std::string scroll_text(bool near_identical) {
    static const char* const kStatements[] = {"PRINT \"AXIS READY\"",
                                              "GOSUB 900",
                                              "A=A+1",
                                              "IF A>10 THEN 50",
                                              "MOVE 2000",
                                              "WAIT 150",
                                              "SPEED=S*2",
                                              "REM -- HOME --",
                                              "GOTO 40",
                                              "OUT 3,1",
                                              "B=IN(2)",
                                              "POS=0"};
    std::string text;
    for (int i = 1; i <= kScrollTextLines; ++i) {
        const std::string statement = near_identical
                                          ? "PRINT \"MOTOR SPEED SET TO 1000 RPM ON AXIS 1\""
                                          : kStatements[size_t(i) % std::size(kStatements)];
        text += std::to_string(i * 10) + " " + statement + "\n";
    }
    return text;
}

// Bytes of the first Down that scrolls the editor's text by one line, in
// a toolkit of its own, so that each figure starts from the same terminal.
std::optional<size_t> measure_tolmar_scroll(bool near_identical) {
    ScratchFolder folder;
    PtyTerminal term;
    if (!term.start(Launch({tolmar::testing::kTolmarBinary}, folder.path())) ||
        !term.wait_for_text_anywhere(" Main Menu ", kWaitMs))
        return std::nullopt;
    std::optional<size_t> cost;
    const bool done = in_tolmar_editor(term, folder, scroll_text(near_identical), [&] {
        for (int i = 0; i < kScrollTextLines && !cost; ++i) {
            const std::string top = term.row_text(1);
            const size_t bytes = bytes_for(term, [&] { term.send_key(VTERM_KEY_DOWN); });
            if (term.row_text(1) != top) cost = bytes;
        }
        return cost.has_value();
    });
    if (!done) std::fprintf(stderr, "the editor did not scroll:\n%s", term.screen_text().c_str());
    return done ? cost : std::nullopt;
}

// The burst the controller sends: numbered lines of different text, the
// last one a mark to wait for.
std::string burst_text() {
    std::string text;
    for (size_t i = 0; i < kBurstLines; ++i) {
        std::string line = "LINE " + std::to_string(i) + " ";
        for (size_t k = 0; line.size() < kBurstLineBytes - 1; ++k)
            line += char('A' + (i * 7 + k) % 26);
        text += (i + 1 == kBurstLines ? std::string("END-OF-BURST").append(51, '.') : line) + "\n";
    }
    return text;
}

// Bytes the Terminal Emulator writes to show the burst; nothing when the
// terminal does not open or does not show the burst's last lines.
std::optional<size_t> measure_burst(const std::string& burst) {
    ScratchFolder folder;
    folder.write("hard.cfg", ScratchFolder::hardware_config(1, "8300 Series       2"));
    PtyTerminal term;
    if (!term.start(Launch({tolmar::testing::kTolmarBinary}, folder.path())) ||
        !term.wait_for_text_anywhere(" Main Menu ", kWaitMs))
        return std::nullopt;
    term.send_text("t");
    term.send_key(VTERM_KEY_ENTER);
    if (!term.wait_for_text_anywhere(" Press Cntrl E to Exit ", kWaitMs)) return std::nullopt;
    wait_quiet(term);
    const size_t before = term.bytes_received();
    tolmar::testing::SerialPeer& controller = folder.serial();
    std::thread sender([&] {
        const auto start = Clock::now();
        for (size_t sent = 0; sent < burst.size();) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kBurstPieceMs));
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            const size_t due = std::min(burst.size(), size_t(seconds * kBurstBytesPerSecond));
            if (due > sent) controller.send(std::string_view(burst).substr(sent, due - sent));
            sent = std::max(sent, due);
        }
    });
    const bool shown = term.wait_for_text(kTextAreaBottom - 1, 1, "END-OF-BURST", 60000);
    sender.join();
    wait_quiet(term);
    const size_t written = term.bytes_received() - before;
    // The text area holds the last lines of the burst, the one before the
    // mark on the row above it.
    const std::string before_mark = "LINE " + std::to_string(kBurstLines - 2) + " ";
    const bool right =
        shown && term.text_at(kTextAreaBottom - 2, 1, int(before_mark.size())) == before_mark;
    term.send_unichar('e', VTERM_MOD_CTRL);
    return right ? std::optional(written) : std::nullopt;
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
    for (const auto& [near_identical, what, nano_bytes] :
         {std::tuple{true, "near-identical", kNanoScrollNearIdentical},
          std::tuple{false, "differing", kNanoScrollDiffering}}) {
        const std::optional<size_t> scroll = measure_tolmar_scroll(near_identical);
        if (!scroll) return 2;
        const double ratio = static_cast<double>(*scroll) / static_cast<double>(nano_bytes);
        std::snprintf(line, sizeof line,
                      "Editor scroll by one line on %s lines: %zu bytes, nano %zu, ratio %.2f "
                      "(goal <= %.1f)",
                      what, *scroll, nano_bytes, ratio, kMaxShareOfNano);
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

    const std::string burst = burst_text();
    const std::optional<size_t> burst_written = measure_burst(burst);
    if (!burst_written) {
        std::fprintf(stderr, "the Terminal Emulator did not show the burst\n");
        return 2;
    }
    const double burst_share =
        static_cast<double>(*burst_written) / static_cast<double>(burst.size());
    std::snprintf(line, sizeof line,
                  "Terminal Emulator burst of %zu bytes at 115200 baud: %zu bytes written, "
                  "ratio %.2f (goal <= %.1f)",
                  burst.size(), *burst_written, burst_share, kMaxBurstShare);
    ok = report(line, burst_share <= kMaxBurstShare) && ok;
    return ok ? 0 : 1;
}

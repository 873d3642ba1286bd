// Kit-wide services: the warning beep, the error box, the small notice that
// waits for ESC, and the fatal stop that restores the terminal first.
#include "kit/kit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "kit/input.h"
#include "kit/window.h"
#include "platform/keys.h"
#include "terminal/screen.h"
#include "terminal/terminal.h"

namespace tolmar::kit {

namespace {

struct KitState {
    bool beep = true;
    void (*restore)() = platform::terminal_close;
};

KitState& state() {
    static KitState s;
    return s;
}

// A box at row 8, centred across the screen and five columns wider than its
// widest text, with the lines from inside row 1 on and a blank row below
// them; it stays until ESC is pressed.
void box_until_esc(std::string_view title, std::initializer_list<std::string_view> lines) {
    size_t widest = title.size();
    for (std::string_view line : lines)
        widest = std::max(widest, line.size());
    const int width = int(widest) + 5;
    const int left = (platform::kScreenCols - width) / 2 - 1;
    const ScopedWindow box(8, left, 8 + int(lines.size()) + 3, left + width, title);
    int row = 1;
    for (std::string_view line : lines)
        window_print(box, row++, 2, line);
    while (read_key() != platform::kKeyEsc) {
    }
}

}  // namespace

void set_beep_enabled(bool enabled) {
    state().beep = enabled;
}

void warning_beep() {
    if (state().beep) platform::terminal_beep();
}

void error_box(std::string_view title, std::string_view message) {
    box_until_esc(title, {message});
}

void notice_wait_esc(std::string_view title, std::string_view line1, std::string_view line2) {
    box_until_esc(title, {line1, line2});
}

void set_terminal_restore(void (*restore)()) {
    state().restore = restore;
}

void stop_with_output(std::string_view text) {
    if (state().restore) state().restore();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    std::exit(1);
}

void fatal_stop(std::string_view message) {
    stop_with_output("\nTERMINAL ERROR: " + std::string(message) + "\n");
}

}  // namespace tolmar::kit

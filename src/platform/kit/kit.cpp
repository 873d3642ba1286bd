// Kit-wide services: the warning beep, the error box, the small notice that
// waits for ESC, and the fatal stop that restores the terminal first.
#include "platform/kit/kit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/keys.h"
#include "platform/kit/input.h"
#include "platform/kit/window.h"
#include "platform/screen.h"
#include "platform/terminal.h"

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

// Opens a five-row box centred across the screen, wide enough for its texts.
Window* open_box(std::string_view title, size_t text_width, int rows) {
    const int width = int(std::max(title.size(), text_width)) + 5;
    const int left = (platform::kScreenCols - width) / 2 - 1;
    return window_open(8, left, 8 + rows + 1, left + width, title);
}

void wait_for(int wanted) {
    while (read_key() != wanted) {
    }
}

}  // namespace

void set_beep_enabled(bool enabled) {
    state().beep = enabled;
}
bool beep_enabled() {
    return state().beep;
}

void warning_beep() {
    if (state().beep) platform::terminal_beep();
}

void error_box(std::string_view title, std::string_view message) {
    Window* box = open_box(title, message.size(), 3);
    window_print(box, 1, 2, message);
    wait_for(platform::kKeyEsc);
    window_close(box);
}

void notice_wait_esc(std::string_view title, std::string_view line1, std::string_view line2) {
    Window* box = open_box(title, std::max(line1.size(), line2.size()), 4);
    window_print(box, 1, 2, line1);
    window_print(box, 2, 2, line2);
    wait_for(platform::kKeyEsc);
    window_close(box);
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

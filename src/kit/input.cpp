// The kit's key reader: the key-ahead queue, the current help topic with
// the program's F1 handler, and the F2 move and resize of the current window.
#include "kit/input.h"

#include <deque>
#include <utility>

#include "kit/kit.h"
#include "kit/window.h"
#include "platform/keys.h"
#include "terminal/keyboard.h"
#include "terminal/screen.h"

namespace tolmar::kit {

using namespace platform;

namespace {

struct InputState {
    std::deque<int> queue;
    std::string topic;
    std::function<void()> help_handler;
    bool help_showing = false;
    bool move_key_enabled = true;
    int help_close_key = kKeyEsc;
};

InputState& input() {
    static InputState s;
    return s;
}

// The next key from the queue or the keyboard, with no F1 or F2 handling.
int next_key() {
    InputState& s = input();
    if (!s.queue.empty()) {
        const int key = s.queue.front();
        s.queue.pop_front();
        return key;
    }
    const int key = keyboard_read(-1);
    if (key == kNoKey) fatal_stop("keyboard input ended");
    return key;
}

void run_help() {
    InputState& s = input();
    const CursorState cursor = screen_cursor();
    s.help_showing = true;
    s.help_handler();
    s.help_showing = false;
    screen_move_cursor(cursor.row, cursor.col);
    screen_show_cursor(cursor.visible);
}

// F2 on the current window (not a menu): move with the arrows, End switches
// to resizing, Enter or ESC ends. Keys come from next_key, so F2 is not
// taken again while the move runs.
void move_resize_current_window() {
    static constexpr char kMoveText[] =
        " Use Arrows to Move Window -- Press End to Change Size -- Return to Quit";
    static constexpr char kSizeText[] =
        " Use Arrows to Change Size -- Press End to Move Window -- Return to Quit";
    Window* target = window_current();
    if (!target || window_is_menu(target)) return;
    ScopedWindow bar(kScreenRows - 1, 0, kScreenRows - 1, kScreenCols - 1, "", nullptr);
    bool resizing = false;
    window_print(bar, 0, 0, kMoveText);
    for (;;) {
        const int key = next_key();
        if (key == kKeyEnter || key == kKeyEsc) break;
        if (key == kKeyEnd) {
            resizing = !resizing;
            window_clear(bar);
            window_print(bar, 0, 0, resizing ? kSizeText : kMoveText);
            continue;
        }
        int dr = 0, dc = 0;
        if (key == kKeyUp)
            dr = -1;
        else if (key == kKeyDown)
            dr = 1;
        else if (key == kKeyLeft)
            dc = -1;
        else if (key == kKeyRight)
            dc = 1;
        else
            continue;
        const Rect r = window_outer(target);
        const bool done = resizing ? window_resize(target, r.bottom + dr, r.right + dc)
                                   : window_move(target, r.top + dr, r.left + dc);
        if (!done) warning_beep();
    }
    window_set_current(target);
}

}  // namespace

int take_key() {
    InputState& s = input();
    const int key = next_key();
    if (key == kKeyF1) {
        if (s.help_showing) return key;  // the viewer closes on it
        if (!s.topic.empty() && s.help_handler) run_help();
        return kNoKey;
    }
    if (key == kKeyF2 && s.move_key_enabled) {
        move_resize_current_window();
        return kNoKey;
    }
    return key;
}

int read_key() {
    for (;;)
        if (const int key = take_key(); key != kNoKey) return key;
}

bool key_waiting(bool show_first) {
    return !input().queue.empty() || keyboard_key_waiting(show_first);
}

bool push_key(int key) {
    if (input().queue.size() >= size_t(kKeyQueueSize)) return false;
    input().queue.push_back(key);
    return true;
}

void clear_key_queue() {
    input().queue.clear();
}

void set_help_topic(std::string_view topic) {
    input().topic = topic;
}
const std::string& help_topic() {
    return input().topic;
}
void set_help_handler(std::function<void()> handler) {
    input().help_handler = std::move(handler);
}
void set_help_close_key(int key) {
    input().help_close_key = key;
}
int help_close_key() {
    return input().help_close_key;
}

void set_move_key_enabled(bool enabled) {
    input().move_key_enabled = enabled;
}
}  // namespace tolmar::kit

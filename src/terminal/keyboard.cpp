// The key source in force and the one key held back by keyboard_key_waiting.
#include "terminal/keyboard.h"

#include <cctype>
#include <utility>

#include "platform/keys.h"

namespace tolmar::platform {
namespace {

struct KeyboardState {
    KeySource source;
    // At most one key is held; while it is set, the waiting functions return true without asking
    // the source again.
    int held_key = kNoKey;
    bool shift = false;
    int watched_fd = -1;
};

KeyboardState& state() {
    static KeyboardState s;
    return s;
}

}  // namespace

// Returns kExtended plus the scan code, found from the key's place in its row: 'O' is lowered to
// 'o', index 8 of the first row, giving 0x10 + 8 = 0x18. Other characters give 0, which
// decode_escape takes as no Alt key.
int alt_key_code(char c) {
    // Scan codes of the letter and digit keys of the PC keyboard.
    static const char* const rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const int row_start[] = {0x10, 0x1E, 0x2C};
    const char lower = char(std::tolower(static_cast<unsigned char>(c)));
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i)
            if (rows[r][i] == lower) return kExtended + row_start[r] + i;
    if (lower >= '1' && lower <= '9') return kExtended + 0x78 + (lower - '1');
    // '0' follows '9' on the keyboard, and '9' gives 0x78 + 8 = 0x80.
    if (lower == '0') return kExtended + 0x81;
    return 0;
}

void keyboard_set_source(KeySource source) {
    state().source = std::move(source);
    // A key held from the previous source must not reach readers of the new one.
    state().held_key = kNoKey;
}

int keyboard_read(int timeout_ms) {
    KeyboardState& s = state();
    if (s.held_key != kNoKey) return std::exchange(s.held_key, kNoKey);
    if (!s.source) return kNoKey;
    platform_before_wait();
    return s.source(timeout_ms);
}

bool keyboard_key_waiting(bool show_first) {
    KeyboardState& s = state();
    if (s.held_key == kNoKey && s.source) {
        if (show_first) platform_before_wait();
        s.held_key = s.source(0);
    }
    return s.held_key != kNoKey;
}

bool keyboard_wait_key_or_readable(int fd, int timeout_ms) {
    KeyboardState& s = state();
    if (s.held_key == kNoKey && s.source) {
        platform_before_wait();
        // KeySource takes only a timeout, so the descriptor reaches it through
        // keyboard_watched_fd, and only during this call.
        s.watched_fd = fd;
        s.held_key = s.source(timeout_ms);
        s.watched_fd = -1;
    }
    return s.held_key != kNoKey;
}

int keyboard_watched_fd() {
    return state().watched_fd;
}

bool keyboard_shift_held() {
    return state().shift;
}
// Handing out a held key leaves this flag as last set.
void keyboard_set_shift_held(bool held) {
    state().shift = held;
}

}  // namespace tolmar::platform

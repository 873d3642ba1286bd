// The terminal's loop and its display rules. The terminal keeps no cursor
// of its own: each byte reads the hardware cursor, corrects it and moves it.
#include "utilities/terminal_emulator.h"

#include <optional>
#include <string>

#include "hardware/hardware.h"
#include "kit/input.h"
#include "kit/window.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "serial/serial_port.h"
#include "shell/screen_ops.h"
#include "terminal/keyboard.h"
#include "terminal/screen.h"

namespace tolmar::utilities {

namespace {

constexpr int kLeaveKey = 5;  // Ctrl-E
constexpr int kHintRow = 24;
constexpr int kHintCol = 2;
constexpr std::string_view kHint = " Press Cntrl E to Exit ";
// While bytes stream in, the screen is shown at most this often, so a burst
// appears at once instead of byte by byte.
constexpr int64_t kDrawIntervalMs = 20;
// Address characters by axis byte; index 0 (plain RS-232) is never sent.
constexpr char kAxisCharacters[] = "70123456";

bool printable(uint8_t b) {
    return b >= 0x20 && b <= 0x7E;
}

// The text area is the window without its border: rows 0 to 23 and columns 0 to 79 leave rows 1 to
// 22 and columns 1 to 78.
TextArea current_text_area() {
    const kit::Rect outer = kit::window_outer(kit::window_current());
    return {outer.top + 1, outer.left + 1, outer.bottom - 1, outer.right - 1};
}

}  // namespace

ByteEffect terminal_byte_effect(uint8_t b, ScreenPoint cursor, TextArea area, int typed_columns) {
    ByteEffect effect;
    int row = cursor.row;
    int col = cursor.col;
    if (col < area.left)
        ++col;
    else if (col > area.right) {
        col = area.left;
        ++row;
    }
    if (row > area.bottom) {
        effect.scroll = true;
        row = area.bottom;
        col = area.left;
    }
    if (b == ascii::kBackspace) {
        if (col > area.left && col <= area.right) {
            --col;
            effect.writes = true;
            effect.cell = {row, col};
        } else if (col <= area.left && typed_columns > area.right - area.left - 1 &&
                   row > area.top) {
            --row;
            col = area.right;
            effect.writes = true;
            effect.cell = {row, col};
        }
    } else if (b == ascii::kLineFeed) {
        ++row;
        col = area.left;
    } else if (printable(b)) {
        effect.writes = true;
        effect.cell = {row, col};
        effect.ch = b;
        ++col;
    }
    effect.cursor = {row, col};
    return effect;
}

void terminal_show_byte(uint8_t b) {
    const TextArea area = current_text_area();
    ScreenPoint cursor;
    shell::read_cursor(cursor.row, cursor.col);
    const ByteEffect effect = terminal_byte_effect(b, cursor, area, serial::comm_typed_columns());
    // The scroll comes first because the effect's cell and cursor are positions on the screen
    // after scrolling.
    if (effect.scroll) shell::scroll_region_up(area.top, area.left, area.bottom, area.right);
    if (effect.writes) {
        int row = effect.cell.row;
        int col = effect.cell.col;
        shell::put_cell(effect.ch, row, col, 'N', true);
    }
    if (effect.scroll || effect.writes || effect.cursor.row != cursor.row ||
        effect.cursor.col != cursor.col)
        shell::move_cursor(effect.cursor.row, effect.cursor.col);
}

void send_axis_prefix() {
    const uint8_t axis = serial::port_settings().axis;
    if (axis != 0 && axis < sizeof kAxisCharacters - 1) {
        serial::comm_send_wait_reply('/');
        serial::comm_send_wait_reply(uint8_t(kAxisCharacters[axis]));
    }
    serial::comm_send_wait_reply(ascii::kCarriageReturn);
}

void terminal_interrupt_handler() {
    int row, col;
    shell::read_cursor(row, col);
    shell::move_cursor(row, current_text_area().left);
    serial::comm_send_byte(ascii::kInterrupt);
}

int run_terminal_emulator() {
    kit::set_help_topic("TERMINAL");
    kit::set_help_close_key(platform::kKeyEsc);
    const kit::ScopedWindow window(0, 0, 23, 79, " ORVANTEK Terminal Emulator ");
    shell::put_text_at(kHintRow, kHintCol, kHint, 'N');
    kit::window_clear(window);
    kit::window_print(window, 0, 0, "");
    shell::move_cursor(1, 1);
    platform::screen_show_cursor(true);  // the user's typing shows at the cursor
    hardware::Availability handling;
    hardware::available_or_refuse(hardware::Utility::TerminalEmulator, handling);
    if (handling.handling == hardware::Handling::AxisPrefix) send_axis_prefix();

    int64_t last_draw = platform::clock_ms_since_midnight();
    for (;;) {
        const bool key_came = kit::key_waiting(false);
        // After help or a window move (taken by the kit), bytes received
        // meanwhile show at once rather than after the next key.
        if (const int key = key_came ? kit::take_key() : platform::kNoKey;
            key != platform::kNoKey) {
            if ((key & 0xFF) == kLeaveKey) break;
            if (key == platform::kKeyCtrlC)
                terminal_interrupt_handler();
            else
                serial::comm_send_byte(uint8_t(key & 0xFF));
        }
        const std::optional<uint8_t> byte = serial::comm_read_byte();
        terminal_show_byte(byte.value_or(0));
        if (!key_came && !byte) {
            serial::comm_wait_for_input_or_key(-1);  // shows the screen before it sleeps
            last_draw = platform::clock_ms_since_midnight();
        } else if (platform::elapsed_ms_since(last_draw) >= kDrawIntervalMs) {
            platform::platform_before_wait();
            last_draw = platform::clock_ms_since_midnight();
        }
    }
    shell::put_text_at(kHintRow, kHintCol, std::string(80 - kHintCol, ' '), 'N');
    return 256;
}

}  // namespace tolmar::utilities

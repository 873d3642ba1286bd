// The Terminal Emulator: every key typed goes to the controller as one
// byte, every byte the controller sends is shown in a full-screen window by
// the terminal's own rules for wrap, scroll and backspace. Ctrl-C reaches
// the controller as 0x03, Ctrl-E leaves.
#pragma once

#include <cstdint>

namespace tolmar::utilities {

// The inside of a window in screen coordinates.
struct TextArea {
    int top, left, bottom, right;
};

struct ScreenPoint {
    int row, col;
};

// What one received byte does to the text area, in the order to apply it:
// scroll it up one line, write a cell, leave the cursor at cursor.
struct ByteEffect {
    bool scroll = false;
    bool writes = false;
    ScreenPoint cell{0, 0};
    uint8_t ch = ' ';
    ScreenPoint cursor{0, 0};
};

// The display rules for one byte b with the cursor at cursor: a cursor left
// of the area steps in, one right of it goes to the next row, one below it
// scrolls; then BS erases the character before the cursor (at the left edge
// it wraps to the right edge of the row above when the typed-column count
// is above the area's width - 2, never above the top row), LF goes to the
// left edge of the next row, a printable byte (0x20 to 0x7E) is written and
// the cursor moves on, and every other byte (0 included) changes nothing more.
ByteEffect terminal_byte_effect(uint8_t b, ScreenPoint cursor, TextArea area, int typed_columns);

// Shows a received byte in the current window by those rules, at the
// hardware cursor, with the typed-column count of the serial driver.
void terminal_show_byte(uint8_t b);

// Addresses the selected axis: "/", the axis character ("0" to "6") and CR
// when the port settings name an axis, CR alone for plain RS-232; each byte
// waits up to 2 seconds for its reply, which is thrown away.
void send_axis_prefix();

// What Ctrl-C does while the terminal runs: the cursor goes to the left edge
// of its row (the console echoes nothing here) and 0x03 goes to the controller.
void terminal_interrupt_handler();

// The Main Menu's Terminal Emulator action; returns 256 after Ctrl-E. Never
// spins: with neither a key nor a byte waiting it sleeps until one arrives,
// and while bytes stream in it shows the screen at most every few
// milliseconds, without skipping a byte.
int run_terminal_emulator();

}  // namespace tolmar::utilities

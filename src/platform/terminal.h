// The user's terminal: shows the screen model with the terminal's terminfo
// strings (bright colours as colours where it has 16 or more, else bold)
// and delivers the terminal's key bytes as key codes. The only module that writes
// terminal bytes. The terminal is restored on every way out.
#pragma once

namespace tolmar::platform {

// Takes over the terminal (alternate screen, raw keys, Ctrl-C as key 3) and
// installs itself as the key source and the before-wait refresh. Returns
// false, with the terminal untouched, when stdin/stdout is not a terminal
// or its terminfo entry cannot be found (TERM unset or unknown) or has no
// cursor addressing.
bool terminal_open();

// Gives the terminal back as it was. Safe to call more than once.
void terminal_close();

// Shows what changed in the screen model since the last refresh. While the
// terminal is smaller than the screen it shows instead a message with the
// size needed and the size it has, and keys typed meanwhile are dropped
// (not acted on, not replayed when the size is right again).
void terminal_refresh();

// Rings the terminal bell.
void terminal_beep();

}  // namespace tolmar::platform

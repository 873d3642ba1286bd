// The user's terminal: shows the screen model with the terminal's terminfo
// strings (bright colours as colours where it has 16 or more, else bold)
// and delivers the terminal's key bytes as key codes. The only module that writes
// terminal bytes. The terminal is restored on every way out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
// (not acted on, not replayed when the size is right again), each with the
// bell.
void terminal_refresh();

// Whether the terminal is smaller than the screen, so that it shows the
// size message: a picture must not be drawn over it then.
bool terminal_too_small();

// Rings the terminal bell.
void terminal_beep();

// Whether terminal_open has taken the terminal.
bool terminal_is_open();

// Sends a request the terminal answers on its input (a device attributes
// or cell size report) and returns the answer: ESC "[", parameters and
// final_byte. Key bytes that arrive meanwhile are kept as keys. Nothing
// when the terminal is not open or does not answer within timeout_ms.
std::optional<std::string> terminal_query(std::string_view request, char final_byte,
                                          int timeout_ms);

// The hand-over to a picture drawn in place of the text screen: the
// terminal is cleared and its cursor hidden, and until terminal_end_picture
// the picture owns the terminal (refreshes of the text screen wait).
void terminal_begin_picture();
// Whether the terminal was cleared under the picture (it was resized)
// since the last call, so the whole picture must be sent again.
bool terminal_take_picture_cleared();
// One cell of a symbol picture: a Unicode character in a PC attribute.
void terminal_put_picture_cell(int row, int col, char32_t glyph, uint8_t attr);
// Sends the picture cells put since the last call.
void terminal_show_picture_cells();
// Bytes of a pixel picture (sixel or kitty graphics), sent as they are;
// where they leave the cursor and the colours is theirs.
void terminal_write_picture_bytes(std::string_view bytes);
// Gives the terminal back to the text screen: the next refresh clears it
// and sends every cell and the cursor as the screen model has them.
void terminal_end_picture();

}  // namespace tolmar::platform

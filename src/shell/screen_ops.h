// Low-level screen operations used outside the window system: the hardware
// cursor, scrolling a rectangle, direct writes of cells with an attribute
// code, centred printing and waits counted in clock ticks.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolmar::shell {

// Attribute byte of a one-letter code: "R" 0x70, "N" 0x07, "B" 0x42, else 0x07.
uint8_t attribute_of_code(char code);

void hide_cursor();  // invisible, parked at row 25, column 81
void read_cursor(int& row, int& col);
void move_cursor(int row, int col);
// Scrolls the screen rectangle up one line; the new bottom line is blank in 0x07.
void scroll_region_up(int top, int left, int bottom, int right);

// Writes one cell at byte offset row * 160 + col * 2 and moves col and the
// hardware cursor on by one (col may reach 80: the next write lands on the
// next row). With printable_only, a non-printable character changes nothing.
void put_cell(uint8_t ch, int& row, int& col, char code, bool printable_only);
// Writes the text from (row, col); the hardware cursor ends where it was.
void put_text_at(int row, int col, std::string_view text, char code);
void put_text_centred(int row, int left, int right, std::string_view text, char code);
// Prints in the current window at column (right - left - length) / 2 - 1.
void print_centred(int window_row, int left, int right, std::string_view text);

// Returns after n ticks of the 18.2-a-second clock have passed.
void wait_ticks(uint16_t n);

}  // namespace tolmar::shell

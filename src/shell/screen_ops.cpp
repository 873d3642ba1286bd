// Screen operations on the screen model. Direct writes go through the kit,
// so a cell written over a window becomes part of that window and reappears
// or vanishes with it, as a write into screen memory would.
#include "shell/screen_ops.h"

#include <algorithm>
#include <cctype>

#include "kit/window.h"
#include "platform/clock.h"
#include "terminal/screen.h"

namespace tolmar::shell {

using namespace platform;

uint8_t attribute_of_code(char code) {
    switch (std::toupper(static_cast<unsigned char>(code))) {
        case 'R':
            return 0x70;
        case 'B':
            return 0x42;
        default:
            return 0x07;
    }
}

void hide_cursor() {
    screen_show_cursor(false);
    screen_move_cursor(25, 81);
}

void read_cursor(int& row, int& col) {
    const CursorState cursor = screen_cursor();
    row = cursor.row;
    col = cursor.col;
}

void move_cursor(int row, int col) {
    screen_move_cursor(row, col);
}

void scroll_region_up(int top, int left, int bottom, int right) {
    // Clamping keeps the reads and writes on the screen; a rectangle left empty by it changes
    // nothing.
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, kScreenRows - 1);
    right = std::min(right, kScreenCols - 1);
    // Rows go from top to bottom so that each is read before it is overwritten: for rows 2 to 4,
    // row 2 takes row 3, row 3 takes row 4, and row 4 becomes blank.
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) {
            const Cell below = row < bottom ? screen_cell(row + 1, col) : Cell{' ', kAttrNormal};
            kit::screen_direct_write(row, col, below.ch, below.attr);
        }
}

void put_cell(uint8_t ch, int& row, int& col, char code, bool printable_only) {
    if (printable_only && !(ch >= 0x20 && ch <= 0x7E)) return;
    // The linear offset carries a column past the edge into the next row: row 3, column 80 gives
    // 640, index 320, hence row 4, column 0. An offset outside the screen writes nothing, yet col
    // and the cursor still advance.
    const long offset = long(row) * kBytesPerRow + long(col) * 2;
    if (offset >= 0 && offset < long(kScreenRows) * kBytesPerRow) {
        const long index = offset / 2;
        kit::screen_direct_write(int(index / kScreenCols), int(index % kScreenCols), ch,
                                 attribute_of_code(code));
    }
    ++col;
    move_cursor(row, col);
}

// put_cell moves the hardware cursor with each byte, hence the save and restore; row and col are
// copies, so the caller's values stay.
void put_text_at(int row, int col, std::string_view text, char code) {
    int saved_row, saved_col;
    read_cursor(saved_row, saved_col);
    for (char byte : text)
        put_cell(uint8_t(byte), row, col, code, false);
    move_cursor(saved_row, saved_col);
}

void put_text_centred(int row, int left, int right, std::string_view text, char code) {
    // With left 0, right 80 and ten characters the column is 70 / 2 - 1 = 34.
    put_text_at(row, (right - left - int(text.size())) / 2 - 1, text, code);
}

void print_centred(int window_row, int left, int right, std::string_view text) {
    kit::window_print(kit::window_current(), window_row, (right - left - int(text.size())) / 2 - 1,
                      text);
}

void wait_ticks(uint16_t n) {
    platform::clock_wait_ticks(n);
}

}  // namespace tolmar::shell

// The text area of a log window as teletype output leaves it, kept apart
// from the window: writing costs a few byte operations a byte however much
// scrolls past, and the window shows the text when it is drawn. For output
// that comes far faster than a screen can show it (a check's listing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tolmar::kit {

struct Window;

class ScrollingText {
  public:
    // A blank text area of rows x cols cells (each at least 1), the cursor
    // at its top left.
    ScrollingText(int rows, int cols);

    // Teletype output: CR goes back to the start of the row, LF starts a
    // new row, BS steps back one cell within the row, a tab moves to the
    // next multiple of 8 (at most the last column); every other byte is
    // put at the cursor, which moves on, to a new row after the last
    // column. A new row below the last scrolls the text up one row.
    void write(std::string_view text);

    // Puts every cell of the text area into the window's inside from its
    // top left, in the window's text attribute (what does not fit is left
    // out), and the window cursor at the text's cursor. nullptr does nothing.
    void show(Window* window) const;

  private:
    // Where row `row` of the area starts in cells_.
    size_t row_start(int row) const { return size_t((first_ + row) % rows_ * cols_); }
    void new_line();

    int rows_;
    int cols_;
    // The rows as a ring: row r of the area is ring row (first_ + r) % rows_.
    std::vector<uint8_t> cells_;
    int first_ = 0;
    int row_ = 0;
    int col_ = 0;
};

}  // namespace tolmar::kit

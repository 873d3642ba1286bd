// The characters written on a graphics screen's text grid, cell by cell,
// kept beside the framebuffer's pixels: a display that shows the screen in
// a terminal's own character cells shows these as characters, whatever the
// pixels around them. Needs no terminal.
#pragma once

#include <string_view>
#include <vector>

namespace tolmar::graphics {

class TextCells {
  public:
    // An empty grid of rows x cols cells (none when either is 0 or less).
    TextCells(int rows, int cols);

    int rows() const { return rows_; }
    int cols() const { return cols_; }

    // The text at a 1-based text row and column, as Framebuffer::text draws
    // it: characters beyond the grid's edge are left out.
    void put(int row, int col, std::string_view text);
    // The character at a 0-based cell; 0 where no text was written or
    // outside the grid.
    char at(int row, int col) const;

  private:
    int rows_;
    int cols_;
    std::vector<char> cells_;
};

}  // namespace tolmar::graphics

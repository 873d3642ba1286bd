// The text grid beside a framebuffer.
#include "graphics/text_cells.h"

#include <algorithm>

namespace tolmar::graphics {

// Negative sizes become 0 before the product, since size_t would turn them into huge counts.
TextCells::TextCells(int rows, int cols)
    : rows_(std::max(rows, 0)), cols_(std::max(cols, 0)), cells_(size_t(rows_) * size_t(cols_)) {}

void TextCells::put(int row, int col, std::string_view text) {
    const int r = row - 1;
    if (r < 0 || r >= rows_) return;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each character is checked alone: text at column 0 loses only its first character, and a
        // grid of width 0 stores nothing.
        const int c = col - 1 + int(i);
        if (c >= 0 && c < cols_) cells_[size_t(r) * size_t(cols_) + size_t(c)] = text[i];
    }
}

char TextCells::at(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return 0;
    return cells_[size_t(row) * size_t(cols_) + size_t(col)];
}

}  // namespace tolmar::graphics

// The text area as a ring of rows: a scroll moves the ring's start and
// blanks one row instead of copying every cell, and a run of text goes into
// its row in one copy.
#include "kit/scrolling_text.h"

#include <algorithm>
#include <cstring>

#include "kit/window.h"

namespace tolmar::kit {

ScrollingText::ScrollingText(int rows, int cols)
    : rows_(std::max(rows, 1)), cols_(std::max(cols, 1)), cells_(size_t(rows_ * cols_), ' ') {}

void ScrollingText::new_line() {
    col_ = 0;
    if (row_ + 1 < rows_) {
        ++row_;
        return;
    }
    first_ = (first_ + 1) % rows_;
    std::memset(&cells_[row_start(row_)], ' ', size_t(cols_));
}

void ScrollingText::write(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const char ch = text[at];
        if (ch == '\n') {
            new_line();
        } else if (ch == '\r') {
            col_ = 0;
        } else if (ch == '\b') {
            if (col_ > 0) --col_;
        } else if (ch == '\t') {
            col_ = std::min((col_ / 8 + 1) * 8, cols_ - 1);
        } else {
            // The bytes up to the next one that acts, as far as the row reaches.
            size_t end = at + 1;
            const size_t row_end = at + size_t(cols_ - col_);
            while (end < text.size() && end < row_end && text[end] != '\n' && text[end] != '\r' &&
                   text[end] != '\b' && text[end] != '\t')
                ++end;
            std::memcpy(&cells_[row_start(row_) + size_t(col_)], text.data() + at, end - at);
            col_ += int(end - at);
            if (col_ >= cols_) new_line();
            at = end;
            continue;
        }
        ++at;
    }
}

void ScrollingText::show(Window* window) const {
    if (!window) return;
    const uint8_t attr = window_attr(window, kTextAttr);
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < cols_; ++c)
            window_put_cell(window, r, c, cells_[row_start(r) + size_t(c)], attr);
    }
    window_set_cursor(window, row_, col_);
}

}  // namespace tolmar::kit

// Where the rows of the text screen moved between what a terminal shows and
// what the screen model holds: a block of rows scrolled up or down, as the
// Terminal Emulator's window, a scrolling editor or a log window do. The
// renderer moves such a block with the terminal's own scrolling and then
// draws only what still differs. Pure: cells in, a shift out; the cost of
// the terminal's scrolling comes from the caller.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "terminal/screen.h"

namespace tolmar::platform {

using ScreenCells = std::array<Cell, kScreenRows * kScreenCols>;
// Per row: whether the terminal's cells there are unknown, so every cell
// of the row must be drawn.
using UnknownRows = std::array<bool, kScreenRows>;

// Rows top to bottom scrolled by `by` rows: up (towards row 0) when by is
// positive, down when negative. The rows that come in at the bottom (or
// the top) are filled by the terminal.
struct RowShift {
    int top = 0;
    int bottom = 0;
    int by = 0;
    bool operator==(const RowShift&) const = default;
};

// What the terminal needs to scroll: its bytes for the shift, or nothing
// when it cannot scroll that way.
using ShiftCost = std::function<std::optional<int>(const RowShift&)>;

// The shift of rows among 0 to last_row after which the fewest bytes bring
// the terminal from shown (with its unknown rows) to wanted, counting the
// shift's own bytes; nothing when no shift saves bytes. fill is the cell
// the terminal fills incoming rows with, nothing when no cell shows what
// the terminal fills them with (they are drawn whole).
std::optional<RowShift> best_row_shift(const ScreenCells& shown, const UnknownRows& unknown,
                                       const ScreenCells& wanted, std::optional<Cell> fill,
                                       int last_row, const ShiftCost& cost);

// What the terminal shows after the shift: the rows moved, the incoming
// rows filled with fill, or unknown without it.
void apply_row_shift(ScreenCells& shown, UnknownRows& unknown, const RowShift& shift,
                     std::optional<Cell> fill);

}  // namespace tolmar::platform

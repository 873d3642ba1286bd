// Finding a scrolled block of rows by what it saves: for every pair of a
// wanted row and a shown row, the bytes that draw the one over the other;
// a shift is then a sum over its rows, taken from running sums, so every
// block and distance is weighed.
#include "terminal/row_shift.h"

#include <algorithm>
#include <cstdlib>

#include "platform/cp437.h"

namespace tolmar::platform {
namespace {

// About what a cursor move before a run of changed cells costs, and an
// attribute change inside a run.
constexpr int kMoveBytes = 6;
constexpr int kPenBytes = 6;

const Cell* row_of(const ScreenCells& cells, int row) {
    return cells.data() + row * kScreenCols;
}

// Bytes that draw want over a terminal row showing have (nullptr: unknown,
// every cell is drawn).
int row_cost(const Cell* want, const Cell* have) {
    int bytes = 0;
    bool in_run = false;
    int pen = -1;
    for (int col = 0; col < kScreenCols; ++col) {
        if (have != nullptr && want[col] == have[col]) {
            in_run = false;
            continue;
        }
        if (!in_run) bytes += kMoveBytes;
        in_run = true;
        if (pen >= 0 && want[col].attr != pen) bytes += kPenBytes;
        pen = want[col].attr;
        bytes += cp437_utf8_length(want[col].ch);
    }
    return bytes;
}

}  // namespace

std::optional<RowShift> best_row_shift(const ScreenCells& shown, const UnknownRows& unknown,
                                       const ScreenCells& wanted, std::optional<Cell> fill,
                                       int last_row, const ShiftCost& cost) {
    const int rows = last_row + 1;
    // same[r]: row r drawn where it is; incoming[r]: drawn over a filled row.
    std::array<int, kScreenRows> same{}, incoming{};
    int changed_rows = 0;
    for (int r = 0; r < rows; ++r) {
        same[r] = row_cost(row_of(wanted, r), unknown[r] ? nullptr : row_of(shown, r));
        changed_rows += same[r] > 0;
    }
    // A block that moves changes two rows at least.
    if (changed_rows < 2) return std::nullopt;
    std::array<Cell, kScreenCols> fill_row;
    if (fill) fill_row.fill(*fill);
    for (int r = 0; r < rows; ++r)
        incoming[r] = row_cost(row_of(wanted, r), fill ? fill_row.data() : nullptr);
    // Only distances at which some wanted row is a shown row exactly are
    // worth weighing (a block that scrolled brings its rows along whole).
    auto same_row = [&](int r, int from) {
        return !unknown[from] &&
               std::equal(row_of(wanted, r), row_of(wanted, r) + kScreenCols, row_of(shown, from));
    };
    std::array<bool, kScreenRows> distance_matches{};
    for (int r = 0; r < rows; ++r)
        for (int from = 0; from < rows; ++from)
            if (from != r && !distance_matches[std::abs(from - r)] && same_row(r, from))
                distance_matches[std::abs(from - r)] = true;
    // moved[r][from]: wanted row r drawn over shown row from, for the
    // distances weighed.
    std::array<std::array<int, kScreenRows>, kScreenRows> moved{};
    for (int r = 0; r < rows; ++r)
        for (int from = 0; from < rows; ++from)
            if (distance_matches[std::abs(from - r)])
                moved[r][from] =
                    row_cost(row_of(wanted, r), unknown[from] ? nullptr : row_of(shown, from));

    std::optional<RowShift> best;
    int best_saving = 0;
    auto consider = [&](const RowShift& shift, int saving) {
        if (saving <= best_saving) return;  // the shift's own bytes only lower it
        const std::optional<int> bytes = cost(shift);
        if (!bytes || saving - *bytes <= best_saving) return;
        best_saving = saving - *bytes;
        best = shift;
    };
    for (int by = 1; by < rows; ++by) {
        if (!distance_matches[by]) continue;
        // Running sums of what a row saves when it takes the row by below
        // (up), the row by above (down), or comes in filled.
        std::array<int, kScreenRows + 1> up{}, down{}, in{};
        for (int r = 0; r < rows; ++r) {
            up[r + 1] = up[r] + (r + by < rows ? same[r] - moved[r][r + by] : 0);
            down[r + 1] = down[r] + (r >= by ? same[r] - moved[r][r - by] : 0);
            in[r + 1] = in[r] + same[r] - incoming[r];
        }
        for (int top = 0; top + by < rows; ++top)
            for (int bottom = top + by; bottom < rows; ++bottom) {
                const int first_in = bottom - by + 1;
                consider({top, bottom, by}, up[first_in] - up[top] + in[bottom + 1] - in[first_in]);
                const int last_in = top + by - 1;
                consider({top, bottom, -by},
                         in[last_in + 1] - in[top] + down[bottom + 1] - down[last_in + 1]);
            }
    }
    return best;
}

void apply_row_shift(ScreenCells& shown, UnknownRows& unknown, const RowShift& shift,
                     std::optional<Cell> fill) {
    const int distance = std::abs(shift.by);
    auto take = [&](int row, int from) {
        for (int col = 0; col < kScreenCols; ++col)
            shown[row * kScreenCols + col] = shown[from * kScreenCols + col];
        unknown[row] = unknown[from];
    };
    auto fill_in = [&](int row) {
        if (fill)
            for (int col = 0; col < kScreenCols; ++col)
                shown[row * kScreenCols + col] = *fill;
        unknown[row] = !fill;
    };
    if (shift.by > 0) {
        for (int row = shift.top; row <= shift.bottom - distance; ++row)
            take(row, row + distance);
        for (int row = shift.bottom - distance + 1; row <= shift.bottom; ++row)
            fill_in(row);
    } else {
        for (int row = shift.bottom; row >= shift.top + distance; --row)
            take(row, row - distance);
        for (int row = shift.top; row < shift.top + distance; ++row)
            fill_in(row);
    }
}

}  // namespace tolmar::platform

// Screen model state: one grid of cells, the cursor, the video mode.
#include "terminal/screen.h"

#include <array>

namespace tolmar::platform {
namespace {

struct ScreenState {
    std::array<Cell, kScreenRows * kScreenCols> cells;
    CursorState cursor;
    int video_mode = kVideoModeColour;
    uint64_t generation = 0;
    ScreenState() { cells.fill(kBlankCell); }
};

ScreenState& state() {
    static ScreenState s;
    return s;
}

bool on_screen(int row, int col) {
    return row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols;
}

}  // namespace

// The generation goes on counting: a renderer that saw the screen before
// must not take the new one for it.
void screen_reset() {
    const uint64_t generation = state().generation;
    state() = ScreenState{};
    state().generation = generation + 1;
}

Cell screen_cell(int row, int col) {
    return on_screen(row, col) ? state().cells[row * kScreenCols + col] : kBlankCell;
}

void screen_set_cell(int row, int col, Cell cell) {
    if (!on_screen(row, col)) return;
    Cell& target = state().cells[row * kScreenCols + col];
    if (target == cell) return;
    target = cell;
    ++state().generation;
}

CursorState screen_cursor() {
    return state().cursor;
}

void screen_move_cursor(int row, int col) {
    state().cursor.row = row;
    state().cursor.col = col;
    ++state().generation;
}

void screen_show_cursor(bool visible) {
    state().cursor.visible = visible;
    ++state().generation;
}

int screen_video_mode() {
    return state().video_mode;
}
void screen_set_video_mode(int mode) {
    state().video_mode = mode;
}

uint64_t screen_generation() {
    return state().generation;
}

std::string screen_row_text(int row) {
    std::string text;
    for (int col = 0; col < kScreenCols; ++col)
        text += char(screen_cell(row, col).ch);
    return text;
}

}  // namespace tolmar::platform

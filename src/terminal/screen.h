// The 80 x 25 text screen as the program sees it: cells of a code-page-437
// byte and an attribute byte, the hardware cursor and the video mode.
// This is a model only; the terminal renderer shows it, tests read it.
#pragma once

#include <cstdint>
#include <string>

namespace tolmar::platform {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
constexpr int kBytesPerRow = kScreenCols * 2;

// PC text attributes: bits 0-3 foreground (bit 3 bright), bits 4-6 background.
constexpr uint8_t kAttrNormal = 0x07;
constexpr uint8_t kAttrBright = 0x0F;
constexpr uint8_t kAttrReverse = 0x70;
constexpr uint8_t kAttrUnderline = 0x01;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = kAttrNormal;
    bool operator==(const Cell&) const = default;
};
constexpr Cell kBlankCell{' ', kAttrNormal};

// Video modes as the BIOS reports them: 7 is the monochrome adapter.
constexpr int kVideoModeColour = 3;
constexpr int kVideoModeMono = 7;

struct CursorState {
    int row = 0;
    int col = 0;
    bool visible = true;
};

// Resets every cell to kBlankCell, the cursor to (0,0) visible, the mode to colour.
void screen_reset();

// Out-of-range positions read as kBlankCell and are ignored on write.
Cell screen_cell(int row, int col);
void screen_set_cell(int row, int col, Cell cell);

CursorState screen_cursor();
void screen_move_cursor(int row, int col);
void screen_show_cursor(bool visible);

int screen_video_mode();
void screen_set_video_mode(int mode);

// Counts changes, so a renderer can tell cheaply that nothing happened.
uint64_t screen_generation();

// The characters of one row (bytes as stored), for tests and diagnostics.
std::string screen_row_text(int row);

}  // namespace tolmar::platform

// Drawing an editor's text into its kit window: every character AND the
// display mask, one cell for each line break (its marker when show breaks
// is on), a line longer than the width going on in the next row, blank rows
// after the end of text, and the block being marked in the block attribute.
#pragma once

#include "editor/editor.h"

namespace tolmar::editor {

// Cells shown for the line breaks when show breaks is on.
constexpr uint8_t kHardBreakMarker = 0x14;
constexpr uint8_t kSoftBreakMarker = 0x1D;

// Offsets from..to, both included; empty when to < from.
struct BlockRange {
    int from = 0;
    int to = -1;
};

// Fills the whole window from the window top.
void draw_text(const Editor& editor, BlockRange block = {});
// The window cursor and the hardware cursor to the editor's cursor.
void place_cursor(const Editor& editor);

}  // namespace tolmar::editor

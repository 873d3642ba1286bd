// Drawing the text into the editor's window, cell by cell.
#include "editor/display.h"

#include "editor/cursor_moves.h"
#include "kit/window.h"

namespace tolmar::editor {

namespace {

// Fills the rest of a row with blanks from col.
void blank_row(kit::Window* window, int row, int col, int width, uint8_t attr) {
    for (; col < width; ++col)
        kit::window_put_cell(window, row, col, ' ', attr);
}

// A hidden break still takes one cell, a blank, so the block attribute and the cursor have a place
// to show. Any break other than kHardBreak gets the soft marker.
uint8_t break_cell(const Editor& editor, uint8_t byte) {
    if (!editor.show_breaks) return ' ';
    return byte == kHardBreak ? kHardBreakMarker : kSoftBreakMarker;
}

}  // namespace

void draw_text(const Editor& editor, BlockRange block) {
    kit::Window* window = editor.window;
    const int width = editor.width;
    const int height = editor.height;
    const uint8_t normal = kit::window_attr(window, kit::kTextAttr);
    const uint8_t marked = kit::window_attr(window, kit::kHighlightAttr);
    const TextBuffer& text = editor.text;
    int offset = editor.window_top;
    int row = 0;
    int col = 0;
    while (row < height) {
        // The offset stays put from here on: each further pass blanks one row, the first from the
        // column where the text stopped.
        if (offset >= text.length) {
            blank_row(window, row++, col, width, normal);
            col = 0;
            continue;
        }
        // Tested before the byte is read, so a break after a full row gets its own cell: at width
        // 10, a 10-character line has its break in column 0 of the next row, matching the 10 / 10
        // + 1 = 2 rows cursor_moves counts.
        if (col == width) {  // a long line goes on in the next row
            ++row;
            col = 0;
            continue;
        }
        const uint8_t byte = text.at(offset);
        const uint8_t attr = offset >= block.from && offset <= block.to ? marked : normal;
        if (is_line_break(byte)) {
            kit::window_put_cell(window, row, col, break_cell(editor, byte), attr);
            blank_row(window, row++, col + 1, width, normal);
            col = 0;
        } else {
            kit::window_put_cell(window, row, col++, byte & editor.display_mask, attr);
        }
        ++offset;
    }
}

// The window must be scrolled to the cursor first, as cursor_row gives -1 for a line above the
// window top.
void place_cursor(const Editor& editor) {
    kit::window_set_cursor(editor.window, cursor_row(editor), cursor_col(editor));
    kit::window_place_hardware_cursor(editor.window);
}

}  // namespace tolmar::editor

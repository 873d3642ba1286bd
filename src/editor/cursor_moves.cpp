// Cursor movement and window scrolling over the text's offsets.
#include "editor/cursor_moves.h"

#include <algorithm>

namespace tolmar::editor {

namespace {

int row_width(const Editor& editor) {
    return std::max(1, editor.width);
}

int line_rows(const Editor& editor, int start) {
    return (line_end(editor.text, start) - start) / row_width(editor) + 1;
}

// Window row of an offset at or below the window top.
int row_of(const Editor& editor, int offset) {
    const int start = line_start(editor.text, offset);
    int row = 0;
    for (int line = editor.window_top; line >= 0 && line < start;
         line = next_line(editor.text, line))
        row += line_rows(editor, line);
    return row + (offset - start) / row_width(editor);
}

// The cursor to its column in the line starting at start, or that line's end.
void move_to_line(Editor& editor, int start) {
    editor.cursor = offset_in_line(editor.text, start, column_of(editor.text, editor.cursor));
}

// previous_line or next_line: the start of the neighbouring line, -1 when there is none.
using LineStep = int (*)(const TextBuffer&, int);

// The cursor to the neighbouring line; false when there is none.
bool step_line(Editor& editor, LineStep step) {
    const int start = step(editor.text, editor.cursor);
    if (start < 0) return false;
    move_to_line(editor, start);
    return true;
}

// Up to window height - 1 times: the window top and the cursor one line on,
// until the cursor has no line left to go to.
void move_page(Editor& editor, LineStep step) {
    for (int moved = 0; moved < editor.height - 1 && step_line(editor, step); ++moved) {
        const int top = step(editor.text, editor.window_top);
        if (top >= 0) editor.window_top = top;
    }
}

}  // namespace

int cursor_row(const Editor& editor) {
    if (line_start(editor.text, editor.cursor) < editor.window_top) return -1;
    return row_of(editor, editor.cursor);
}

int cursor_col(const Editor& editor) {
    return column_of(editor.text, editor.cursor) % row_width(editor);
}

void keep_cursor_at_row(Editor& editor, int row) {
    int top = line_start(editor.text, editor.cursor);
    int rows = column_of(editor.text, editor.cursor) / row_width(editor);
    for (;;) {
        const int previous = previous_line(editor.text, top);
        if (previous < 0) break;
        const int taken = line_rows(editor, previous);
        if (rows + taken > row) break;
        rows += taken;
        top = previous;
    }
    editor.window_top = top;
}

void scroll_to_cursor(Editor& editor) {
    editor.window_top = line_start(editor.text, std::min(editor.window_top, editor.text.length));
    const int row = cursor_row(editor);
    if (row < 0)
        keep_cursor_at_row(editor, 0);
    else if (row >= editor.height)
        keep_cursor_at_row(editor, editor.height - 1);
}

void move_left(Editor& editor) {
    if (editor.cursor > 0) --editor.cursor;
}

void move_right(Editor& editor) {
    if (editor.cursor < editor.text.length && editor.cursor < editor.text.capacity - 1)
        ++editor.cursor;
}

void move_up(Editor& editor) {
    step_line(editor, previous_line);
}

void move_down(Editor& editor) {
    step_line(editor, next_line);
}

// Lands on the space before the previous word of the line, or on column 0.
void move_word_left(Editor& editor) {
    const TextBuffer& text = editor.text;
    const int start = line_start(text, editor.cursor);
    int at = editor.cursor;
    if (at > start) --at;
    while (at > start && is_blank(text.at(at)))
        --at;
    while (at > start && !is_blank(text.at(at)))
        --at;
    editor.cursor = at;
}

// To the end of the current word, then over the spaces after it.
void move_word_right(Editor& editor) {
    const TextBuffer& text = editor.text;
    int at = editor.cursor;
    while (at < text.length && !is_line_break(text.at(at)) && !is_blank(text.at(at)))
        ++at;
    while (at < text.length && is_blank(text.at(at)))
        ++at;
    editor.cursor = at;
}

void move_line_start(Editor& editor) {
    editor.cursor = line_start(editor.text, editor.cursor);
}

void move_line_end(Editor& editor) {
    editor.cursor = line_end(editor.text, editor.cursor);
}

void move_page_up(Editor& editor) {
    move_page(editor, previous_line);
}

void move_page_down(Editor& editor) {
    move_page(editor, next_line);
}

void scroll_text_up(Editor& editor) {
    const int top = next_line(editor.text, editor.window_top);
    if (top < 0) return;
    editor.window_top = top;
    if (line_start(editor.text, editor.cursor) < top) move_down(editor);
}

void scroll_text_down(Editor& editor) {
    const int top = previous_line(editor.text, editor.window_top);
    if (top < 0) return;
    editor.window_top = top;
    if (cursor_row(editor) >= editor.height) move_up(editor);
}

void move_text_start(Editor& editor) {
    editor.cursor = 0;
    editor.window_top = 0;
}

void move_text_end(Editor& editor) {
    editor.cursor = editor.text.length;
}

void move_window_top(Editor& editor) {
    while (line_start(editor.text, editor.cursor) > editor.window_top)
        move_up(editor);
}

void move_window_bottom(Editor& editor) {
    for (;;) {
        const int next = next_line(editor.text, editor.cursor);
        if (next < 0 || row_of(editor, next) >= editor.height) break;
        move_to_line(editor, next);
    }
}

}  // namespace tolmar::editor

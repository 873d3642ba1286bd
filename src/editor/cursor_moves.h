// Cursor movement over the text and the window's top line: pure arithmetic
// on the editor record's offsets and its window size, nothing is drawn.
// A line takes (characters / width) + 1 rows of the window: a line longer
// than the width goes on in the next row.
#pragma once

#include "editor/editor.h"

namespace tolmar::editor {

// Window row of the cursor; -1 when its line lies above the window top.
int cursor_row(const Editor& editor);
// Window column of the cursor.
int cursor_col(const Editor& editor);
// Moves the window top so the cursor stands on the row, or as near to it as
// the text above allows.
void keep_cursor_at_row(Editor& editor, int row);
// Scrolls the window as little as possible so the cursor's row is inside it;
// a window top that no longer starts a line goes to the start of its line.
void scroll_to_cursor(Editor& editor);

void move_left(Editor& editor);
void move_right(Editor& editor);  // not past the end of text, nor capacity - 1
void move_up(Editor& editor);     // same column, or the line's end when shorter
void move_down(Editor& editor);
void move_word_left(Editor& editor);
void move_word_right(Editor& editor);
void move_line_start(Editor& editor);
void move_line_end(Editor& editor);
void move_page_up(Editor& editor);
void move_page_down(Editor& editor);
void scroll_text_up(Editor& editor);
void scroll_text_down(Editor& editor);
void move_text_start(Editor& editor);
void move_text_end(Editor& editor);
void move_window_top(Editor& editor);
void move_window_bottom(Editor& editor);

}  // namespace tolmar::editor

// Word wrap over a text buffer: breaking a line that is too long for the
// window at a space (it becomes a soft break) or, with no space, by a forced
// break, filling a short line from the next one of its paragraph, and
// justification with soft spaces. A line fits when it holds fewer than
// width - 1 characters. The cursor offset is carried through every change
// so it stays on the same character.
#pragma once

#include "editor/text_buffer.h"

namespace tolmar::editor {

// Narrower windows are not wrapped at all.
constexpr int kNarrowestWrapWidth = 3;

// The line break step for the line starting at start: soft spaces go, a
// short line ending in a soft break takes in the next line (a break at a
// blank turns back into that blank, a forced break is taken out), a long
// one is broken at the first space of the last run of spaces before column
// width - 2. A line without such a space is broken after width - 2
// characters by a new forced break, or left long when the buffer is full.
// Blanks that end a paragraph do not count: a line too long only by them
// stays as it is.
// Returns the start of the next line of the same paragraph when the line
// was broken, -1 when it ends its paragraph (or stays long).
int wrap_line(TextBuffer& text, int start, int width, int& cursor);

// The line break step on the line starting at start and every following
// line up to the end of its paragraph.
void wrap_paragraph(TextBuffer& text, int start, int width, int& cursor);

// The line break step on every line of the text.
void wrap_text(TextBuffer& text, int width, int& cursor);

// Pads every line from the one starting at start to the end of its
// paragraph that ends in a soft break to width - 2 characters, spreading
// soft spaces evenly between its words, the extra ones from the left.
// Stops when the buffer is full.
void justify_paragraph(TextBuffer& text, int start, int width, int& cursor);

}  // namespace tolmar::editor

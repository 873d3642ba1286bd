// The two commands that read keys of their own inside the edit loop: block
// marking with its highlight, and the search with its "Target:" field.
#pragma once

#include "editor/editor.h"

namespace tolmar::editor {

// Alt-M: highlights from the anchor to the cursor while movement keys move
// the cursor, until Esc, Alt-C (copy) or Alt-X (cut).
void mark_block(Editor& editor);

// Alt-S: asks for the text and moves the cursor to its first place from the
// cursor on, or from one after the cursor when the cursor stands on the
// match of the same text that the last search found (so repeating the
// search walks through the matches); the kit's warning beep when it is not
// found. The text is the engine's: Esc in the field leaves the cursor where
// it was, and what was typed there is offered by the next search of any
// editor of the engine.
void search_text(Editor& editor);

}  // namespace tolmar::editor

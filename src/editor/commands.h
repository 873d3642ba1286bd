// The editor's commands: the key table's rows, the fixed keys Enter,
// Backspace and Del, entering a character, and the block, paste, delete and
// reformat operations. They change the text and the cursor only; the edit
// loop draws afterwards. Full-buffer errors show the kit's error box.
#pragma once

#include <cstdint>

#include "editor/editor.h"

namespace tolmar::editor {

// Runs the command that takes the key. On the way Enter in insert mode
// becomes a line feed and Backspace becomes Del, and key is changed to
// match. Returns false when no command took the key.
bool run_command(Editor& editor, int& key);

// Runs the key if it is a movement key; false for any other key.
bool run_movement(Editor& editor, int key);

// Enters the low 8 bits of the key at the cursor: inserted, or written over
// the character at the cursor in overwrite mode. A line that has grown too
// long is wrapped first. A full buffer shows "Edit buffer is full". A byte
// the text keeps for its marks (0x0D, 0x1A, 0x8A, 0xA0) rings the bell and
// leaves the text as it was.
void enter_character(Editor& editor, int key);

// The text from the block anchor to the cursor, both ends included (never
// the end-of-text byte), into the scrap. Cut also takes it out of the text
// and puts the cursor at the start of the block's first line. Copy returns
// false (and cut leaves the text alone) when memory for the scrap is short.
bool copy_block(Editor& editor);
void cut_block(Editor& editor);

// Makes the scrap a copy of count bytes. Returns false, with error code 1
// and no scrap, when memory is short; an empty copy leaves no scrap.
bool replace_scrap(Editor& editor, const uint8_t* bytes, int count);

}  // namespace tolmar::editor

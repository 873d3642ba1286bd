// What the engine's own files share and the front end has no use for.
#pragma once

#include "editor/editor.h"

namespace tolmar::editor {

// True for a record that editor_create made and editor_destroy has not freed.
bool editor_is_live(const Editor* editor);
// Reads a key for the editor: F2 comes back as a key (the editor types it)
// instead of moving the window whose size the editor keeps.
int read_editor_key();

}  // namespace tolmar::editor

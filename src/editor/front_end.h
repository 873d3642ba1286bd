// The Editor item of the Main Menu: asks for the file, edits it in a
// full-screen editor with the status line in the window's top border, opens
// a window of example programs on F6 from which blocks can be copied, loads
// another file into the text on F7, and on Esc asks whether to save.
#pragma once

#include <string>

#include "editor/editor.h"

namespace tolmar::editor {

constexpr int kMainCapacity = 20000;
constexpr int kExamplesCapacity = 1000;

// The menu action. Returns 0 when no file was chosen or the user declined
// to create a new one, 2 when the file cannot be loaded, 256 after an edit.
int run_editor();

// The status callback: "Line:%3d Col:%2d Free:%d ", "Ins" or "Ovr" and the
// key hints, as the title of the editor's window. Returns 0.
int editor_status_callback(Editor& editor);

// The key filter: F6 and F7 stop the editor and return 1; any other key 0.
int editor_key_filter(Editor& editor);

// Where "examples.tlx" is read from: the current directory, else beside the
// executable, in its "share" folder, or in the folder of the help files.
// The bare name when none of them holds it.
std::string examples_file_path();

}  // namespace tolmar::editor

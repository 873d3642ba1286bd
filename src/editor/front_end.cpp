// The editor front end: the " ORVANTEK Editor " window, the main editor
// over it with the file name on screen row 24, examples mode with its second
// editor, loading a file into the text, the exit question and the save step.
#include "editor/front_end.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "kit/form.h"
#include "kit/input.h"
#include "kit/window.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "shell/dialogs.h"
#include "shell/file_picker.h"
#include "shell/help_files.h"
#include "shell/key_legend.h"
#include "shell/screen_ops.h"
#include "terminal/screen.h"

namespace tolmar::editor {

using namespace platform;
using shell::kCentred;
using shell::kDefaultRow;

namespace {

constexpr char kExamplesFile[] = "examples.tlx";
constexpr char kStatusKeys[] = "<F1>-Help <F6>-Examples <F7>-Load File <ESC>-Exit";

// Results of the menu action.
constexpr int kNothingEdited = 0;
constexpr int kLoadFailed = 2;
constexpr int kEdited = 256;

// Texts on screen row 24, outside every window.
constexpr int kStatusRow = 24;
constexpr int kNameColumn = 2;
constexpr size_t kNameBlanks = 13;
constexpr int kLoadingColumn = 40;
constexpr char kLoadingText[] = " Loading . . . ";
constexpr size_t kLoadingBlanks = 15;

constexpr size_t kNameFieldWidth = 40;
constexpr int kNameFieldColumn = 24;
// Longest file name that the save error shows whole.
constexpr size_t kShownNameLength = 48;

// Puts the window on screen rows top to bottom across the whole width.
void place_window(kit::Window* window, int top, int bottom) {
    const kit::Rect outer = kit::window_outer(window);
    // A window taller than its new place shrinks where it is, so the move stays on the screen.
    if (outer.bottom - outer.top > bottom - top)
        kit::window_resize(window, outer.top + bottom - top, outer.right);
    kit::window_move(window, top, 0);
    kit::window_resize(window, bottom, kScreenCols - 1);
}

// Runs the editor until it stops; returns the key it stopped on.
int edit_again(Editor& editor) {
    bool changed = false;
    editor_edit(&editor, changed);
    return editor.last_key;
}

// Examples mode: the examples window above, the main window below, F6
// going from one to the other. Returns true when the main editor was left
// with Esc (the exit question follows), false when the examples were.
bool run_examples(Editor& main) {
    Editor* examples = editor_create(*main.engine, 0, 0, 24, 79, kExamplesCapacity).editor;
    if (!examples) {
        shell::show_message(kDefaultRow, kCentred, " ERROR ", " Error Loading Editor. ");
        return false;
    }
    // A missing or too long file leaves the window empty or with what fitted.
    editor_load(examples, examples_file_path());
    kit::push_key(kKeyIns);
    place_window(main.window, 14, 24);
    place_window(examples->window, 0, 13);
    bool main_left = false;
    while (edit_again(*examples) != kKeyEsc) {
        if (examples->last_key != kKeyF6) continue;  // F7 does nothing here
        if (editor_has_scrap(*examples)) editor_copy_scrap(main, *examples);
        if (edit_again(main) == kKeyEsc) {
            main_left = true;
            break;
        }
    }
    editor_destroy(examples);
    kit::window_set_current(main.window);
    place_window(main.window, 0, 24);
    return main_left;
}

// F7: appends a file to the text.
void load_into_text(Editor& main) {
    const std::string name = shell::ask_file_name();
    shell::put_text_at(kStatusRow, kLoadingColumn, kLoadingText, 'B');
    if (!file_exists(name)) {
        shell::show_message(kDefaultRow, kCentred, name.empty() ? " ERROR " : name,
                            " FILE NOT FOUND ! ");
    } else if (main.text.length < main.text.capacity) {
        // The editor goes to the end of the text and stops there.
        kit::push_key(kKeyCtrlPgDn);
        kit::push_key(kKeyF7);
        edit_again(main);
        editor_load(&main, name);
        if (main.text.length >= main.text.capacity)
            shell::show_message(kDefaultRow, kCentred, " Edit Buffer Full ",
                                " All or part or file May NOT have been Copied ! ");
        // The next run shows the end, then the top of the text. (Pushed
        // after the message, which would read them itself.)
        kit::push_key(kKeyCtrlPgDn);
        kit::push_key(kKeyCtrlPgUp);
    } else {
        shell::show_message(kDefaultRow, kCentred, " Edit Buffer Full ",
                            " File CANNOT be Loaded ! ");
    }
    shell::put_text_at(kStatusRow, kLoadingColumn, std::string(kLoadingBlanks, ' '), 'N');
}

std::string save_failure_text(const std::string& name) {
    const std::string shown = name.size() <= kShownNameLength
                                  ? name
                                  : "..." + name.substr(name.size() - kShownNameLength + 3);
    return "File '" + shown + "' cannot be saved";
}

// Asks for the name to save to, offering the file's own, and saves. Returns
// true when saved; false, with the text kept, after Esc in the name field
// (the user goes back to editing) or when the file could not be written
// (the user has been told).
bool save_text(Editor& main, const std::string& name) {
    // A name longer than the field is kept whole: the field scrolls.
    const size_t width = std::max(kNameFieldWidth, name.size());
    std::vector<char> field(width + 1, ' ');
    std::copy(name.begin(), name.end(), field.begin());
    field[width] = '\0';
    const int key = shell::with_notice(
        kDefaultRow, kCentred, " Save File ", "Save to the Filename:                ", [&] {
            kit::Form form;
            kit::form_add_text(form, 1, kNameFieldColumn, field.data(), field.size(),
                               std::string(width, 'X'));
            return kit::form_run(form, kit::window_current());
        });
    if (key == kKeyEsc) return false;
    const std::string target = shell::entered_name(field.data());
    if (editor_save(&main, target) == kEditorNoError) return true;
    shell::show_message(kDefaultRow, kCentred, " EDITOR ERROR ", save_failure_text(target));
    return false;
}

// Runs the main editor until the user leaves it with Abort or a save that
// was written; anything else goes back to editing.
void edit_until_exit(Editor& main, const std::string& name) {
    for (;;) {
        const int key = edit_again(main);
        bool leaving = key == kKeyEsc;
        if (key == kKeyF6) leaving = run_examples(main);
        if (key == kKeyF7) load_into_text(main);
        if (!leaving) continue;
        const char answer = shell::ask_save_abort_cancel(" Exiting Editor ");
        if (answer == 'A') return;
        if (answer == 'S' && save_text(main, name)) return;
    }
}

int load_failure_result(EditorError error) {
    if (error == kEditorNewFileDeclined) return kNothingEdited;
    shell::show_message(
        kDefaultRow, kCentred, " EDITOR ERROR ",
        error == kEditorFileTooLarge ? "File is too large to Edit" : "File cannot be loaded");
    return kLoadFailed;
}

int edit_file(const std::string& name) {
    // The main editor and the examples editor share the status line, the
    // F6 and F7 keys and the search text.
    EditorEngine engine;
    engine.callbacks.status = editor_status_callback;
    engine.callbacks.key_filter = editor_key_filter;
    Editor* main = editor_create(engine, 0, 0, 23, 79, kMainCapacity).editor;
    if (!main) {
        shell::show_message(kDefaultRow, kCentred, " ERROR ", " Error Loading Editor. ");
        return kNothingEdited;
    }
    main->plain_file = true;
    if (const EditorError error = editor_load(main, name); error != kEditorNoError) {
        editor_destroy(main);
        return load_failure_result(error);
    }
    kit::push_key(kKeyIns);  // editing starts in insert mode
    shell::put_text_at(kStatusRow, kNameColumn, name, 'R');
    edit_until_exit(*main, name);
    editor_destroy(main);
    shell::put_text_at(kStatusRow, kNameColumn,
                       std::string(std::max(kNameBlanks, name.size()), ' '), 'N');
    return kEdited;
}

}  // namespace

int run_editor() {
    kit::Window* previous = kit::window_current();
    const CursorState cursor = screen_cursor();
    const kit::ScopedWindow frame(0, 0, 23, 79, " ORVANTEK Editor ");
    kit::window_clear(frame);
    shell::key_definitions_box();
    kit::window_print(frame, 21, 1, "To create a new file, type the file name.");
    kit::set_help_topic("EDITOR");
    kit::set_help_close_key(kKeyEsc);
    const std::string name = shell::ask_file_name();
    const int result = name.empty() ? kNothingEdited : edit_file(name);
    kit::window_set_current(previous);
    screen_move_cursor(cursor.row, cursor.col);
    screen_show_cursor(cursor.visible);
    return result;
}

int editor_status_callback(Editor& editor) {
    char position[64];
    std::snprintf(position, sizeof position, "Line:%3d Col:%2d Free:%d ", editor_line(editor) + 1,
                  editor_column(editor) + 1, editor_free(editor));
    kit::window_set_title(editor.window,
                          std::string(position) + (editor.insert ? "Ins" : "Ovr") + kStatusKeys);
    return 0;
}

int editor_key_filter(Editor& editor) {
    if (editor.last_key != kKeyF6 && editor.last_key != kKeyF7) return 0;
    editor_request_stop(editor);
    return 1;
}

std::string examples_file_path() {
    return shell::locate_data_file(kExamplesFile);
}

}  // namespace tolmar::editor

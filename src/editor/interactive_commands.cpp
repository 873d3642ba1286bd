// Block marking and search: the commands that talk to the user while the
// edit loop waits for them.
#include "editor/interactive_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/cursor_moves.h"
#include "editor/display.h"
#include "editor/engine_internal.h"
#include "kit/form.h"
#include "kit/kit.h"
#include "kit/window.h"
#include "platform/keys.h"
#include "shell/file_picker.h"

namespace tolmar::editor {

namespace {

// Columns of the window's text width that the "Target:" field leaves out.
constexpr int kSearchFieldMargin = 15;
constexpr int kSearchFieldColumn = 8;

BlockRange marked_range(const Editor& editor) {
    return {std::min(editor.block_anchor, editor.cursor),
            std::max(editor.block_anchor, editor.cursor)};
}

// Lets the user edit the engine's search text in a one-row window over the
// editor's first text row. Returns false when the field was left with Esc;
// what was typed is still kept, to be offered by the next search.
bool ask_search_text(const Editor& editor) {
    std::string& search_text = editor.engine->search_text;
    const int width = std::max(1, kit::window_cols(editor.window) - kSearchFieldMargin);
    const kit::Rect outer = kit::window_outer(editor.window);
    const int inset = kit::window_bordered(editor.window) ? 1 : 0;
    const kit::ScopedWindow prompt(outer.top + inset, outer.left + inset, outer.top + inset,
                                   outer.right - inset, "", nullptr);
    kit::window_print(prompt, 0, 0, "Target:");
    std::vector<char> field(size_t(width) + 1, '\0');
    std::copy_n(search_text.begin(), std::min(search_text.size(), size_t(width)), field.begin());
    kit::Form form;
    kit::form_add_text(form, 0, kSearchFieldColumn, field.data(), field.size(),
                       std::string(size_t(width), 'X'));
    const int key = kit::form_run(form, prompt);
    kit::window_set_current(editor.window);
    search_text = shell::entered_name(field.data());
    return key != platform::kKeyEsc;
}

}  // namespace

void mark_block(Editor& editor) {
    editor.block_anchor = editor.cursor;
    for (;;) {
        draw_text(editor, marked_range(editor));
        place_cursor(editor);
        const int key = read_editor_key();
        if (key == editor.key_table[kCmdStop]) break;
        if (key == editor.key_table[kCmdCopyBlock]) {
            copy_block(editor);
            break;
        }
        if (key == editor.key_table[kCmdCutBlock]) {
            cut_block(editor);
            break;
        }
        if (run_movement(editor, key)) scroll_to_cursor(editor);
    }
    editor.block_anchor = -1;
}

void search_text(Editor& editor) {
    const std::string& wanted = editor.engine->search_text;
    if (!ask_search_text(editor) || wanted.empty()) return;
    // On the match this search found last time, start one further.
    const bool repeated =
        editor.cursor == editor.search_found && wanted == editor.search_found_text;
    const int found = text_find(editor.text, editor.cursor + (repeated ? 1 : 0), wanted);
    if (found < 0) {
        kit::warning_beep();
        return;
    }
    const int row = cursor_row(editor);
    editor.cursor = found;
    editor.search_found = found;
    editor.search_found_text = wanted;
    keep_cursor_at_row(editor, row);
}

}  // namespace tolmar::editor

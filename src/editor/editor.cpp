// The editor record's life and the edit loop that reads keys, hands them to
// the commands and the engine's callbacks, and draws.
#include "editor/editor.h"

#include <new>
#include <utility>

#include "editor/commands.h"
#include "editor/cursor_moves.h"
#include "editor/display.h"
#include "editor/engine_internal.h"
#include "editor/word_wrap.h"
#include "kit/input.h"
#include "kit/window.h"
#include "platform/keys.h"
#include "terminal/screen.h"

namespace tolmar::editor {

namespace {

// Judged from the key alone, before it runs, so a Backspace at the start of the text counts too.
bool sets_changed(int key) {
    return (key >= 0x20 && key <= 0x7F) || key == platform::kKeyBackspace ||
           key == platform::kKeyDel;
}

// The text area is the window's inside, read when editing starts.
void read_window_size(Editor& editor) {
    editor.width = kit::window_cols(editor.window);
    editor.height = kit::window_rows(editor.window);
}

// Command handling in its order: the key filter, the commands, the
// unhandled-key callback, then the key entered as a character.
void handle_key(Editor& editor, int key) {
    const EditorCallbacks& callbacks = editor.engine->callbacks;
    // The filter gets only the editor and reads the key from last_key; writing there does not
    // change the key that runs next.
    if (callbacks.key_filter && callbacks.key_filter(editor)) return;
    // run_command may rewrite key: Enter in insert mode comes back as a line feed, so last_key is
    // stored again for the callbacks below and enter_character gets the new value.
    const bool handled = run_command(editor, key);
    editor.last_key = key;
    if (handled) return;
    if (callbacks.unhandled_key && callbacks.unhandled_key(editor)) return;
    enter_character(editor, key);
    if (callbacks.after_character) callbacks.after_character(editor);
}

void show(const Editor& editor) {
    draw_text(editor);
    place_cursor(editor);
}

}  // namespace

bool editor_is_live(const Editor* editor) {
    return editor && editor->marker == kLiveMarker;
}

int read_editor_key() {
    // The move key is off only while this read waits, and is on afterwards whatever its state was
    // before.
    kit::set_move_key_enabled(false);
    const int key = kit::read_key();
    kit::set_move_key_enabled(true);
    return key;
}

EditorCreated editor_create(EditorEngine& engine, int top, int left, int bottom, int right,
                            int capacity) {
    if (capacity < 0) return {nullptr, kEditorNotLive};
    // The local owns the window until the move below, so a failed allocation closes it on return.
    // Without a window no record is allocated, and that too is reported as out of memory.
    kit::ScopedWindow window(top, left, bottom, right, "");
    Editor* editor = window ? new (std::nothrow) Editor : nullptr;
    if (!editor || !text_allocate(editor->text, capacity)) {
        delete editor;
        return {nullptr, kEditorOutOfMemory};
    }
    editor->engine = &engine;
    editor->window = std::move(window);
    read_window_size(*editor);
    // Set last, so only a fully built record passes editor_is_live.
    editor->marker = kLiveMarker;
    return {editor, kEditorNoError};
}

EditorError editor_destroy(Editor* editor) {
    if (!editor_is_live(editor)) return kEditorNotLive;
    editor->marker = 0;
    delete editor;  // and its window with it
    return kEditorNoError;
}

// changed is only ever set to true here, so the caller clears it before the call.
EditorError editor_edit(Editor* editor, bool& changed) {
    if (!editor_is_live(editor)) return kEditorNotLive;
    editor->stop = false;
    kit::window_set_current(editor->window);
    platform::screen_show_cursor(true);
    read_window_size(*editor);
    // The wrap needs the width just read, and must precede scroll_to_cursor because it can move
    // the line starts the window top relies on.
    if (editor->needs_reformat) {
        editor->needs_reformat = false;
        wrap_text(editor->text, editor->width, editor->cursor);
    }
    scroll_to_cursor(*editor);
    show(*editor);
    const EditorCallback& status = editor->engine->callbacks.status;
    while (!editor->stop) {
        // A true result skips both the key and the redraw and asks status again, so a callback
        // that keeps returning true must request the stop itself.
        if (status && status(*editor)) continue;
        editor_process_key(*editor, read_editor_key(), changed);
        show(*editor);
    }
    return kEditorNoError;
}

// Handles one key without drawing; the window top is brought back to the cursor last, once the
// text and cursor are final.
void editor_process_key(Editor& editor, int key, bool& changed) {
    editor.last_key = key;
    if (sets_changed(key)) changed = true;
    handle_key(editor, key);
    scroll_to_cursor(editor);
}

// Only raises the flag: the edit loop still finishes and shows the current key before it tests it,
// and editor_edit clears it on entry.
void editor_request_stop(Editor& editor) {
    editor.stop = true;
}

int editor_line(const Editor& editor) {
    return line_number(editor.text, editor.cursor);
}

int editor_column(const Editor& editor) {
    return column_of(editor.text, editor.cursor);
}

int editor_free(const Editor& editor) {
    return text_room(editor.text);
}

bool editor_has_scrap(const Editor& editor) {
    return editor.scrap_length > 0;
}

// The target's old scrap is dropped first, so an empty source leaves it with none and still
// returns true.
bool editor_copy_scrap(Editor& to, const Editor& from) {
    return replace_scrap(to, from.scrap.get(), from.scrap_length);
}

}  // namespace tolmar::editor

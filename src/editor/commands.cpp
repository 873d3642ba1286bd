// The command table and the editing operations behind it.
#include "editor/commands.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "editor/cursor_moves.h"
#include "editor/engine_internal.h"
#include "editor/interactive_commands.h"
#include "editor/word_wrap.h"
#include "kit/input.h"
#include "kit/kit.h"
#include "platform/keys.h"
#include "terminal/terminal.h"

namespace tolmar::editor {

using namespace platform;

// In the order of EditorCommand.
const KeyTable kDefaultKeyTable = {
    kKeyIns,       // toggle insert / overwrite
    kKeyF7,        // toggle justify
    kKeyF8,        // toggle show breaks
    kKeyF9,        // toggle the display mask
    kKeyF10,       // reformat paragraph
    kKeyUp,        // cursor up
    kKeyDown,      // cursor down
    kKeyLeft,      // cursor left
    kKeyRight,     // cursor right
    0x01,          // Ctrl-A: word left
    0x06,          // Ctrl-F: word right
    0x19,          // Ctrl-Y: delete line
    0x1A,          // Ctrl-Z: scroll the text up
    0x17,          // Ctrl-W: scroll the text down
    kKeyPgUp,      // page up
    kKeyPgDn,      // page down
    kKeyHome,      // start of line
    kKeyEnd,       // end of line
    kKeyEsc,       // stop editing
    kKeyCtrlPgUp,  // start of text
    kKeyCtrlPgDn,  // end of text
    kKeyCtrlHome,  // top row of the window
    kKeyCtrlEnd,   // bottom row of the window
    kKeyTab,       // tab
    0x132,         // Alt-M: mark block
    0x12E,         // Alt-C: copy block
    0x12D,         // Alt-X: cut block
    0x119,         // Alt-P: paste
    0x11F,         // Alt-S: search
    0,             // spare
};

namespace {

constexpr int kTabWidth = 4;

void toggle_insert(Editor& editor) {
    editor.insert = !editor.insert;
}
void toggle_justify(Editor& editor) {
    editor.justify = !editor.justify;
}
void toggle_show_breaks(Editor& editor) {
    editor.show_breaks = !editor.show_breaks;
}
void toggle_display_mask(Editor& editor) {
    editor.display_mask = editor.display_mask == kSevenBitMask ? kEightBitMask : kSevenBitMask;
}

// Four spaces in insert mode, four Right keys in overwrite mode, through the key queue.
void push_tab(Editor& editor) {
    const int key = editor.insert ? ' ' : editor.key_table[kCmdRight];
    for (int i = 0; i < kTabWidth; ++i)
        kit::push_key(key);
}

// Wraps from the paragraph's start, justifies it when justify is on, and
// leaves the cursor just after the paragraph's hard break.
void reformat_paragraph(Editor& editor) {
    const int start = paragraph_start(editor.text, editor.cursor);
    wrap_paragraph(editor.text, start, editor.width, editor.cursor);
    if (editor.justify) justify_paragraph(editor.text, start, editor.width, editor.cursor);
    editor.cursor = paragraph_end(editor.text, start);
    move_right(editor);
}

// Takes out the cursor's line with its line break.
void delete_line(Editor& editor) {
    move_line_start(editor);
    if (editor.cursor == editor.text.length) return;
    const int end = line_end(editor.text, editor.cursor);
    const int with_break = end < editor.text.length ? 1 : 0;
    text_remove(editor.text, editor.cursor, end - editor.cursor + with_break);
}

// A line break at column 0 goes, one further right becomes a space that
// joins the next line, and the paragraph is wrapped again. A forced break
// always goes: it stands for no character, so joining adds none.
void delete_character(Editor& editor) {
    TextBuffer& text = editor.text;
    if (editor.cursor >= text.length) return;
    const uint8_t byte = text.at(editor.cursor);
    if (!is_line_break(byte)) {
        text_remove(text, editor.cursor, 1);
        return;
    }
    if (byte == kForcedBreak || column_of(text, editor.cursor) == 0)
        text_remove(text, editor.cursor, 1);
    else
        text.bytes[size_t(editor.cursor)] = ' ';
    wrap_paragraph(text, line_start(text, editor.cursor), editor.width, editor.cursor);
}

// Inserts the scrap before the cursor, then asks for the paragraph's reformat.
void paste_scrap(Editor& editor) {
    if (!editor_has_scrap(editor)) return;
    TextBuffer& text = editor.text;
    if (text.length + editor.scrap_length >= text.capacity - 1)
        kit::error_box("ERROR", "Edit buffer too full to insert scrap");
    else
        text_insert(text, editor.cursor, editor.scrap.get(), editor.scrap_length);
    kit::push_key(editor.key_table[kCmdReformat]);
}

// Enter in overwrite mode: to the start of the next line when one follows
// with text in it.
void overwrite_enter(Editor& editor) {
    const int end = line_end(editor.text, editor.cursor);
    if (end + 1 < editor.text.length) editor.cursor = end + 1;
}

struct CommandRow {
    EditorCommand command;
    void (*run)(Editor&);  // nullptr: no command outside block marking
    bool moves;            // a movement key, also while marking a block
};

constexpr CommandRow kCommands[kKeyTableSize] = {
    {kCmdInsert, toggle_insert, false},
    {kCmdJustify, toggle_justify, false},
    {kCmdShowBreaks, toggle_show_breaks, false},
    {kCmdDisplayMask, toggle_display_mask, false},
    {kCmdReformat, reformat_paragraph, false},
    {kCmdUp, move_up, true},
    {kCmdDown, move_down, true},
    {kCmdLeft, move_left, true},
    {kCmdRight, move_right, true},
    {kCmdWordLeft, move_word_left, true},
    {kCmdWordRight, move_word_right, true},
    {kCmdDeleteLine, delete_line, false},
    {kCmdScrollUp, scroll_text_up, true},
    {kCmdScrollDown, scroll_text_down, true},
    {kCmdPageUp, move_page_up, true},
    {kCmdPageDown, move_page_down, true},
    {kCmdLineStart, move_line_start, true},
    {kCmdLineEnd, move_line_end, true},
    {kCmdStop, editor_request_stop, false},
    {kCmdTextStart, move_text_start, true},
    {kCmdTextEnd, move_text_end, true},
    {kCmdWindowTop, move_window_top, true},
    {kCmdWindowBottom, move_window_bottom, true},
    {kCmdTab, push_tab, false},
    {kCmdMarkBlock, mark_block, false},
    {kCmdCopyBlock, nullptr, false},
    {kCmdCutBlock, nullptr, false},
    {kCmdPaste, paste_scrap, false},
    {kCmdSearch, search_text, false},
    {kCmdSpare, nullptr, false},
};

constexpr bool rows_in_table_order() {
    for (int i = 0; i < kKeyTableSize; ++i)
        if (kCommands[i].command != i) return false;
    return true;
}
static_assert(rows_in_table_order());

// The row of the key in the editor's key table; nullptr when it has none.
const CommandRow* find_command(const Editor& editor, int key) {
    if (key == 0) return nullptr;  // the spare entry
    const auto found = std::find(editor.key_table.begin(), editor.key_table.end(), key);
    if (found == editor.key_table.end()) return nullptr;
    return &kCommands[found - editor.key_table.begin()];
}

// Bytes the text uses for its own marks, which a typed character cannot be
// (the keyboard gives 0x8A for an e grave and 0xA0 for an a acute): taken
// in, they would act as a mark and the letter would vanish from the text.
// The end-of-text byte likewise.
bool is_refused_byte(uint8_t byte) {
    return is_soft_break(byte) || byte == kSoftSpace || byte == kEndOfText;
}

// The cursor stands where typing inserts whatever the mode: on a line break
// or on the end of text.
bool on_line_end(const Editor& editor) {
    return editor.cursor >= editor.text.length || is_line_break(editor.text.at(editor.cursor));
}

void insert_character(Editor& editor, uint8_t ch) {
    TextBuffer& text = editor.text;
    if (text.length + 1 >= text.capacity - 1) {
        kit::error_box("ERROR", "Edit buffer is full");
        return;
    }
    text_insert(text, editor.cursor, &ch, 1);
    ++editor.cursor;
}

struct BlockSpan {
    int from;
    int end;  // just after the block
};

// From the earlier of anchor and cursor to the later, both included, short of the end of text.
BlockSpan block_span(const Editor& editor) {
    const int from = std::min(editor.block_anchor, editor.cursor);
    const int last = std::max(editor.block_anchor, editor.cursor);
    return {from, std::max(from, std::min(last + 1, editor.text.length))};
}

}  // namespace

bool run_command(Editor& editor, int& key) {
    if (key == kKeyEnter) {
        if (!editor.insert) {
            overwrite_enter(editor);
            return true;
        }
        key = kHardBreak;
    } else if (key == kKeyBackspace) {
        if (editor.cursor == 0) return true;
        move_left(editor);
        key = kKeyDel;
    }
    if (key == kKeyDel) {
        delete_character(editor);
        return true;
    }
    const CommandRow* row = find_command(editor, key);
    if (!row || !row->run) return false;
    row->run(editor);
    return true;
}

bool run_movement(Editor& editor, int key) {
    const CommandRow* row = find_command(editor, key);
    if (!row || !row->moves) return false;
    row->run(editor);
    return true;
}

void enter_character(Editor& editor, int key) {
    const auto ch = uint8_t(key & 0xFF);
    if (is_refused_byte(ch)) {
        platform::terminal_beep();
        return;
    }
    TextBuffer& text = editor.text;
    const int start = line_start(text, editor.cursor);
    if (ch != kHardBreak && line_end(text, start) - start >= editor.width - 1) {
        wrap_paragraph(text, start, editor.width, editor.cursor);
        if (editor.justify) justify_paragraph(text, start, editor.width, editor.cursor);
    }
    const bool at_line_end = on_line_end(editor);
    if (at_line_end || editor.insert) {
        if (editor.cursor < text.capacity - 1) {
            insert_character(editor, ch);
            return;
        }
        // No room at a line's end: writing over its break or the end of
        // text would lose them.
        if (at_line_end) {
            kit::error_box("ERROR", "Edit buffer is full");
            return;
        }
    }
    text.bytes[size_t(editor.cursor)] = ch;
    ++editor.cursor;
}

bool replace_scrap(Editor& editor, const uint8_t* bytes, int count) {
    editor.scrap.reset();
    editor.scrap_length = 0;
    if (count <= 0) return true;
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size_t(count)]);
    if (!copy) return false;
    std::memcpy(copy.get(), bytes, size_t(count));
    editor.scrap = std::move(copy);
    editor.scrap_length = count;
    return true;
}

bool copy_block(Editor& editor) {
    const BlockSpan block = block_span(editor);
    return replace_scrap(editor, editor.text.bytes.get() + block.from, block.end - block.from);
}

void cut_block(Editor& editor) {
    const int row = cursor_row(editor);
    const BlockSpan block = block_span(editor);
    if (!copy_block(editor)) return;  // the text stays when it could not be kept
    text_remove(editor.text, block.from, block.end - block.from);
    editor.cursor = line_start(editor.text, block.from);
    keep_cursor_at_row(editor, row);
}

}  // namespace tolmar::editor

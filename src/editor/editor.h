// The text editor engine: a word-wrapping editor over a fixed-size text
// buffer shown in one kit window. Several editors may exist at once, each
// with its own window, buffer and scrap; one is edited at a time. The front
// end makes an EditorEngine, creates its editors from it, runs the edit loop
// and hooks in through the engine's four callbacks, which every editor of
// that engine shares with the search text. Each operation returns its own
// result; nothing is kept for the caller to ask about afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editor/text_buffer.h"
#include "kit/window.h"

namespace tolmar::editor {

constexpr uint16_t kLiveMarker = 0x7F47;
constexpr int kKeyTableSize = 30;

// The commands of the key table, in table order.
enum EditorCommand : int {
    kCmdInsert,        // Ins: toggle insert / overwrite
    kCmdJustify,       // F7: toggle justify
    kCmdShowBreaks,    // F8: toggle show breaks
    kCmdDisplayMask,   // F9: toggle the display mask (7-bit / 8-bit)
    kCmdReformat,      // F10: reformat paragraph
    kCmdUp,            // Up
    kCmdDown,          // Down
    kCmdLeft,          // Left
    kCmdRight,         // Right
    kCmdWordLeft,      // Ctrl-A
    kCmdWordRight,     // Ctrl-F
    kCmdDeleteLine,    // Ctrl-Y
    kCmdScrollUp,      // Ctrl-Z: scroll the text up one line
    kCmdScrollDown,    // Ctrl-W: scroll the text down one line
    kCmdPageUp,        // PgUp
    kCmdPageDown,      // PgDn
    kCmdLineStart,     // Home
    kCmdLineEnd,       // End
    kCmdStop,          // Esc
    kCmdTextStart,     // Ctrl-PgUp
    kCmdTextEnd,       // Ctrl-PgDn
    kCmdWindowTop,     // Ctrl-Home: top row of the window
    kCmdWindowBottom,  // Ctrl-End: bottom row of the window
    kCmdTab,           // Tab
    kCmdMarkBlock,     // Alt-M
    kCmdCopyBlock,     // Alt-C, while marking
    kCmdCutBlock,      // Alt-X, while marking
    kCmdPaste,         // Alt-P
    kCmdSearch,        // Alt-S
    kCmdSpare,         // no key
};

using KeyTable = std::array<int, kKeyTableSize>;
extern const KeyTable kDefaultKeyTable;

// What an operation ended with: kEditorNoError, or why it failed.
enum EditorError : int {
    kEditorNoError = 0,
    kEditorOutOfMemory = 1,  // no memory, or no room on the screen for a window
    kEditorNotLive = 16,
    kEditorFileTooLarge = 17,
    kEditorCannotCreate = 18,
    kEditorCannotRead = 19,  // the file exists but cannot be read
    kEditorNewFileDeclined = 23,
};

constexpr uint8_t kSevenBitMask = 0x7F;
constexpr uint8_t kEightBitMask = 0xFF;

struct Editor;

// A callback gets the editor and returns a number (see EditorCallbacks).
using EditorCallback = std::function<int(Editor&)>;

// The hooks of an engine; an empty one is not called.
struct EditorCallbacks {
    // Before every key is read; nonzero: no key is read this time.
    EditorCallback status;
    // First for every key; nonzero: the key has been handled.
    EditorCallback key_filter;
    // For a key no command took, before it is entered; nonzero: handled.
    EditorCallback unhandled_key;
    // After every key entered as a character.
    EditorCallback after_character;
};

// What the editors made from one engine share: the callbacks and the search
// text, which the next search offers again. It must outlive its editors.
struct EditorEngine {
    EditorCallbacks callbacks;
    std::string search_text;
};

// One editor. Cursor, window top and block anchor are offsets in the text.
struct Editor {
    uint16_t marker = 0;             // kLiveMarker while the record is a live editor
    EditorEngine* engine = nullptr;  // the engine it was made from
    bool needs_reformat = true;      // the whole text is wrapped at the next edit
    TextBuffer text;
    int cursor = 0;
    int window_top = 0;        // first character shown in the window's first row
    kit::ScopedWindow window;  // closed with the editor
    int width = 0;  // the window's text area, read from the kit at creation and when editing starts
    int height = 0;
    uint8_t display_mask = kSevenBitMask;  // every character is shown AND this
    bool insert = false;
    bool justify = false;
    bool show_breaks = false;
    int last_key = 0;  // the key being handled
    bool stop = false;
    bool plain_file = false;           // saved with line feeds only
    int block_anchor = -1;             // where block marking began; -1 for none
    std::unique_ptr<uint8_t[]> scrap;  // the last block copied or cut
    int scrap_length = 0;
    KeyTable key_table = kDefaultKeyTable;
    // Where the last search put the cursor and what it looked for, so that
    // the same search again moves on to the next match.
    int search_found = -1;
    std::string search_found_text;
};

// What editor_create gives: the editor, or nullptr and why not.
struct EditorCreated {
    Editor* editor = nullptr;
    EditorError error = kEditorNoError;
};

// Opens a bordered window without a title at the screen rectangle and makes
// an editor of the engine, of the capacity, in it. Fails with
// kEditorNotLive for a negative capacity and kEditorOutOfMemory when the
// window cannot be opened or memory is short (the window is closed again).
EditorCreated editor_create(EditorEngine& engine, int top, int left, int bottom, int right,
                            int capacity);
// Closes the window and frees the editor. kEditorNotLive, nothing freed,
// for a record that is not a live editor.
EditorError editor_destroy(Editor* editor);

// Reads the file into the text at the cursor: tabs become four spaces,
// carriage returns and soft spaces are dropped, 0x8D before a line feed
// makes a soft break (in place of a space before it, else a forced break),
// and a 0x1A that is the file's last byte is left out (saving writes it);
// any other 0x1A is text. A file that does not exist is offered for
// creation. Fails with kEditorFileTooLarge when the file did not fit (the
// part that fits is loaded), kEditorNewFileDeclined when the user declined
// the new file, kEditorCannotRead when it exists but cannot be read, and
// kEditorNotLive for a record that is not a live editor.
EditorError editor_load(Editor* editor, const std::string& name);

// Replaces the file by the text, then a final 0x1A byte: in plain-file mode
// every line break is written as 0x0A, otherwise a soft break as space,
// 0x8D, 0x0A (a forced one without the space) and a hard break as 0x0D,
// 0x0A. The new text goes to a temporary file in the same folder that is
// renamed over the old one, which keeps its permissions. Soft breaks become
// hard breaks in the buffer. Fails, writing nothing, with kEditorOutOfMemory
// when the " SAVE FILE " window cannot be opened and kEditorNotLive for a
// record that is not a live editor; with kEditorCannotCreate when the file
// cannot be written (an old file stays as it was).
EditorError editor_save(Editor* editor, const std::string& name);

// The edit loop: runs until Esc or a stop request. Sets changed to true
// when a printable key (0x20 to 0x7F), Backspace or Del is pressed.
// kEditorNotLive, nothing run, for a record that is not a live editor.
EditorError editor_edit(Editor* editor, bool& changed);

// Handles one key as the edit loop does after reading it: the key filter,
// the commands, then entering it as a character. Nothing is drawn.
void editor_process_key(Editor& editor, int key, bool& changed);

// Ends the edit loop after the key being handled.
void editor_request_stop(Editor& editor);

// Where the cursor is, from 0, and the characters the text can still take.
int editor_line(const Editor& editor);
int editor_column(const Editor& editor);
int editor_free(const Editor& editor);

bool editor_has_scrap(const Editor& editor);
// Makes the scrap of to a copy of the scrap of from. Returns false, with no
// scrap in to, when memory is short.
bool editor_copy_scrap(Editor& to, const Editor& from);

}  // namespace tolmar::editor

// Loading a file into an editor's text (with the " NEW FILE " question for
// a file that does not exist) and saving the text, through a temporary file
// renamed over the old one, under the " SAVE FILE " window.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/engine_internal.h"
#include "kit/input.h"
#include "kit/window.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace tolmar::editor {

namespace {

constexpr int kTabSpaces = 4;
constexpr uint8_t kSoftBreakMark = 0x8D;  // before a line feed in a file: a soft break

// What a file gives the text: its bytes as they are stored, and whether
// bytes were left over when the text reached its capacity.
struct LoadedBytes {
    std::vector<uint8_t> bytes;
    bool truncated = false;
};

bool at_end_of_file(std::FILE* file) {
    const int next = std::getc(file);
    if (next == EOF) return true;
    std::ungetc(next, file);
    return false;
}

LoadedBytes read_for_text(std::FILE* file, int length, int capacity) {
    LoadedBytes loaded;
    const auto store = [&](uint8_t byte) {
        loaded.bytes.push_back(byte);
        ++length;
    };
    for (;;) {
        const int c = std::getc(file);
        if (c == EOF) break;
        // Only a file's last byte can be the end-of-text mark that saving
        // writes; a 0x1A anywhere else is a character of the text.
        if (c == kEndOfText && at_end_of_file(file)) break;
        if (length >= capacity) {
            loaded.truncated = true;
            break;
        }
        switch (c) {
            case '\t':
                for (int i = 0; i < kTabSpaces && length < capacity - 1; ++i)
                    store(' ');
                break;
            case '\r':
            case kSoftSpace:
                break;
            case kSoftBreakMark: {
                const int next = std::getc(file);
                if (next != '\n') {
                    if (next != EOF) std::ungetc(next, file);
                    break;
                }
                // The soft break stands where the space before it was; with
                // no space before it, it replaced nothing: a forced break.
                if (!loaded.bytes.empty() && loaded.bytes.back() == ' ')
                    loaded.bytes.back() = kSoftBreak;
                else
                    store(kForcedBreak);
                break;
            }
            default:
                store(uint8_t(c));
        }
    }
    return loaded;
}

// Prints the answer after the question, or on the next row when it does not fit.
void print_answer(kit::Window* window, int question_end, const char* answer) {
    const int length = int(std::char_traits<char>::length(answer));
    if (question_end + length <= kit::window_cols(window))
        kit::window_print(window, 1, question_end, answer);
    else
        kit::window_print(window, 2, 3, answer);
}

// The " NEW FILE " question. Returns false when the user answered N.
bool ask_create_file(const std::string& name) {
    kit::Window* previous = kit::window_current();
    const kit::ScopedWindow window(8, 21, 12, 67, " NEW FILE ");
    const std::string question = " Create the file '" + name + "' ? ";
    kit::window_print(window, 1, 3, question);
    kit::clear_key_queue();
    const int key = kit::read_key();
    const bool create = key != 'N' && key != 'n';
    print_answer(window, 3 + int(question.size()), create ? " YES. " : " NO. ");
    platform::clock_pause();  // lets the user read the notice
    kit::window_set_current(previous);
    return create;
}

// The bytes of the file that holds the text.
std::string file_image(const TextBuffer& text, bool plain_file) {
    // A break at a blank keeps its blank before the mark; a forced break has none.
    static const std::string kSoftBreakInFile{' ', char(kSoftBreakMark), '\n'};
    static const std::string kForcedBreakInFile{char(kSoftBreakMark), '\n'};
    std::string image;
    image.reserve(size_t(text.length) + 1);
    for (const char c : text_view(text)) {
        const auto byte = uint8_t(c);
        if (byte == kSoftBreak)
            image += plain_file ? "\n" : kSoftBreakInFile;
        else if (byte == kForcedBreak)
            image += plain_file ? "\n" : kForcedBreakInFile;
        else if (byte == kHardBreak)
            image += plain_file ? "\n" : "\r\n";
        else
            image += c;
    }
    image += char(kEndOfText);
    return image;
}

void harden_soft_breaks(TextBuffer& text) {
    for (int i = 0; i < text.length; ++i)
        if (is_soft_break(text.at(i))) text.bytes[size_t(i)] = kHardBreak;
}

}  // namespace

EditorError editor_load(Editor* editor, const std::string& name) {
    if (!editor_is_live(editor)) return kEditorNotLive;
    // Opened without waiting: a FIFO or a device of the name is refused at once.
    const int fd = platform::open_for_reading(name);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!file) {
        if (fd >= 0) ::close(fd);
        std::error_code ignored;
        if (std::filesystem::exists(name, ignored)) return kEditorCannotRead;
        return ask_create_file(name) ? kEditorNoError : kEditorNewFileDeclined;
    }
    TextBuffer& text = editor->text;
    const LoadedBytes loaded = read_for_text(file, text.length, text.capacity);
    std::fclose(file);
    if (!loaded.bytes.empty())
        text_insert(text, editor->cursor, loaded.bytes.data(), int(loaded.bytes.size()));
    return loaded.truncated ? kEditorFileTooLarge : kEditorNoError;
}

EditorError editor_save(Editor* editor, const std::string& name) {
    if (!editor_is_live(editor)) return kEditorNotLive;
    kit::Window* previous = kit::window_current();
    const kit::ScopedWindow window(8, 25, 12, 55, " SAVE FILE ");
    if (!window) return kEditorOutOfMemory;
    kit::window_print(window, 1, 6, "Saving File");
    // Replaced through a temporary: a failed or interrupted save leaves the
    // old file whole.
    const std::string image = file_image(editor->text, editor->plain_file);
    const bool written = platform::file_write_binary(name, image.data(), image.size());
    if (written) {
        harden_soft_breaks(editor->text);
        platform::clock_pause();  // lets the user read the notice
    }
    kit::window_set_current(previous);
    return written ? kEditorNoError : kEditorCannotCreate;
}

}  // namespace tolmar::editor

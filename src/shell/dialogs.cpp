// Dialog windows: five rows high (the text on the middle inside row), as
// wide as their longest text plus five. A dialog whose window cannot be
// opened prints into the current window and still waits for its key.
#include "shell/dialogs.h"

#include <algorithm>
#include <cctype>

#include "kit/input.h"
#include "kit/window.h"
#include "platform/keys.h"
#include "shell/screen_ops.h"
#include "terminal/screen.h"

namespace tolmar::shell {

using namespace platform;

namespace {

struct DialogBox {
    int row, col, width;
};

// Row default, width from the texts with a minimum, column centred by default.
DialogBox place(int row, int col, std::string_view title, std::string_view text, int below,
                int raised_to) {
    DialogBox box{row < 0 ? 8 : row, col, int(std::max(title.size(), text.size())) + 5};
    if (box.width < below) box.width = raised_to;
    if (box.col < 0) box.col = (kScreenCols - box.width) / 2 - 1;
    return box;
}

kit::ScopedWindow open_box(const DialogBox& box, std::string_view title) {
    return kit::ScopedWindow(box.row, box.col, box.row + 4, box.col + box.width, title);
}

// The window to print into: the dialog's own, or the current one when it failed to open.
kit::Window* print_target(kit::Window* dialog) {
    return dialog ? dialog : kit::window_current();
}

int to_upper_key(int key) {
    return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

// Shows the cursor again where it stood before the dialog hid it.
void show_cursor_at(const CursorState& saved) {
    screen_move_cursor(saved.row, saved.col);
    screen_show_cursor(true);
}

}  // namespace

int ask_yes_no(int row, int col, std::string_view title, std::string_view question) {
    const DialogBox box = place(row, col, title, question, 0, 0);
    const kit::ScopedWindow dialog = open_box(box, title);
    kit::window_print(print_target(dialog), 1, 2, question);
    const int key = to_upper_key(kit::read_key());
    return key == 'Y' ? 1 : 0;
}

void show_message(int row, int col, std::string_view title, std::string_view text) {
    const DialogBox box = place(row, col, title, text, 27, 28);
    const kit::ScopedWindow dialog = open_box(box, title);
    kit::window_print(print_target(dialog), 1, (box.width - int(text.size())) / 2, text);
    const CursorState cursor = screen_cursor();
    move_cursor(box.row + 4, box.col + (box.width - 24) / 2);
    kit::console_write(" \x11\xD9 <Enter> to continue ");
    hide_cursor();
    while (kit::read_key() != kKeyEnter) {
    }
    show_cursor_at(cursor);
}

kit::ScopedWindow open_notice(int row, int col, std::string_view title, std::string_view text) {
    const DialogBox box = place(row, col, title, text, 25, 27);
    kit::ScopedWindow notice = open_box(box, title);
    kit::window_print(print_target(notice), 1, (box.width - int(text.size())) / 2, text);
    return notice;
}

char ask_save_abort_cancel(std::string_view title) {
    const kit::ScopedWindow dialog(8, 24, 12, 54, title);
    kit::window_print(print_target(dialog), 1, (30 - 27) / 2, " (S)ave, (A)bort, (C)ancel ");
    const CursorState cursor = screen_cursor();
    hide_cursor();
    int key = 0;
    do {
        key = to_upper_key(kit::read_key());
        if (key == kKeyEsc) key = 'C';
    } while (key != 'S' && key != 'A' && key != 'C');
    show_cursor_at(cursor);
    return char(key);
}

int escape_abort_requested(std::string_view title, std::string_view question) {
    if (kit::read_key() != platform::kKeyEsc) return 0;
    return ask_yes_no(kDefaultRow, kCentred, title, question);
}

}  // namespace tolmar::shell

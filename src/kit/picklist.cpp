// Pick lists: parsing the "ROW COL ROWS Title" header and running a list,
// its highlight moved by the list's own keys, in a window of its own that
// is closed again before picklist_run returns. The fields that carry a list (form.cpp)
// decide what a pick does to their buffer.
#include "kit/picklist.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "kit/input.h"
#include "kit/kit.h"
#include "kit/window.h"
#include "platform/keys.h"
#include "terminal/screen.h"

namespace tolmar::kit {

using namespace platform;

namespace {

// Reads one integer after blanks; false when there is none.
bool take_number(std::string_view& text, int& number) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc()) return false;
    text.remove_prefix(size_t(end - text.data()));
    return true;
}

// The highlight after key, or -1 when the key does not move it (unknown key,
// or already at the end it moves towards).
int moved_highlight(const PickKeys& k, int highlight, int key, int count, int page) {
    int target;
    if (key == k.previous)
        target = highlight - 1;
    else if (key == k.next)
        target = highlight + 1;
    else if (key == k.page_up)
        target = std::max(highlight - page, 0);
    else if (key == k.page_down)
        target = std::min(highlight + page, count - 1);
    else
        return -1;
    return target >= 0 && target < count && target != highlight ? target : -1;
}

// The first entry shown, moved just enough to keep the highlight in view.
int first_shown(int first, int highlight, int rows) {
    if (highlight < first) return highlight;
    if (highlight >= first + rows) return highlight - rows + 1;
    return first;
}

// The outer rectangle for an inside of rows x cols at the list's corner,
// moved left and up so that it stays on the screen.
Rect list_rect(const PickList& list, int rows, int cols) {
    const int height = std::min(rows + 2, kScreenRows);
    const int width = std::min(cols + 2, kScreenCols);
    const int top = std::clamp(list.row, 0, kScreenRows - height);
    const int left = std::clamp(list.col, 0, kScreenCols - width);
    return {top, left, top + height - 1, left + width - 1};
}

std::string shown_label(const PickList& list, const PickEntry& entry) {
    return list.label_width > 0 ? shortened(entry.label, list.label_width) : entry.label;
}

void draw_entries(Window* window, const PickList& list, int first, int highlight) {
    const int cols = window_cols(window);
    const uint8_t text = window_attr(window, kTextAttr);
    const uint8_t lit = window_attr(window, kHighlightAttr);
    for (int row = 0; row < window_rows(window); ++row) {
        const int index = first + row;
        std::string label = shown_label(list, list.entries[size_t(index)]);
        label.resize(size_t(cols), ' ');
        window_print_attr(window, row, 0, label, index == highlight ? lit : text);
    }
}

}  // namespace

bool picklist_from_header(PickList& list, std::string_view header) {
    int row, col, rows;
    if (!take_number(header, row) || !take_number(header, col) || !take_number(header, rows))
        return false;
    const auto letter = std::find_if(header.begin(), header.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c));
    });
    if (letter == header.end() || rows < 1) return false;
    list = PickList{};
    list.row = row;
    list.col = col;
    list.max_rows = rows;
    list.title = std::string(letter, header.end());
    return true;
}

bool picklist_add(PickList& list, std::string_view label, std::string_view value) {
    if (list.entries.size() >= kPickListCapacity) return false;
    list.entries.push_back({std::string(label), std::string(value)});
    return true;
}

bool is_ordinary_key(int key) {
    return key >= ' ' && key < kExtended && key != 127;
}

PickResult picklist_run(const PickList& list, bool typing_closes) {
    const int count = int(list.entries.size());
    if (count == 0) return {-1, 0};
    size_t widest = list.title.size();
    for (const PickEntry& entry : list.entries)
        widest = std::max(widest, shown_label(list, entry).size());
    const Rect r = list_rect(list, std::clamp(list.max_rows, 1, count), int(widest));

    Window* previous = window_current();
    ScopedWindow window(r.top, r.left, r.bottom, r.right, list.title);
    if (!window) return {-1, kKeyEsc};
    const int rows = window_rows(window);
    // Nothing is typed into the list: the cursor is hidden until it closes.
    const CursorState cursor = screen_cursor();
    screen_show_cursor(false);

    PickResult result;
    int highlight = 0, first = 0;
    for (;;) {
        first = first_shown(first, highlight, rows);
        draw_entries(window, list, first, highlight);
        const int key = read_key();
        if (key == kKeyEnter) {
            result = {highlight, key};
            break;
        }
        if (key == kKeyEsc || (typing_closes && is_ordinary_key(key))) {
            result = {-1, key};
            break;
        }
        const int target = moved_highlight(list.keys, highlight, key, count, rows);
        if (target < 0)
            warning_beep();
        else
            highlight = target;
    }
    if (previous) window_set_current(previous);
    screen_show_cursor(cursor.visible);
    return result;
}

}  // namespace tolmar::kit

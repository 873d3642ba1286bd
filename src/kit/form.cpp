// Data-entry forms: the fields' pictures, editing text and numeric fields,
// the lists attached to fields, and moving between the fields of a form.
// A field is edited in a working copy that goes back into its buffer or
// value when the field is left. The lists themselves live in picklist.cpp.
#include "kit/form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "kit/input.h"
#include "kit/kit.h"
#include "platform/keys.h"
#include "terminal/screen.h"

namespace tolmar::kit {

using namespace platform;

namespace {

bool is_slot(char picture) {
    return picture == 'X' || picture == '9' || picture == '#';
}

bool slot_accepts(char picture, int key) {
    if (picture == 'X') return true;
    return (key >= '0' && key <= '9') || (picture == '#' && key == ' ');
}

bool leaves_field(int key) {
    return key == kKeyEnter || key == kKeyEsc || key == kKeyTab || key == kKeyShiftTab ||
           key == kKeyUp || key == kKeyDown;
}

// Bytes of a text field's buffer that the field may edit.
size_t text_width(const FormField& field) {
    return std::min(field.picture.size(), field.text_size > 0 ? field.text_size - 1 : 0);
}

// A text field while it is edited: one cell per picture position.
struct TextEdit {
    std::string cells;
    std::vector<int> slots;  // picture positions that take input, left to right
    int cursor = 0;          // index into slots; slots.size() is just after the last
    bool changed = false;
    bool offered = false;  // still the text the field opened with, untouched
};

// The slot index just after the last non-blank input.
int text_end(const TextEdit& edit) {
    int end = int(edit.slots.size());
    while (end > 0 && edit.cells[size_t(edit.slots[size_t(end - 1)])] == ' ')
        --end;
    return end;
}

TextEdit text_edit_start(const FormField& field) {
    TextEdit edit;
    const size_t width = text_width(field);
    const size_t end = strnlen(field.text, width);
    for (size_t i = 0; i < field.picture.size(); ++i) {
        const char picture = field.picture[i];
        if (!is_slot(picture)) {
            edit.cells += picture;
            continue;
        }
        edit.cells += i < end ? field.text[i] : ' ';
        if (i < width) edit.slots.push_back(int(i));
    }
    edit.offered = text_end(edit) > 0;
    return edit;
}

// Puts a changed field back; a string that ended inside the field now ends
// right after it.
void text_store(const TextEdit& edit, FormField& field) {
    if (!edit.changed) return;
    const size_t width = text_width(field);
    const bool ended_inside = strnlen(field.text, width) < width;
    std::memcpy(field.text, edit.cells.data(), width);
    if (ended_inside) field.text[width] = '\0';
}

// Removes the input at slot index at; the rest moves left, a blank comes in last.
void delete_slot(TextEdit& edit, size_t at) {
    for (size_t i = at; i + 1 < edit.slots.size(); ++i)
        edit.cells[size_t(edit.slots[i])] = edit.cells[size_t(edit.slots[i + 1])];
    edit.cells[size_t(edit.slots.back())] = ' ';
    edit.changed = true;
}

bool is_editing_key(int key) {
    return key == kKeyLeft || key == kKeyRight || key == kKeyHome || key == kKeyEnd ||
           key == kKeyBackspace || key == kKeyDel;
}

// The offered text ends with the first key that acts on it: a character the
// field takes replaces all of it (as users know from every form), an editing
// key keeps it. Refused keys leave the offer standing.
bool end_offer(TextEdit& edit, const std::string& picture, int key) {
    if (is_ordinary_key(key)) {
        if (edit.slots.empty() || !slot_accepts(picture[size_t(edit.slots.front())], key))
            return false;
        for (int slot : edit.slots)
            edit.cells[size_t(slot)] = ' ';
        edit.changed = true;
    } else if (!is_editing_key(key)) {
        return false;
    }
    edit.offered = false;
    return true;
}

// Applies one key; false when the key is refused.
bool text_key(TextEdit& edit, const std::string& picture, int key) {
    if (edit.offered && !end_offer(edit, picture, key)) return false;
    const int end = int(edit.slots.size());
    switch (key) {
        case kKeyLeft:
            if (edit.cursor == 0) return false;
            --edit.cursor;
            return true;
        case kKeyRight:
            if (edit.cursor == end) return false;
            ++edit.cursor;
            return true;
        case kKeyHome:
            edit.cursor = 0;
            return true;
        case kKeyEnd:
            edit.cursor = text_end(edit);
            return true;
        case kKeyBackspace:
            if (edit.cursor == 0) return false;
            delete_slot(edit, size_t(--edit.cursor));
            return true;
        case kKeyDel:
            if (edit.cursor == end) return false;
            delete_slot(edit, size_t(edit.cursor));
            return true;
    }
    if (!is_ordinary_key(key) || edit.cursor == end) return false;
    const size_t position = size_t(edit.slots[size_t(edit.cursor)]);
    if (!slot_accepts(picture[position], key)) return false;
    edit.cells[position] = char(key);
    ++edit.cursor;
    edit.changed = true;
    return true;
}

// Picture position of the cursor.
int text_cursor_position(const TextEdit& edit) {
    if (edit.slots.empty()) return 0;
    if (edit.cursor < int(edit.slots.size())) return edit.slots[size_t(edit.cursor)];
    return edit.slots.back() + 1;
}

// What a numeric picture allows: digits before and after the point, a sign.
struct NumberPicture {
    int whole = 0;
    int decimals = 0;
    bool sign = false;
    bool point = false;
};

NumberPicture number_picture(std::string_view picture) {
    NumberPicture p;
    for (char c : picture) {
        if (c == '-')
            p.sign = true;
        else if (c == '.')
            p.point = true;
        else if (c == '9' || c == '#')
            ++(p.point ? p.decimals : p.whole);
    }
    return p;
}

std::string number_text(const NumberPicture& p, double value) {
    const double scale = std::pow(10.0, p.decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0;  // no "-0.00"
    char text[48];
    const int length = std::snprintf(text, sizeof text, "%.*f", p.decimals, rounded);
    // Too long for the buffer is too long for any picture: it shows as stars.
    return length < int(sizeof text) ? std::string(text) : std::string(sizeof text, '*');
}

// The text right-aligned in width cells, or stars when it does not fit.
std::string right_aligned(const std::string& text, size_t width) {
    if (text.size() > width) return std::string(width, '*');
    return std::string(width - text.size(), ' ') + text;
}

// A numeric field while it is edited: the text typed so far.
struct NumberEdit {
    std::string entry;
    bool fresh = true;  // still the shown value: the first character typed replaces it
};

bool number_accepts(std::string_view typed, const NumberPicture& p, int key) {
    const size_t point = typed.find('.');
    if (key == '-') return p.sign && typed.empty();
    if (key == '.') return p.point && point == std::string_view::npos;
    if (key < '0' || key > '9') return false;
    if (point != std::string_view::npos) return int(typed.size() - point - 1) < p.decimals;
    return std::count_if(typed.begin(), typed.end(), [](char c) { return c != '-'; }) < p.whole;
}

bool number_key(NumberEdit& edit, const NumberPicture& p, int key) {
    if (key == kKeyBackspace) {
        edit.fresh = false;
        if (edit.entry.empty()) return false;
        edit.entry.pop_back();
        return true;
    }
    if (!number_accepts(edit.fresh ? std::string_view() : edit.entry, p, key)) return false;
    if (edit.fresh) edit.entry.clear();
    edit.fresh = false;
    edit.entry += char(key);
    return true;
}

// The cells a field shows when it is not being edited.
std::string shown_cells(const FormField& field) {
    if (field.number)
        return right_aligned(number_text(number_picture(field.picture), *field.number),
                             field.picture.size());
    return text_edit_start(field).cells;
}

// Shows a field's cells from picture position offset on. A field cut by the
// window's edge gets one blank cell more, for the cursor after its last input.
void draw_cells(Window* window, const FormField& field, std::string cells, int offset,
                uint8_t attr) {
    if (int(cells.size()) >= window_cols(window) - field.col) cells += ' ';
    window_print_attr(window, field.row, field.col, std::string_view(cells).substr(size_t(offset)),
                      attr);
}

void draw_field(Window* window, const FormField& field) {
    draw_cells(window, field, shown_cells(field), 0, window_attr(window, kFieldAttr));
}

struct Shown {
    std::string cells;
    int cursor;  // picture position
};

// Shows the field active and feeds keys to edit (starting with first_key
// when it is not 0) until a key leaves the field; returns that key.
int edit_loop(Window* window, const FormField& field, int first_key,
              const std::function<Shown()>& shown, const std::function<bool(int)>& edit) {
    const int visible = std::max(window_cols(window) - field.col, 1);
    const uint8_t attr = window_attr(window, kActiveAttr);
    int offset = 0;
    for (int key = first_key;; key = 0) {
        const Shown now = shown();
        offset = std::clamp(offset, now.cursor - visible + 1, now.cursor);
        draw_cells(window, field, now.cells, offset, attr);
        window_set_cursor(window, field.row, field.col + now.cursor - offset);
        window_place_hardware_cursor(window);
        if (key == 0) key = read_key();
        if (leaves_field(key)) return key;
        if (!edit(key)) warning_beep();
    }
}

int edit_number(Window* window, FormField& field, int first_key) {
    const NumberPicture p = number_picture(field.picture);
    const size_t width = field.picture.size();
    NumberEdit edit{number_text(p, *field.number)};
    const int key = edit_loop(
        window, field, first_key,
        [&] {
            return Shown{right_aligned(edit.entry, width), std::max(int(width) - 1, 0)};
        },
        [&](int k) { return number_key(edit, p, k); });
    if (!edit.fresh) *field.number = std::strtod(edit.entry.c_str(), nullptr);
    return key;
}

int edit_text(Window* window, FormField& field, int first_key) {
    TextEdit edit = text_edit_start(field);
    const int key = edit_loop(
        window, field, first_key,
        [&] {
            return Shown{edit.cells, text_cursor_position(edit)};
        },
        [&](int k) { return text_key(edit, field.picture, k); });
    text_store(edit, field);
    return key;
}

// Copies a picked value string and its NUL into the field's buffer, cut to fit.
void copy_value(FormField& field, const std::string& value) {
    if (field.text_size == 0) return;
    const size_t length = std::min(value.size(), field.text_size - 1);
    std::memcpy(field.text, value.data(), length);
    field.text[length] = '\0';
}

// Runs one field, its list first when it has one; returns the key that left it.
int run_field(Window* window, FormField& field) {
    int first_key = 0;
    if (field.list) {
        draw_cells(window, field, shown_cells(field), 0, window_attr(window, kActiveAttr));
        const PickResult pick = picklist_run(*field.list, !field.list_only);
        if (pick.index >= 0) {
            copy_value(field, field.list->entries[size_t(pick.index)].value);
            return kKeyEnter;
        }
        if (pick.key == kKeyEsc || field.list_only) return kKeyEsc;
        first_key = pick.key;
    }
    return field.number ? edit_number(window, field, first_key)
                        : edit_text(window, field, first_key);
}

}  // namespace

void form_add_text(Form& form, int row, int col, char* buffer, size_t size, std::string picture,
                   const PickList* list) {
    form.fields.push_back({row, col, std::move(picture), buffer, size, nullptr, list, false});
}

void form_add_choice(Form& form, int row, int col, char* buffer, size_t size, std::string picture,
                     const PickList* list) {
    form.fields.push_back({row, col, std::move(picture), buffer, size, nullptr, list, true});
}

void form_add_number(Form& form, int row, int col, double* value, std::string picture) {
    form.fields.push_back({row, col, std::move(picture), nullptr, 0, value, nullptr, false});
}

int form_run(Form& form, Window* window) {
    if (form.fields.empty() || !window) return kKeyEsc;
    for (const FormField& field : form.fields)
        draw_field(window, field);
    const bool cursor_visible = screen_cursor().visible;
    screen_show_cursor(true);
    const size_t last = form.fields.size() - 1;
    size_t at = 0;
    int key;
    for (;;) {
        key = run_field(window, form.fields[at]);
        draw_field(window, form.fields[at]);
        if (key == kKeyEsc || (key == kKeyEnter && at == last)) break;
        if (key == kKeyUp || key == kKeyShiftTab)
            at = at == 0 ? last : at - 1;
        else
            at = at == last ? 0 : at + 1;
    }
    screen_show_cursor(cursor_visible);
    return key;
}

}  // namespace tolmar::kit

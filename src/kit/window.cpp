// Window stack of the kit. Every window keeps the cells of its whole outer
// rectangle; the screen model is the composition of the background and the
// visible windows from the bottom up. An owner map says which window shows
// at each cell, so a write to a window reaches the screen only where that
// window is on top.
#include "kit/window.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "terminal/screen.h"

namespace tolmar::kit {

using platform::Cell;
using platform::kScreenCols;
using platform::kScreenRows;

const BorderSet kDoubleBorder{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};
const BorderSet kSingleBorder{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
const BorderSet kHelpBorder{0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xBE};

namespace {

// Colour sets by role: border, title, text, field, highlight, active field.
constexpr ColourSet kColourSets[kColourSetCount] = {
    {0x0B, 0x0A, 0x0A, 0x0B, 0x0E, 0x0B}, {0x1B, 0x1E, 0x1F, 0x70, 0x4F, 0x1E},
    {0x3F, 0x3E, 0x30, 0x1F, 0x4F, 0x3F}, {0x0E, 0x0F, 0x07, 0x70, 0x1F, 0x0E},
    {0x1F, 0x1E, 0x17, 0x70, 0x2F, 0x1E}, {0x0A, 0x0E, 0x0F, 0x70, 0x1E, 0x0A},
    {0x4F, 0x4E, 0x4F, 0x70, 0x1F, 0x4E}, {0x0D, 0x0F, 0x07, 0x70, 0x5F, 0x0D},
    {0x2F, 0x2E, 0x20, 0x70, 0x1F, 0x2E}, {0x07, 0x0F, 0x07, 0x70, 0x0F, 0x0F},
};
constexpr ColourSet kMonochromeSet = {0x0F, 0x07, 0x07, 0x01, 0x70, 0x0F};
constexpr int kMaxWindows = 100;

}  // namespace

struct Window {
    Rect outer;
    bool has_border = false;
    BorderSet border{};
    std::string title;
    int slot = 0;
    int colour_set = 0;
    uint8_t text_attr = 0x07;
    std::vector<Cell> cells;  // outer rectangle, row by row
    int cursor_row = 0;
    int cursor_col = 0;
    bool hidden = false;
    bool is_menu = false;

    int width() const { return outer.right - outer.left + 1; }
    int height() const { return outer.bottom - outer.top + 1; }
    int inset() const { return has_border ? 1 : 0; }
    Cell& at(int row, int col) { return cells[row * width() + col]; }  // outer coords
};

namespace {

struct KitWindows {
    std::vector<std::unique_ptr<Window>> stack;  // bottom to top
    Window* current = nullptr;
    bool monochrome = false;
    std::vector<Cell> background =
        std::vector<Cell>(kScreenRows * kScreenCols, platform::kBlankCell);
    Window* owner[kScreenRows][kScreenCols] = {};
};

KitWindows& kit() {
    static KitWindows k;
    return k;
}

bool on_screen(int row, int col) {
    return row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols;
}

// Recomputes the owner map and shows every cell (the screen model ignores
// cells that did not change).
void compose() {
    KitWindows& k = kit();
    for (auto& row : k.owner)
        std::fill(std::begin(row), std::end(row), nullptr);
    for (auto& w : k.stack) {
        if (w->hidden) continue;
        for (int r = std::max(w->outer.top, 0); r <= std::min(w->outer.bottom, kScreenRows - 1);
             ++r)
            for (int c = std::max(w->outer.left, 0); c <= std::min(w->outer.right, kScreenCols - 1);
                 ++c)
                k.owner[r][c] = w.get();
    }
    for (int r = 0; r < kScreenRows; ++r)
        for (int c = 0; c < kScreenCols; ++c) {
            Window* w = k.owner[r][c];
            platform::screen_set_cell(
                r, c,
                w ? w->at(r - w->outer.top, c - w->outer.left) : k.background[r * kScreenCols + c]);
        }
}

// Stores a cell of the window (outer coordinates) and shows it if the window is on top there.
void store(Window* w, int row, int col, Cell cell) {
    if (row < 0 || row >= w->height() || col < 0 || col >= w->width()) return;
    w->at(row, col) = cell;
    const int sr = w->outer.top + row, sc = w->outer.left + col;
    if (on_screen(sr, sc) && kit().owner[sr][sc] == w) platform::screen_set_cell(sr, sc, cell);
}

void draw_border(Window* w) {
    if (!w->has_border) return;
    const uint8_t battr = window_attr(w, kBorderAttr);
    const int h = w->height(), wd = w->width();
    const BorderSet& b = w->border;
    for (int c = 1; c < wd - 1; ++c) {
        store(w, 0, c, Cell{b.horizontal, battr});
        store(w, h - 1, c, Cell{b.horizontal, battr});
    }
    for (int r = 1; r < h - 1; ++r) {
        store(w, r, 0, Cell{b.vertical, battr});
        store(w, r, wd - 1, Cell{b.vertical, battr});
    }
    store(w, 0, 0, Cell{b.top_left, battr});
    store(w, 0, wd - 1, Cell{b.top_right, battr});
    store(w, h - 1, 0, Cell{b.bottom_left, battr});
    store(w, h - 1, wd - 1, Cell{b.bottom_right, battr});
    // Title centred in the top border, cut to the inside width.
    const int inside = wd - 2;
    const std::string title = w->title.substr(0, size_t(std::max(inside, 0)));
    const int start = (inside - int(title.size())) / 2 + 1;
    const uint8_t tattr = window_attr(w, kTitleAttr);
    for (size_t i = 0; i < title.size(); ++i)
        store(w, 0, start + int(i), Cell{uint8_t(title[i]), tattr});
}

int free_slot() {
    for (int slot = 0; slot < kMaxWindows; ++slot) {
        bool used = false;
        for (auto& w : kit().stack)
            used = used || w->slot == slot;
        if (!used) return slot;
    }
    return -1;
}

Window* topmost_visible() {
    auto& stack = kit().stack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (!(*it)->hidden) return it->get();
    return nullptr;
}

bool rect_fits(const Rect& r) {
    return r.top >= 0 && r.left >= 0 && r.bottom < kScreenRows && r.right < kScreenCols &&
           r.top <= r.bottom && r.left <= r.right;
}

}  // namespace

void colour_sets_use_monochrome() {
    kit().monochrome = true;
}
void colour_sets_use_colour() {
    kit().monochrome = false;
}

const ColourSet& colour_set(int index) {
    if (kit().monochrome) return kMonochromeSet;
    return kColourSets[((index % kColourSetCount) + kColourSetCount) % kColourSetCount];
}

Window* window_open(int top, int left, int bottom, int right, std::string_view title,
                    const BorderSet* border, int colour_set_index) {
    const Rect outer{top, left, bottom, right};
    const int min_size = border ? 2 : 1;
    if (!rect_fits(outer) || bottom - top + 1 < min_size || right - left + 1 < min_size)
        return nullptr;
    const int slot = free_slot();
    if (slot < 0) return nullptr;
    auto w = std::make_unique<Window>();
    w->outer = outer;
    w->has_border = border != nullptr;
    if (border) w->border = *border;
    w->title = title;
    w->slot = slot;
    w->colour_set = colour_set_index == kSlotColourSet ? slot : colour_set_index;
    w->text_attr = colour_set(w->colour_set)[kTextAttr];
    w->cells.assign(size_t(w->width() * w->height()), Cell{' ', w->text_attr});
    Window* raw = w.get();
    kit().stack.push_back(std::move(w));
    draw_border(raw);
    compose();
    kit().current = raw;
    return raw;
}

void window_close(Window* window) {
    if (!window) return;
    auto& stack = kit().stack;
    auto it = std::find_if(stack.begin(), stack.end(), [&](auto& w) { return w.get() == window; });
    if (it == stack.end()) return;
    stack.erase(it);
    if (kit().current == window) kit().current = topmost_visible();
    compose();
}

void windows_close_all() {
    while (!kit().stack.empty())
        window_close(kit().stack.back().get());
}

void window_set_current(Window* window) {
    kit().current = window;
}
Window* window_current() {
    return kit().current;
}

void window_to_front(Window* window) {
    if (!window) return;
    auto& stack = kit().stack;
    auto it = std::find_if(stack.begin(), stack.end(), [&](auto& w) { return w.get() == window; });
    if (it == stack.end()) return;
    std::rotate(it, it + 1, stack.end());
    compose();
}

void window_hide(Window* window) {
    if (!window || window->hidden) return;
    window->hidden = true;
    compose();
}

void window_show(Window* window) {
    if (!window || !window->hidden) return;
    window->hidden = false;
    compose();
}

bool window_move(Window* window, int top, int left) {
    if (!window) return false;
    const Rect moved{top, left, top + window->height() - 1, left + window->width() - 1};
    if (!rect_fits(moved)) return false;
    window->outer = moved;
    compose();
    return true;
}

bool window_resize(Window* window, int bottom, int right) {
    if (!window) return false;
    const Rect resized{window->outer.top, window->outer.left, bottom, right};
    const int min_size = window->has_border ? 3 : 1;
    if (!rect_fits(resized) || bottom - resized.top + 1 < min_size ||
        right - resized.left + 1 < min_size)
        return false;
    const Window old = *window;
    window->outer = resized;
    window->cells.assign(size_t(window->width() * window->height()), Cell{' ', window->text_attr});
    const int inset = window->inset();
    for (int r = inset; r < std::min(old.height(), window->height()) - inset; ++r)
        for (int c = inset; c < std::min(old.width(), window->width()) - inset; ++c)
            window->at(r, c) = old.cells[r * old.width() + c];
    window->cursor_row = std::min(window->cursor_row, window_rows(window) - 1);
    window->cursor_col = std::min(window->cursor_col, window_cols(window) - 1);
    draw_border(window);
    compose();
    return true;
}

Rect window_outer(const Window* window) {
    return window->outer;
}
int window_rows(const Window* window) {
    return window->height() - 2 * window->inset();
}
int window_cols(const Window* window) {
    return window->width() - 2 * window->inset();
}
bool window_bordered(const Window* window) {
    return window->has_border;
}

uint8_t window_attr(const Window* window, AttrRole role) {
    if (role == kTextAttr) return window->text_attr;
    return colour_set(window->colour_set)[role];
}

void window_set_text_attr(Window* window, uint8_t attr) {
    window->text_attr = attr;
}

void window_set_menu(Window* window, bool is_menu) {
    window->is_menu = is_menu;
}
bool window_is_menu(const Window* window) {
    return window && window->is_menu;
}

void window_clear(Window* window) {
    if (!window) return;
    for (int r = 0; r < window_rows(window); ++r)
        for (int c = 0; c < window_cols(window); ++c)
            window_put_cell(window, r, c, ' ', window->text_attr);
    window->cursor_row = window->cursor_col = 0;
}

void window_print(Window* window, int row, int col, std::string_view text) {
    if (window) window_print_attr(window, row, col, text, window->text_attr);
}

void window_print_attr(Window* window, int row, int col, std::string_view text, uint8_t attr) {
    if (!window) return;
    for (size_t i = 0; i < text.size() && col + int(i) < window_cols(window); ++i)
        window_put_cell(window, row, col + int(i), uint8_t(text[i]), attr);
}

std::string shortened(std::string_view text, size_t width) {
    static constexpr std::string_view kEllipsis = "...";
    if (text.size() <= width) return std::string(text);
    if (width <= kEllipsis.size()) return std::string(text.substr(0, width));
    const size_t kept = width - kEllipsis.size();
    const size_t head = (kept + 1) / 2;
    return std::string(text.substr(0, head)) + std::string(kEllipsis) +
           std::string(text.substr(text.size() - (kept - head)));
}

void window_put_cell(Window* window, int row, int col, uint8_t ch, uint8_t attr) {
    if (!window || row < 0 || col < 0 || row >= window_rows(window) || col >= window_cols(window))
        return;
    store(window, row + window->inset(), col + window->inset(), Cell{ch, attr});
}

uint8_t window_char_at(const Window* window, int row, int col) {
    if (!window || row < 0 || col < 0 || row >= window_rows(window) || col >= window_cols(window))
        return ' ';
    return window->cells[(row + window->inset()) * window->width() + col + window->inset()].ch;
}

void window_set_cursor(Window* window, int row, int col) {
    if (!window) return;
    window->cursor_row = std::clamp(row, 0, window_rows(window) - 1);
    window->cursor_col = std::clamp(col, 0, window_cols(window) - 1);
}

int window_cursor_row(const Window* window) {
    return window->cursor_row;
}
int window_cursor_col(const Window* window) {
    return window->cursor_col;
}

void window_put_char(Window* window, uint8_t ch, uint8_t attr) {
    if (!window) return;
    window_put_cell(window, window->cursor_row, window->cursor_col, ch, attr);
    if (++window->cursor_col >= window_cols(window)) {
        window->cursor_col = 0;
        if (++window->cursor_row >= window_rows(window)) window->cursor_row = 0;
    }
}

void window_place_hardware_cursor(const Window* window) {
    if (!window) return;
    platform::screen_move_cursor(window->outer.top + window->inset() + window->cursor_row,
                                 window->outer.left + window->inset() + window->cursor_col);
}

void window_set_title(Window* window, std::string_view title) {
    if (!window) return;
    window->title = title;
    draw_border(window);
}

void screen_direct_write(int row, int col, uint8_t ch, uint8_t attr) {
    if (!on_screen(row, col)) return;
    KitWindows& k = kit();
    if (Window* w = k.owner[row][col]) {
        store(w, row - w->outer.top, col - w->outer.left, Cell{ch, attr});
    } else {
        k.background[row * kScreenCols + col] = Cell{ch, attr};
        platform::screen_set_cell(row, col, Cell{ch, attr});
    }
}

void console_write(std::string_view text) {
    platform::CursorState cursor = platform::screen_cursor();
    int row = cursor.row, col = cursor.col;
    for (char byte : text) {
        if (byte == '\n') {
            row = std::min(row + 1, kScreenRows - 1);
            col = 0;
        } else if (byte == '\r') {
            col = 0;
        } else {
            screen_direct_write(row, col, uint8_t(byte), platform::screen_cell(row, col).attr);
            if (++col >= kScreenCols) {
                col = 0;
                row = std::min(row + 1, kScreenRows - 1);
            }
        }
    }
    platform::screen_move_cursor(row, col);
}

void windows_reset() {
    KitWindows& k = kit();
    k.stack.clear();
    k.current = nullptr;
    std::fill(k.background.begin(), k.background.end(), platform::kBlankCell);
    compose();
}

}  // namespace tolmar::kit

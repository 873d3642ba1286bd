// Windows of the text-mode kit: bordered or plain rectangles stacked on the
// screen model. Each window keeps its own cells, so closing, hiding, moving
// or raising one shows again exactly what lies beneath it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolmar::kit {

struct BorderSet {
    uint8_t top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
};
extern const BorderSet kDoubleBorder;  // every window that is not a menu
extern const BorderSet kSingleBorder;  // menus draw this box themselves
extern const BorderSet kHelpBorder;    // double horizontal, single vertical

// The six attributes of a colour set, by role.
enum AttrRole {
    kBorderAttr = 0,
    kTitleAttr = 1,
    kTextAttr = 2,
    kFieldAttr = 3,
    kHighlightAttr = 4,
    kActiveAttr = 5
};
using ColourSet = std::array<uint8_t, 6>;
constexpr int kColourSetCount = 10;

// Replaces all ten colour sets by the monochrome set (0x0F, 0x07, 0x07,
// 0x01, 0x70, 0x0F), or puts the colour sets back.
void colour_sets_use_monochrome();
void colour_sets_use_colour();
const ColourSet& colour_set(int index);

struct Window;

constexpr int kSlotColourSet = -1;  // take the colour set of the window's slot

// Opens a window at the outer rectangle; border nullptr gives a plain window
// whose coordinates are its outer ones. The title is centred in the top
// border and cut to the inside width. Returns nullptr, opening nothing, when
// the rectangle is empty or off the screen or no slot is free. The new window
// is on top and current.
Window* window_open(int top, int left, int bottom, int right, std::string_view title,
                    const BorderSet* border = &kDoubleBorder, int colour_set = kSlotColourSet);
// Closes the window and shows what was under it; nullptr does nothing.
void window_close(Window* window);
void windows_close_all();  // newest first

// A window open for as long as its owner lives: the destructor closes it,
// so every way out of a scope, an early return included, closes what the
// scope opened. It stands wherever a Window* does; empty when the window
// could not be opened. Moves, never copies.
class ScopedWindow {
  public:
    ScopedWindow() = default;
    // Opens a window as window_open does.
    ScopedWindow(int top, int left, int bottom, int right, std::string_view title,
                 const BorderSet* border = &kDoubleBorder, int colour_set = kSlotColourSet)
        : window_(window_open(top, left, bottom, right, title, border, colour_set)) {}
    // Takes over a window opened elsewhere.
    explicit ScopedWindow(Window* window) : window_(window) {}
    ~ScopedWindow() { close(); }
    ScopedWindow(ScopedWindow&& other) noexcept : window_(other.window_) {
        other.window_ = nullptr;
    }
    ScopedWindow& operator=(ScopedWindow&& other) noexcept {
        if (this != &other) {
            close();
            window_ = other.window_;
            other.window_ = nullptr;
        }
        return *this;
    }
    ScopedWindow(const ScopedWindow&) = delete;
    ScopedWindow& operator=(const ScopedWindow&) = delete;

    Window* get() const { return window_; }
    operator Window*() const { return window_; }
    // Closes the window before the owner ends (nothing when it is closed).
    void close() {
        window_close(window_);
        window_ = nullptr;
    }

  private:
    Window* window_ = nullptr;
};
// Its owner closes a ScopedWindow: ScopedWindow::close, never window_close.
void window_close(const ScopedWindow&) = delete;

void window_set_current(Window* window);
Window* window_current();
void window_to_front(Window* window);
void window_hide(Window* window);
void window_show(Window* window);

// Moves the outer top-left corner; false, nothing moved, if it would leave the screen.
bool window_move(Window* window, int top, int left);
// Sets a new outer bottom-right corner; false if too small or off the screen.
// Cells inside that still fit are kept.
bool window_resize(Window* window, int bottom, int right);

struct Rect {
    int top, left, bottom, right;
};
Rect window_outer(const Window* window);
int window_rows(const Window* window);  // inside size
int window_cols(const Window* window);
bool window_bordered(const Window* window);
uint8_t window_attr(const Window* window, AttrRole role);
void window_set_text_attr(Window* window, uint8_t attr);

// Menus mark their windows so F2 leaves them alone.
void window_set_menu(Window* window, bool is_menu);
bool window_is_menu(const Window* window);

void window_clear(Window* window);
// Prints at an inside position in the text attribute (or attr), cut at the right edge.
void window_print(Window* window, int row, int col, std::string_view text);
void window_print_attr(Window* window, int row, int col, std::string_view text, uint8_t attr);
// The text as it fits in width cells: whole when it fits, else its middle
// replaced by "..." so that both ends (a file's name and its extension)
// stay in sight. Below 4 cells the text is only cut.
std::string shortened(std::string_view text, size_t width);
// One cell at an inside position; outside the window it is ignored.
void window_put_cell(Window* window, int row, int col, uint8_t ch, uint8_t attr);
// Reads back a cell at an inside position.
uint8_t window_char_at(const Window* window, int row, int col);

// The window cursor: put_char writes there and moves on one cell, to the
// next row at the right edge and to the first row after the last (no scroll).
void window_set_cursor(Window* window, int row, int col);
int window_cursor_row(const Window* window);
int window_cursor_col(const Window* window);
void window_put_char(Window* window, uint8_t ch, uint8_t attr);
// Moves the hardware cursor to the window cursor.
void window_place_hardware_cursor(const Window* window);

// Changes the title and redraws the border.
void window_set_title(Window* window, std::string_view title);

// Writes one cell at a screen position into whatever shows there: the
// topmost window covering it, or the background.
void screen_direct_write(int row, int col, uint8_t ch, uint8_t attr);
// Teletype write at the hardware cursor, keeping each cell's attribute (what
// the console's standard output does).
void console_write(std::string_view text);

// Forgets every window and the background (tests start from a clean screen).
void windows_reset();

}  // namespace tolmar::kit

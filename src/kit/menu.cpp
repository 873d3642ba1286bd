// Menus: the named styles, the menus kept for the whole run, and run_menu,
// which draws a menu in its own window, moves the highlight by arrows and
// hot keys, runs the chosen item's action and reacts to its status word.
#include "kit/menu.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "kit/input.h"
#include "kit/kit.h"
#include "platform/keys.h"
#include "terminal/screen.h"

namespace tolmar::kit {

using namespace platform;

namespace {

// Menus sit behind unique_ptr so that the pointers menu_create hands out stay good when the vector
// grows. Styles are held by value, so a pointer or reference to one must not be kept across
// define_menu_style. The status line is only borrowed.
struct MenuRegistry {
    std::vector<MenuStyle> styles;
    std::vector<std::unique_ptr<Menu>> menus;
    Window* status_line = nullptr;
};

MenuRegistry& registry() {
    static MenuRegistry r;
    return r;
}

// Looked up by name on each call, so a redefined style takes effect at the next draw. The name
// must be registered, since the result is dereferenced unchecked; menu_create makes sure of that,
// a Menu built by hand must see to it itself.
const MenuStyle& style_of(const Menu& menu) {
    return *find_menu_style(menu.style);
}

bool is_blank(const MenuItem& item) {
    return item.properties & kItemBlank;
}

// Width of a label on screen: the "^" is not shown.
int shown_length(const std::string& label) {
    // One marker at most is taken off: "E^xit" has 5 characters and shows 4.
    return int(label.size()) - int(std::count(label.begin(), label.end(), '^') > 0);
}

// Window position of item index (0-based): one per row inside the box for a
// vertical menu, side by side on one row for a horizontal one.
void item_position(const Menu& menu, int index, int& row, int& col) {
    if (style_of(menu).vertical) {
        // Row 0 and column 0 belong to the frame, and stay free even when the style has no border.
        row = index + 1;
        col = 1;
        return;
    }
    row = 0;
    col = 0;
    // One free column separates neighbours: after "File" and "E^dit", item 2 starts at column 4 +
    // 1 + 4 + 1 = 10.
    for (int i = 0; i < index; ++i)
        col += shown_length(menu.items[size_t(i)].label) + 1;
}

void draw_item(Menu& menu, int index, bool highlighted) {
    const MenuStyle& style = style_of(menu);
    const MenuItem& item = menu.items[size_t(index)];
    int row, col;
    item_position(menu, index, row, col);
    const uint8_t attr = highlighted ? style.highlight_attr : style.normal_attr;
    if (style.vertical) {
        // The whole inside width is painted first, so the highlight is a full bar and a Blank item
        // still gets its background. A horizontal item colours only its label's cells.
        const int inside_right = window_cols(menu.window) - 2;
        for (int c = 1; c <= inside_right; ++c)
            window_put_cell(menu.window, row, c, ' ', attr);
    }
    if (is_blank(item)) return;
    bool hot = false;
    for (char ch : item.label) {
        // The marker takes no cell; it only flags the next character, which gets the hot-key
        // colour unless the item is highlighted, when the bar keeps one colour.
        if (ch == '^' && !hot) {
            hot = true;
            continue;
        }
        const uint8_t cell_attr = hot && !highlighted ? style.hot_key_attr : attr;
        window_put_cell(menu.window, row, col++, uint8_t(ch), cell_attr);
        hot = false;
    }
}

void draw_frame(Menu& menu) {
    const MenuStyle& style = style_of(menu);
    if (!style.border) return;
    Window* w = menu.window;
    const int rows = window_rows(w), cols = window_cols(w);
    const BorderSet& b = *style.border;
    const uint8_t attr = style.normal_attr;
    for (int c = 1; c < cols - 1; ++c) {
        window_put_cell(w, 0, c, b.horizontal, attr);
        window_put_cell(w, rows - 1, c, b.horizontal, attr);
    }
    for (int r = 1; r < rows - 1; ++r) {
        window_put_cell(w, r, 0, b.vertical, attr);
        window_put_cell(w, r, cols - 1, b.vertical, attr);
    }
    window_put_cell(w, 0, 0, b.top_left, attr);
    window_put_cell(w, 0, cols - 1, b.top_right, attr);
    window_put_cell(w, rows - 1, 0, b.bottom_left, attr);
    window_put_cell(w, rows - 1, cols - 1, b.bottom_right, attr);
    // Centres the title: with 20 columns and a 6-letter title, (20 - 6 - 2) / 2 + 1 = 7, leaving 7
    // columns on either side.
    const int title_col = (cols - int(menu.title.size()) - 2) / 2 + 1;
    window_print_attr(w, 0, title_col, menu.title, attr);
}

void draw_items(Menu& menu) {
    for (int i = 0; i < int(menu.items.size()); ++i)
        draw_item(menu, i, i == menu.highlighted);
}

// Next item that is not Blank in direction step (+1 or -1), wrapping; the
// same index when every other item is Blank.
int step_highlight(const Menu& menu, int from, int step) {
    const int n = int(menu.items.size());
    for (int i = 1; i <= n; ++i) {
        // The second "+ n" and "% n" keep the index from going negative when stepping back: from 0
        // with step -1 and n = 3, -1 becomes 2.
        const int index = ((from + step * i) % n + n) % n;
        if (!is_blank(menu.items[size_t(index)])) return index;
    }
    return from;
}

int upper(int key) {
    return key < 256 ? std::toupper(key) : key;
}

// Hot keys first, then first letters of the labels, each search starting
// after the highlighted item and wrapping round to it.
int find_by_key(const Menu& menu, int key) {
    const int n = int(menu.items.size());
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 1; i <= n; ++i) {
            // Starting one past the highlight makes repeated presses of a letter cycle through the
            // items that share it; the highlighted item itself is tried last, at i = n.
            const int index = (menu.highlighted + i) % n;
            const MenuItem& item = menu.items[size_t(index)];
            if (is_blank(item)) continue;
            // Compared exactly, so a letter in hot_key has to be lower case: run_menu lowers the
            // typed key before it gets here.
            if (pass == 0 && item.hot_key != 0 && item.hot_key == key) return index;
            if (pass == 1 && !item.label.empty() && upper(uint8_t(item.label[0])) == upper(key))
                return index;
        }
    return -1;
}

void show_description(const Menu& menu, const std::string& fallback_topic) {
    const MenuItem& item = menu.items[size_t(menu.highlighted)];
    // The item's own topic wins, then the menu's, then the one in force before the menu ran. It is
    // set before the status line is checked, so help works without one.
    set_help_topic(!item.help_topic.empty()   ? item.help_topic
                   : !menu.help_topic.empty() ? menu.help_topic
                                              : fallback_topic);
    Window* status = registry().status_line;
    if (!status) return;
    window_clear(status);
    window_print(status, 0, 0, item.description);
}

// A menu that cannot have its window is the window system out of room: a
// fatal stop, as for any menu the program cannot build.
void open_menu_window(Menu& menu) {
    const Rect r = menu_outer_rect(menu);
    // The title is left empty here because draw_frame prints it in the style's colours. Items are
    // not drawn yet: run_menu picks the first highlight before that.
    menu.window = window_open(r.top, r.left, r.bottom, r.right, "", nullptr);
    if (!menu.window) fatal_stop("Cannot open menu window");
    window_set_menu(menu.window, true);
    window_set_text_attr(menu.window, style_of(menu).normal_attr);
    window_clear(menu.window);
    draw_frame(menu);
}

}  // namespace

int Menu::chosen_argument() const {
    return items.empty() ? 0 : items[size_t(highlighted)].argument;
}

void define_menu_style(const MenuStyle& style) {
    auto& styles = registry().styles;
    auto it =
        std::find_if(styles.begin(), styles.end(), [&](auto& s) { return s.name == style.name; });
    if (it != styles.end())
        *it = style;
    else
        styles.push_back(style);
}

const MenuStyle* find_menu_style(std::string_view name) {
    for (const MenuStyle& style : registry().styles)
        if (style.name == name) return &style;
    return nullptr;
}

Menu* menu_create(std::string_view title, std::string_view style, int top, int left,
                  std::string_view help_topic) {
    if (!find_menu_style(style)) return nullptr;
    auto menu = std::make_unique<Menu>();
    menu->title = title;
    menu->style = style;
    menu->top = top;
    menu->left = left;
    menu->help_topic = help_topic;
    registry().menus.push_back(std::move(menu));
    return registry().menus.back().get();
}

bool menu_add_item(Menu* menu, MenuItem item) {
    if (!menu) return false;
    menu->items.push_back(std::move(item));
    return true;
}

Rect menu_outer_rect(const Menu& menu) {
    const int n = int(menu.items.size());
    if (!style_of(menu).vertical) {
        int width = 0;
        for (const MenuItem& item : menu.items)
            width += shown_length(item.label) + 1;
        // The gap after the last item is dropped: "File" and "Edit" add up to 10, so the right
        // edge is left + 8, which makes 9 columns.
        return {menu.top, menu.left, menu.top, menu.left + std::max(width - 2, 0)};
    }
    int longest = 0;
    for (const MenuItem& item : menu.items)
        longest = std::max(longest, int(item.label.size()));
    // With a longest label of 10 and a title of 6, the right edge is left + 11: 12 columns, 10 of
    // them inside the frame. A "^" counts here as a character. The size is taken when the window
    // opens, so items added later do not enlarge it.
    const int width = std::max(longest + 1, int(menu.title.size()));
    return {menu.top, menu.left, menu.top + n + 1, menu.left + width};
}

void menu_highlight(Menu& menu, int index) {
    if (index < 0 || index >= int(menu.items.size())) return;
    const int old = menu.highlighted;
    menu.highlighted = index;
    // Without a window only the index is stored, and run_menu picks a new one when it starts.
    if (!menu.window) return;
    draw_item(menu, old, false);
    draw_item(menu, index, true);
}

uint16_t run_menu(Menu& menu) {
    if (menu.items.empty()) return kMenuEscaped;
    const std::string topic_before = help_topic();
    const bool vertical = style_of(menu).vertical;
    open_menu_window(menu);
    const ScopedWindow window(menu.window);  // closed however the menu ends
    // Stepping forward from the last item wraps to index 0, so this finds the first item that is
    // not Blank.
    menu.highlighted = step_highlight(menu, int(menu.items.size()) - 1, 1);
    draw_items(menu);
    uint16_t result = kMenuEscaped;
    for (bool running = true; running;) {
        show_description(menu, topic_before);
        // Nothing is typed on a menu; an action may have shown the cursor.
        screen_show_cursor(false);
        int key = read_key();
        if (key >= 'A' && key <= 'Z') key = std::tolower(key);
        const bool previous = key == kKeyUp || (!vertical && key == kKeyLeft);
        const bool next = key == kKeyDown || (!vertical && key == kKeyRight);
        if (key == kKeyEsc) {
            running = false;
        } else if (previous || next) {
            menu_highlight(menu, step_highlight(menu, menu.highlighted, next ? 1 : -1));
        } else if (key == kKeyEnter) {
            MenuItem& item = menu.items[size_t(menu.highlighted)];
            draw_item(menu, menu.highlighted, false);
            if (item.properties & kItemHide) window_hide(menu.window);
            // The reference to the item is used again after the action, so an action must not add
            // items to or remove them from its own menu.
            const uint16_t status = item.action ? item.action(menu) : 0;
            // The action may have opened windows or run another menu, so this one is made front
            // and current again before keys are read.
            window_to_front(menu.window);
            window_set_current(menu.window);
            // kStatusEnd beats kStatusStay. An action may return a submenu's result as its status:
            // kMenuEscaped is 128, the same bit as kStatusStay, so ESC in the submenu keeps this
            // menu open even on a Close item, while 0 lets the Close item end it.
            if ((status & kStatusEnd) ||
                ((item.properties & kItemClose) && !(status & kStatusStay))) {
                result = 0;
                running = false;
            } else {
                if ((item.properties & kItemRedraw) || (status & kStatusRedraw)) draw_items(menu);
                // Undoes the hiding of a Hide item, after any redraw has been done.
                window_show(menu.window);
                draw_item(menu, menu.highlighted, true);
            }
        } else if (const int found = find_by_key(menu, key); found >= 0) {
            menu_highlight(menu, found);
        }
    }
    menu.window = nullptr;
    // Each turn of the loop changed the topic, so the caller's is put back.
    set_help_topic(topic_before);
    return result;
}

bool set_status_line(Window* window) {
    registry().status_line = window;
    return true;
}

void menus_reset() {
    // Destroys the menus, so pointers from menu_create are dead afterwards. The status line is
    // forgotten too, but its window is not closed.
    registry() = MenuRegistry{};
}

}  // namespace tolmar::kit

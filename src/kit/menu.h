// Menus of the kit: named styles, items with hot keys, actions, arguments,
// descriptions, help topics and the Blank, Hide, Redraw and Close
// properties, and run_menu with its status word.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/window.h"

namespace tolmar::kit {

// Item properties.
enum : unsigned {
    kItemBlank = 0x1,   // an empty row: not drawn, never highlighted, no action
    kItemHide = 0x2,    // the menu is taken off the screen while the action runs
    kItemRedraw = 0x4,  // every item is drawn again after the action
    kItemClose = 0x8,   // the menu ends after the action (unless status has kStatusStay)
};

// Status bits of an action and results of run_menu.
constexpr uint16_t kStatusEnd = 0x10;      // the menu ends after the action
constexpr uint16_t kStatusStay = 0x80;     // a Close item does not end the menu
constexpr uint16_t kStatusRedraw = 0x100;  // the whole menu is redrawn
constexpr uint16_t kMenuEscaped = 128;     // run_menu: the user pressed ESC

struct Menu;
using MenuAction = std::function<uint16_t(Menu&)>;

struct MenuItem {
    std::string label;  // "^" marks the hot-key letter; blanks are part of the label
    int hot_key = 0;    // lower-case hot-key letter, 0 for none
    MenuAction action;  // empty for separators and items without an action
    int argument = 0;
    std::string description;
    std::string help_topic;
    unsigned properties = 0;
};

struct MenuStyle {
    std::string name;
    bool vertical = true;
    const BorderSet* border = &kSingleBorder;  // nullptr: no border, no title
    uint8_t normal_attr = 0x07;
    uint8_t highlight_attr = 0x70;
    uint8_t hot_key_attr = 0x0F;
};

void define_menu_style(const MenuStyle& style);
const MenuStyle* find_menu_style(std::string_view name);

struct Menu {
    std::string title;
    std::string style;
    int top = 0;
    int left = 0;
    std::string help_topic;
    std::vector<MenuItem> items;
    int highlighted = 0;          // index of the highlighted item
    Window* window = nullptr;     // open while the menu runs
    int chosen_argument() const;  // argument of the highlighted item
};

// Creates a menu kept for the whole run; nullptr when the style is unknown.
Menu* menu_create(std::string_view title, std::string_view style, int top, int left,
                  std::string_view help_topic);
// Adds an item; false when the menu cannot take it.
bool menu_add_item(Menu* menu, MenuItem item);

// Runs the menu until it ends: kMenuEscaped on ESC, 0 when an action ended it.
// The text cursor is hidden whenever the menu waits for a key.
uint16_t run_menu(Menu& menu);
// Moves the highlight of a running menu to item index and draws it.
void menu_highlight(Menu& menu, int index);

// The window on which menus show the highlighted item's description; nullptr for none.
// Returns false when the window cannot serve (nullptr is always accepted).
bool set_status_line(Window* window);

// Outer rectangle of a vertical menu's window (top, left to top + n + 1,
// left + max(L + 1, T)).
Rect menu_outer_rect(const Menu& menu);

// Forgets every menu and style (tests).
void menus_reset();

}  // namespace tolmar::kit

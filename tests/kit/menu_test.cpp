// Menus of the kit on the screen model: how the status word of an action and
// the item properties end or keep the menu, Hide and Redraw, the hot-key and
// first-letter search, the help topic and the status line.
#include "kit/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/input.h"
#include "kit/window.h"
#include "platform/keys.h"
#include "support/headless.h"
#include "terminal/screen.h"

namespace tolmar::kit {
namespace {

using namespace platform;
using tolmar::testing::Headless;

// The test menu's window: outer top-left corner at row 2, column 10.
constexpr int kTop = 2;
constexpr int kLeft = 10;

// Screen row of the item at index (0-based): item k from 1 is on window row k.
int item_row(int index) {
    return kTop + 1 + index;
}

// Index of the item whose row shows the highlight, -1 when none does.
int highlighted_index(const Menu& menu) {
    for (int i = 0; i < int(menu.items.size()); ++i)
        if (Headless::attr(item_row(i), kLeft + 1) == 0x70) return i;
    return -1;
}

// A menu titled " Test " at the test corner, in a "STD_VERT" style of the
// menus' look (single-line box, 0x07, highlight 0x70, hot key 0x0F).
Menu* test_menu(const char* topic) {
    define_menu_style(MenuStyle{"STD_VERT"});
    Menu* menu = menu_create(" Test ", "STD_VERT", kTop, kLeft, topic);
    EXPECT_NE(menu, nullptr);
    return menu;
}

class MenuTest : public ::testing::Test {
  protected:
    Headless h;
    Menu* create(const char* topic = "") { return test_menu(topic); }
};

TEST(MenuStatus, StatusAndPropertiesDecideWhetherTheMenuEnds) {
    const struct {
        unsigned properties;
        bool has_action;
        uint16_t status;
        uint16_t result;  // ESC follows Enter in every case
        bool ended_by_enter;
    } cases[] = {
        {0, true, 0, kMenuEscaped, false},
        {0, true, kStatusEnd, 0, true},
        {0, true, kStatusStay, kMenuEscaped, false},
        {kItemClose, true, 0, 0, true},
        {kItemClose, true, kStatusStay, kMenuEscaped, false},
        {kItemClose, true, kStatusStay | kStatusEnd, 0, true},
        {kItemClose, false, 0, 0, true},
        {0, false, 0, kMenuEscaped, false},
    };
    for (const auto& c : cases) {
        Headless h;
        Menu* menu = test_menu("");
        int calls = 0;
        MenuAction action;
        if (c.has_action)
            action = [&](Menu&) -> uint16_t {
                ++calls;
                return c.status;
            };
        menu_add_item(menu, MenuItem{"^Run", 'r', action, 0, "", "", c.properties});
        h.keys({kKeyEnter, kKeyEsc});
        EXPECT_EQ(run_menu(*menu), c.result) << c.properties << " " << c.status;
        EXPECT_EQ(calls, c.has_action ? 1 : 0);
        EXPECT_EQ(h.keys_left(), c.ended_by_enter ? 1u : 0u);
        EXPECT_NE(Headless::ch(kTop, kLeft), kSingleBorder.top_left);  // the window is closed
    }
}

TEST_F(MenuTest, HideTakesTheMenuOffWhileItsActionRuns) {
    Menu* menu = create();
    bool shown_during_action = true;
    menu_add_item(menu, MenuItem{"^Hidden", 'h',
                                 [&](Menu&) -> uint16_t {
                                     shown_during_action =
                                         Headless::ch(kTop, kLeft) == kSingleBorder.top_left;
                                     return 0;
                                 },
                                 0, "", "", kItemHide});
    h.keys({kKeyEnter});
    h.check([&] {
        EXPECT_EQ(Headless::ch(kTop, kLeft), kSingleBorder.top_left);
        EXPECT_EQ(highlighted_index(*menu), 0);
    });
    h.keys({kKeyEsc});
    EXPECT_EQ(run_menu(*menu), kMenuEscaped);
    EXPECT_FALSE(shown_during_action);
}

TEST(MenuRedraw, RedrawDrawsEveryItemAgainElseOnlyTheChosenOne) {
    const struct {
        unsigned properties;
        uint16_t status;
        bool redrawn;
    } cases[] = {
        {0, 0, false},
        {kItemRedraw, 0, true},
        {0, kStatusRedraw, true},
    };
    for (const auto& c : cases) {
        Headless h;
        Menu* menu = test_menu("");
        // The action writes over the other item's row, as a utility's direct
        // screen writes land in the menu window beneath them.
        auto scribble = [&](Menu&) -> uint16_t {
            screen_direct_write(item_row(1), kLeft + 1, '#', 0x07);
            return c.status;
        };
        menu_add_item(menu, MenuItem{"^First", 'f', scribble, 0, "", "", c.properties});
        menu_add_item(menu, MenuItem{"^Second", 's', {}, 0, "", "", 0});
        h.keys({kKeyEnter});
        h.check([&] {
            EXPECT_EQ(Headless::ch(item_row(1), kLeft + 1), c.redrawn ? 'S' : '#');
            EXPECT_EQ(Headless::text(item_row(0), kLeft + 1, 5), "First");
            EXPECT_EQ(highlighted_index(*menu), 0);
        });
        h.keys({kKeyEsc});
        EXPECT_EQ(run_menu(*menu), kMenuEscaped);
    }
}

TEST_F(MenuTest, HotKeysThenFirstLettersFromTheItemAfterTheHighlight) {
    Menu* menu = create();
    menu_add_item(menu, MenuItem{"skip a line", 0, {}, 0, "", "", kItemBlank});
    for (const auto& [label, hot] : {std::pair{"^Open", 'o'}, std::pair{" ^Save", 's'},
                                     std::pair{"^Options", 'p'}, std::pair{" ^Quit", 'q'}})
        menu_add_item(menu, MenuItem{label, hot, {}, 0, "", "", 0});
    const struct {
        int key;
        int highlighted;
    } steps[] = {
        {'o', 1},                         // the search wraps round to the highlighted item itself
        {' ', 2}, {' ', 4},    {' ', 2},  // first letters, blanks included
        {'x', 2},                         // nothing found: the highlight stays
        {'P', 3},                         // letters are folded to lower case
        {'o', 1}, {kKeyUp, 4}, {kKeyDown, 1},  // arrows skip the Blank item and wrap
    };
    h.check([&] { EXPECT_EQ(highlighted_index(*menu), 1); });
    for (const auto& step : steps) {
        h.keys({step.key});
        h.check([&menu, step] {
            EXPECT_EQ(highlighted_index(*menu), step.highlighted) << "after key " << step.key;
        });
    }
    h.keys({kKeyEsc});
    EXPECT_EQ(run_menu(*menu), kMenuEscaped);
    EXPECT_EQ(h.keys_left(), 0u);
}

TEST_F(MenuTest, HelpTopicIsTheItemsElseTheMenusElseTheOneBefore) {
    set_help_topic("BEFORE");
    Menu* plain = create();
    menu_add_item(plain, MenuItem{"^Plain", 'p', {}, 0, "", "", 0});
    menu_add_item(plain, MenuItem{"^Own", 'o', {}, 0, "", "OWN", 0});
    Menu* topical = create("MENU");
    menu_add_item(topical, MenuItem{"^Plain", 'p', {}, 0, "", "", 0});
    std::vector<std::string> topics;
    auto record = [&] { h.check([&] { topics.push_back(help_topic()); }); };
    record();
    h.keys({kKeyDown});
    record();
    h.keys({kKeyEsc});
    EXPECT_EQ(run_menu(*plain), kMenuEscaped);
    EXPECT_EQ(help_topic(), "BEFORE");
    record();
    h.keys({kKeyEsc});
    EXPECT_EQ(run_menu(*topical), kMenuEscaped);
    EXPECT_EQ(help_topic(), "BEFORE");
    EXPECT_EQ(topics, (std::vector<std::string>{"BEFORE", "OWN", "MENU"}));
}

TEST_F(MenuTest, TheStatusLineShowsTheHighlightedItemsDescription) {
    Window* status = window_open(1, 1, 1, 78, "", nullptr);
    ASSERT_TRUE(set_status_line(status));
    Menu* menu = create();
    menu_add_item(menu, MenuItem{"^Long", 'l', {}, 0, "A longer description", "", 0});
    menu_add_item(menu, MenuItem{"^Short", 's', {}, 0, "Short", "", 0});
    h.check([] { EXPECT_EQ(Headless::text(1, 1, 20), "A longer description"); });
    h.keys({kKeyDown});
    h.check([] { EXPECT_EQ(Headless::text(1, 1, 20), "Short" + std::string(15, ' ')); });
    h.keys({kKeyEsc});
    EXPECT_EQ(run_menu(*menu), kMenuEscaped);
    set_status_line(nullptr);
}

// The cursor stays hidden on a menu from its first key on, also after an
// action that showed it somewhere else.
TEST_F(MenuTest, TheCursorIsHiddenWhileTheMenuWaitsForAKey) {
    Menu* menu = create();
    menu_add_item(menu, MenuItem{"^Show", 's',
                                 [](Menu&) -> uint16_t {
                                     screen_move_cursor(5, 5);
                                     screen_show_cursor(true);
                                     return 0;
                                 },
                                 0, "", "", 0});
    screen_move_cursor(0, 0);
    screen_show_cursor(true);
    auto hidden = [] { EXPECT_FALSE(screen_cursor().visible); };
    h.check(hidden);
    h.keys({kKeyEnter});
    h.check(hidden);
    h.keys({kKeyEsc});
    run_menu(*menu);
}

TEST(MenuWindow, AMenuWithNoRoomOnTheScreenIsAFatalStop) {
    EXPECT_EXIT(
        {
            Headless h;
            define_menu_style(MenuStyle{"STD_VERT"});
            Menu* menu = menu_create(" Low ", "STD_VERT", 20, 10, "");
            for (int i = 0; i < 6; ++i)
                menu_add_item(menu, MenuItem{"item", 0, {}, 0, "", "", 0});
            run_menu(*menu);  // rows 20 to 27 do not fit
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace tolmar::kit

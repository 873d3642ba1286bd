// The Main Menu and its sub-menus as a user walks them: positions, the
// highlight, hot keys, the exit question, help topics and colours.
#include "app/menu_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "kit/input.h"
#include "kit/window.h"
#include "platform/keys.h"
#include "shell/help_files.h"
#include "support/headless.h"
#include "support/scratch_folder.h"
#include "terminal/screen.h"

namespace tolmar::app {

using namespace shell;
namespace {

using namespace platform;
using testing::Headless;

// Drives the whole program through scripted keys on a headless screen and compares characters,
// attributes and help topics with what a user should see. A test calls start, then queues keys and
// checks in the order they are to happen; the queue is worked off only when main_loop runs,
// usually inside run_to_exit. Highlight positions carry over from one step to the next within a
// test, so inserting or removing a key shifts what later checks see.
const std::string kExecutable = std::string(TOLMAR_HELP_DIR) + "/tolmar";

// Screen row of Main Menu item k (from 1) and the row the highlight is on.
int item_row(int k) {
    // The box's top border is row 2, so item 1 is on row 3 and item 18 on row 20. Odd items are
    // the blank separators.
    return 2 + k;
}
int highlighted_row() {
    // Rows 3 to 20 are the inside of the menu box, and column 40 crosses every item. Without a
    // highlight the -1 matches no item's row.
    for (int row = 3; row <= 20; ++row)
        if (Headless::attr(row, 40) == 0x70) return row;
    return -1;
}

class MainMenuTest : public ::testing::Test {
  protected:
    Headless h;
    testing::ScratchFolder folder;
    MainMenuTest() { folder.enter(); }
    // Only the count varies: a start with 2 still passes nothing but the program's path.
    void start(int argc = 1) { start_up(argc, kExecutable.c_str()); }
    // Runs the program to its end with the keys scripted so far, then ESC Y.
    void run_to_exit() {
        // ESC must meet the Main Menu here, so a test has to leave its sub-menus before calling
        // this.
        h.keys({kKeyEsc, 'y'});
        main_loop();
        shut_down();
    }
    void expect_highlight_after(std::initializer_list<int> keys, int item) {
        h.keys(keys);
        // The item is captured by value because the check runs in main_loop, after this function
        // has returned.
        h.check([item] { EXPECT_EQ(highlighted_row(), item_row(item)); });
    }
};

TEST_F(MainMenuTest, ShowsTheMainWindowHintLineAndMenu) {
    start();
    h.check([] {
        EXPECT_EQ(Headless::text(0, 7, 65),
                  " ORVANTEK MOTION CONTROL PRODUCTS, Software Toolkit Version 3.20 ");
        EXPECT_EQ(Headless::ch(0, 0), 0xC9);
        EXPECT_EQ(Headless::ch(23, 79), 0xBC);
        EXPECT_EQ(
            Headless::text(22, 5, 68),
            " \x18,\x19 ARROWS - Choose, \x11\xD9 <Enter> - Select, F1 - Help, ESCAPE - Exit ");
        // Menu box rows 2 to 21, columns 31 to 51, title centred at column 36.
        EXPECT_EQ(Headless::ch(2, 31), 0xDA);
        EXPECT_EQ(Headless::ch(21, 51), 0xD9);
        EXPECT_EQ(Headless::text(2, 36, 11), " Main Menu ");
        const char* labels[] = {"Select Hardware",  "Terminal Emulator", " Upload Utility",
                                "Download Utility", " Syntax Checker",   "     Editor",
                                "Init Serial Port", "   DeLete File",    " Velocity Profile "};
        // Each label has a blank separator above it: i = 0 checks the label on row 4 and the blank
        // on row 3, i = 8 rows 20 and 19. The 19 blanks fill the inside width, columns 32 to 50.
        for (int i = 0; i < 9; ++i) {
            const std::string label = labels[i];
            EXPECT_EQ(Headless::text(item_row(2 * i + 2), 32, int(label.size())), label);
            EXPECT_EQ(Headless::text(item_row(2 * i + 1), 32, 19), std::string(19, ' '));
        }
        // Highlight across the inside width; hot-key letters bright white.
        EXPECT_EQ(highlighted_row(), item_row(2));
        EXPECT_EQ(Headless::attr(4, 32), 0x70);
        EXPECT_EQ(Headless::attr(4, 50), 0x70);
        EXPECT_EQ(Headless::attr(6, 32), 0x0F);  // "T" of Terminal Emulator
        EXPECT_EQ(Headless::attr(6, 33), 0x07);
        EXPECT_EQ(Headless::attr(18, 37), 0x0F);  // "L" of DeLete File
    });
    run_to_exit();
}

TEST_F(MainMenuTest, ArrowsSkipSeparatorsAndWrap) {
    start();
    expect_highlight_after({kKeyUp}, 18);
    expect_highlight_after({kKeyDown}, 2);
    expect_highlight_after({kKeyDown}, 4);
    // Seven steps from item 4 pass 6, 8, 10, 12, 14 and 16 and end on 18.
    expect_highlight_after({kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown},
                           18);
    expect_highlight_after({kKeyDown}, 2);
    run_to_exit();
}

TEST_F(MainMenuTest, HotKeysAndFirstLettersMoveWithoutRunning) {
    start();
    // Each step starts where the one before it ended. A blank matches labels that begin with one,
    // searching onward from the highlight: from 12 it finds 16, then 18, then wraps to 6 and goes
    // on to 10. An unmatched key such as 'x' leaves the highlight alone.
    const struct {
        int key;
        int item;
    } steps[] = {{'i', 14}, {'I', 14}, {'s', 2},  {'E', 12}, {' ', 16}, {' ', 18},
                 {' ', 6},  {' ', 10}, {'x', 10}, {'l', 16}, {'v', 18}, {'c', 10}};
    for (const auto& step : steps)
        expect_highlight_after({step.key}, step.item);
    run_to_exit();
}

TEST_F(MainMenuTest, ExitQuestionReturnsToTheFirstItemUnlessYes) {
    start();
    for (int answer : {int('n'), int('N'), kKeyEsc, kKeyEnter, int('q')}) {
        // Two steps down put the highlight on item 6 first, so finding it on item 2 afterwards
        // proves that the refused exit moved it.
        h.keys({kKeyDown, kKeyDown, kKeyEsc});
        h.check([] {
            EXPECT_EQ(Headless::text(11, 20, 39), " Are you SURE you want to exit (Y/N) ? ");
        });
        expect_highlight_after({answer}, 2);
    }
    h.keys({kKeyEsc, 'Y'});
    main_loop();
    shut_down();
    // Leaving the loop on any earlier answer would leave scripted keys behind.
    EXPECT_EQ(h.keys_left(), 0u);
}

TEST_F(MainMenuTest, UploadMenuHidesTheMainMenuAndEscBringsItBack) {
    start();
    h.keys({'u', kKeyEnter});
    h.check([] {
        EXPECT_EQ(Headless::ch(7, 27), 0xDA);
        EXPECT_EQ(Headless::text(7, 27 + (31 - 13 - 2) / 2 + 1, 13), " Upload Menu ");
        EXPECT_EQ(Headless::text(9, 28, 20), "      Upload Program");
        EXPECT_EQ(Headless::text(11, 28, 27), "      Save Drive Parameters");
        EXPECT_EQ(Headless::attr(9, 28), 0x70);
        // Row 2 lies above the Upload Menu's box, so this corner cannot just be covered by it.
        EXPECT_NE(Headless::ch(2, 31), 0xDA);  // the Main Menu is off the screen
    });
    h.keys({kKeyEsc});
    h.check([] {
        EXPECT_EQ(Headless::ch(2, 31), 0xDA);
        EXPECT_EQ(Headless::text(4, 32, 15), "Select Hardware");
        EXPECT_EQ(highlighted_row(), item_row(6));
        // Column 27 is left of the Main Menu's box, so the sub-menu must really have been erased.
        EXPECT_NE(Headless::ch(7, 27), 0xDA);
    });
    run_to_exit();
}

TEST_F(MainMenuTest, ChoosingAnUploadItemReturnsStraightToTheMainMenu) {
    start();
    h.keys({'d', kKeyEnter});
    h.check([] { EXPECT_EQ(Headless::text(9, 28, 22), "      Download Program"); });
    h.keys({'r', kKeyEnter});
    h.check([] { EXPECT_TRUE(Headless::shows(" ENTER CONFIGURATION FILENAME ")); });
    // One ESC cancels the file name; the Main Menu must follow without a second one for the
    // sub-menu.
    h.keys({kKeyEsc});
    h.check([] {
        EXPECT_EQ(Headless::ch(2, 31), 0xDA);
        EXPECT_EQ(highlighted_row(), item_row(8));
    });
    run_to_exit();
}

TEST_F(MainMenuTest, HelpTopicFollowsTheMenuAndItem) {
    start();
    std::vector<std::string> topics;
    kit::set_help_handler([&] { topics.push_back(kit::help_topic()); });
    // The four F1 presses fall in the Main Menu, on both Upload Menu items and in the Main Menu
    // again, giving the four topics in that order.
    h.keys({kKeyF1, 'u', kKeyEnter, kKeyF1, kKeyDown, kKeyF1, kKeyEsc, kKeyF1});
    run_to_exit();
    EXPECT_EQ(topics, (std::vector<std::string>{"MAIN MENU", "UPLOAD", "UPLOAD", "MAIN MENU"}));
}

TEST_F(MainMenuTest, AnyArgumentGivesBlackAndWhiteWindows) {
    start(2);
    h.check([] {
        EXPECT_EQ(Headless::attr(0, 0), 0x0F);    // border: bright
        EXPECT_EQ(Headless::attr(22, 10), 0x07);  // text: normal
    });
    run_to_exit();
}

TEST_F(MainMenuTest, ColourWindowsWithoutArguments) {
    start(1);
    h.check([] { EXPECT_NE(Headless::attr(0, 0), 0x0F); });
    run_to_exit();
}

TEST_F(MainMenuTest, MenusHaveTheirTabledGeometry) {
    start();
    // The corners are inclusive: the Upload Menu's columns 27 to 57 make the width of 31 used
    // above to place its title.
    const struct {
        kit::Menu& menu;
        kit::Rect rect;
    } cases[] = {{main_menu(), {2, 31, 21, 51}},
                 {init_port_menu(), {7, 27, 16, 27 + 27}},
                 {upload_menu(), {7, 27, 13, 57}},
                 {download_menu(), {7, 27, 13, 60}}};
    for (const auto& c : cases) {
        const kit::Rect r = kit::menu_outer_rect(c.menu);
        EXPECT_EQ(r.top, c.rect.top) << c.menu.title;
        EXPECT_EQ(r.left, c.rect.left) << c.menu.title;
        EXPECT_EQ(r.bottom, c.rect.bottom) << c.menu.title;
        EXPECT_EQ(r.right, c.rect.right) << c.menu.title;
    }
    run_to_exit();
}

// Every folder searched lies inside an empty scratch folder, whatever is
// installed on the machine.
TEST(StartUp, StopsWithoutTheHelpFiles) {
    // The block runs in a child process, so the exit and the change of folder do not touch the
    // other tests. If start_up returned, the block would end without exiting and the test would
    // fail; the empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            testing::ScratchFolder folder(testing::ScratchFolder::kEmpty);
            folder.enter();
            Headless h;
            start_up(1, folder.file("bin/tolmar").c_str());
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace tolmar::app

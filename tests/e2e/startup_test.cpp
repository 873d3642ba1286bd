// End-to-end checks of start-up, the menu tree and shutdown: the real
// tolmar binary in a real pseudo-terminal, its screen read as a user sees it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/toolkit_test.h"

namespace tolmar::testing {
namespace {

// Checks the toolkit from launch to exit by comparing the emulated screen, cell by cell where
// colour matters, with the tables and boxes defined first. The fixture's start launches the tool
// and returns once the whole Main Menu is drawn; the tests then send keys, signals or a new window
// size and poll for the resulting highlight, box or text. Polling is needed because the tool draws
// in its own process, some time after a key is sent. Tests that end the tool also look at the raw
// output, to see that the terminal was given back as it was found. The last test starts a copy of
// the binary without its help files and has no fixture.
const std::string kMainTitle = " ORVANTEK MOTION CONTROL PRODUCTS, Software Toolkit Version 3.20 ";
// Takes 68 columns but more bytes, since the arrows and the Enter sign are multi-byte in UTF-8.
// The column count is therefore written out where the hint is read, and size() would be wrong
// there.
const std::string kKeyHint = " ↑,↓ ARROWS - Choose, ◄┘ <Enter> - Select, F1 - Help, ESCAPE - Exit ";
const std::string kExitQuestion = " Are you SURE you want to exit (Y/N) ? ";

// Boxes are given as top, left, bottom and right with the border included, so the Main Menu's
// inside runs over rows 3 to 20 and columns 32 to 50.
constexpr Box kMainWindow{0, 0, 23, 79};
constexpr Box kMainMenu{2, 31, 21, 51};
constexpr Box kExitDialog{9, 17, 13, 61};

// The Main Menu's choices: screen row, label as shown, column of the hot-key letter.
struct MenuRow {
    int row;
    const char* label;
    int hot_col;
};
// Labels keep their leading blanks because they are compared from column 32 on. The hot column is
// 32 plus the letter's place in the label: the C of " Syntax Checker" is at index 8, giving 40,
// and the L of "   DeLete File" at index 5, giving 37. The order is that of the menu, and the
// arrow test indexes into it.
const std::vector<MenuRow> kMainMenuRows = {
    {4, "Select Hardware", 32},   {6, "Terminal Emulator", 32}, {8, " Upload Utility", 33},
    {10, "Download Utility", 32}, {12, " Syntax Checker", 40},  {14, "     Editor", 37},
    {16, "Init Serial Port", 32}, {18, "   DeLete File", 37},   {20, " Velocity Profile ", 33},
};
constexpr int kFirstItemRow = 4;
constexpr int kMenuInnerLeft = 32;
constexpr int kMenuInnerRight = 50;

// Bright white may arrive as colour 15 or as colour 7 with bold, depending on how the tool asks
// for it, and both count.
bool is_bright_white(const CellView& c) {
    return c.visible_bg() == 0 && (c.visible_fg() == 15 || (c.visible_fg() == 7 && c.bold));
}

// The look of the highlight bar; highlight_on tests every cell of a menu's inside with it.
bool is_black_on_white(const CellView& c) {
    return c.visible_fg() == 0 && c.visible_bg() == 7;
}

// Black, white, grey and bright white in the 16-colour palette; anything else counts as a colour
// in the black-and-white test.
bool is_grey_scale(int colour) {
    return colour == 0 || colour == 7 || colour == 8 || colour == 15;
}

// The last switch to the alternate screen, and the last hiding of the
// cursor, must both have been undone later in the output.
void expect_terminal_restored(const PtyTerminal& term) {
    const std::string& out = term.raw_output();
    // Mode 1049 is the alternate screen and mode 25 the cursor; 'h' sets a mode and 'l' resets it.
    // Searching from the end allows for a program that switches more than once.
    auto entered = out.rfind("\x1b[?1049h");
    auto left = out.rfind("\x1b[?1049l");
    ASSERT_NE(entered, std::string::npos) << "never entered the alternate screen";
    ASSERT_NE(left, std::string::npos) << "never left the alternate screen";
    EXPECT_GT(left, entered);
    auto hidden = out.rfind("\x1b[?25l");
    auto shown = out.rfind("\x1b[?25h");
    // A run that never hid the cursor has nothing to undo. If it did hide it, a later show must
    // exist and come after.
    if (hidden != std::string::npos) {
        ASSERT_NE(shown, std::string::npos) << "cursor left hidden";
        EXPECT_GT(shown, hidden);
    }
    // The emulator's final state is checked as well as the order of the sequences in the output.
    EXPECT_FALSE(term.alt_screen());
    EXPECT_TRUE(term.cursor_visible());
}

std::string without_carriage_returns(std::string text) {
    // The terminal driver turns each LF into CR LF on output, so text written with a plain "\n" is
    // compared without the CRs.
    std::erase(text, '\r');
    return text;
}

class Tolmar : public ToolkitTest {
  protected:
    // Starts tolmar in the scratch folder and waits for the finished Main Menu.
    void start(std::vector<std::string> args = {}, int rows = 25, int cols = 80) {
        launch(std::move(args), {}, rows, cols);
        wait_main_menu();
    }

    void wait_main_menu() {
        ASSERT_TRUE(term_.wait_until([this] { return main_menu_complete(); }, kWaitMs))
            << term_.screen_text();
    }

    // Deliberately says nothing about the highlight, so it can be used wherever the bar stands.
    // The title, hint, labels and both frames must all be there, which keeps a half-drawn screen
    // from passing as finished.
    bool main_menu_complete() const {
        if (!term_.find_text(kMainTitle) || term_.text_at(22, 5, 68) != kKeyHint) return false;
        if (term_.text_at(2, 36, 11) != " Main Menu ") return false;
        for (const auto& item : kMainMenuRows) {
            std::string label = item.label;
            if (term_.text_at(item.row, kMenuInnerLeft, static_cast<int>(label.size())) != label) {
                return false;
            }
        }
        return box_drawn(kMainMenu, kSingleLine) && box_drawn(kMainWindow, kDoubleLine);
    }

    // True when the row is highlighted across the inside and no other row of the box is.
    bool highlight_on(int row, int first_row, int last_row, int left, int right) const {
        for (int r = first_row; r <= last_row; ++r) {
            for (int c = left; c <= right; ++c) {
                // A cell must be black on white exactly when it is in the wanted row. With row 4
                // and rows 3 to 20, one plain cell in row 4 or one highlighted cell in row 6
                // fails. The row has to lie within the range; otherwise a box with no highlight at
                // all would pass.
                if (is_black_on_white(term_.cell(r, c)) != (r == row)) return false;
            }
        }
        return true;
    }

    bool main_highlight_on(int row) const {
        return highlight_on(row, kMainMenu.top + 1, kMainMenu.bottom - 1, kMenuInnerLeft,
                            kMenuInnerRight);
    }

    void expect_main_highlight(int row) {
        // Tests also use this wait between two keys, to be sure the first has taken effect before
        // the next is sent.
        EXPECT_TRUE(term_.wait_until([&] { return main_highlight_on(row); }, kWaitMs))
            << "highlight expected on row " << row << "\n"
            << term_.screen_text();
    }

    void open_exit_question() {
        term_.send_key(VTERM_KEY_ESCAPE);
        ASSERT_TRUE(term_.wait_for_text(11, 20, kExitQuestion, kWaitMs)) << term_.screen_text();
    }
};

TEST_F(Tolmar, ShowsMainWindowWithTitleAndKeyHint) {
    start();
    auto title = term_.find_text(kMainTitle);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->row, 0);
    // Columns 1 to 78 lie between the corners. The title is 65 characters long, which leaves 13
    // columns to share: starting in column 7 it has 6 on the left and 78 - 71 = 7 on the right. A
    // difference of one is therefore as even as it can be.
    int gap_left = title->col - 1;
    int gap_right = 78 - (title->col + static_cast<int>(kMainTitle.size()) - 1);
    EXPECT_LE(std::abs(gap_left - gap_right), 1) << "title not centred: " << term_.row_text(0);
    for (int c = 1; c < 79; ++c) {
        if (c < title->col || c >= title->col + static_cast<int>(kMainTitle.size())) {
            EXPECT_EQ(term_.cell(0, c).ch, U'═') << "column " << c;
        }
    }
    EXPECT_EQ(term_.text_at(22, 0, 5), "║    ");
    EXPECT_EQ(term_.text_at(22, 5, 68), kKeyHint);
}

TEST_F(Tolmar, ShowsMainMenuWithItsItemsAndHighlightOnSelectHardware) {
    start();
    // The 21 columns are a corner, four lines, the 11 characters of the title, four lines and a
    // corner. The std::string in the middle is what lets the literals be joined with +.
    EXPECT_EQ(term_.text_at(2, 31, 21), "┌────" + std::string(" Main Menu ") + "────┐");
    // Items stand on even rows from 4 to 20, and the odd rows between them stay empty.
    for (int row = 3; row <= 20; row += 2) {
        EXPECT_EQ(term_.text_at(row, kMenuInnerLeft, 19), std::string(19, ' ')) << "row " << row;
    }
    expect_main_highlight(kFirstItemRow);
    for (const auto& item : kMainMenuRows) {
        // The highlighted item is left out, since the bar draws all its cells black on white, hot
        // key included.
        if (item.row == kFirstItemRow) continue;
        const CellView hot = term_.cell(item.row, item.hot_col);
        EXPECT_TRUE(is_bright_white(hot)) << "hot key of " << item.label;
        // The cell just right of the hot key must be plain white, which shows that the bright
        // letter ends there.
        const CellView plain = term_.cell(item.row, item.hot_col + 1);
        EXPECT_EQ(plain.visible_fg(), 7) << item.label;
        EXPECT_EQ(plain.visible_bg(), 0) << item.label;
        EXPECT_FALSE(plain.bold) << item.label;
    }
}

TEST_F(Tolmar, ArrowsWalkTheItemsSkippingBlankRowsAndWrap) {
    start();
    for (int step = 1; step <= 9; ++step) {
        term_.send_key(VTERM_KEY_DOWN);
        // Step 9 gives index 0, so the ninth Down goes from the last item on row 20 back to row 4.
        expect_main_highlight(kMainMenuRows[step % 9].row);
    }
    for (int step = 1; step <= 9; ++step) {
        term_.send_key(VTERM_KEY_UP);
        // Going up, step 1 gives index 8, which is row 20 straight from the first item, and step 9
        // gives index 0 again.
        expect_main_highlight(kMainMenuRows[(9 - step) % 9].row);
    }
}

struct KeyMoveCase {
    const char* name;
    std::string keys;
    bool then_down;  // a Down after the keys proves a key that stays put was read
    int row;         // where the highlight ends
    friend void PrintTo(const KeyMoveCase& c, std::ostream* os) { *os << c.name; }
};

class TolmarKeyMoves : public Tolmar, public ::testing::WithParamInterface<KeyMoveCase> {};

// Letters and the space bar only move the highlight; nothing is run, so the
// Main Menu stays on screen.
TEST_P(TolmarKeyMoves, MovesHighlightWithoutRunningTheItem) {
    start();
    term_.send_text(GetParam().keys);
    // A key that changes nothing leaves no trace to wait for. The Down behind it ends on row 6
    // only if the highlight was still on row 4.
    if (GetParam().then_down) term_.send_key(VTERM_KEY_DOWN);
    expect_main_highlight(GetParam().row);
    EXPECT_TRUE(main_menu_complete()) << term_.screen_text();
}

// The space bar stops at the items whose label starts with a blank: rows 8, 12, 14, 18 and 20,
// then round to 8 again. Changing the padding of a label therefore changes these cases.
INSTANTIATE_TEST_SUITE_P(
    Keys, TolmarKeyMoves,
    ::testing::Values(
        KeyMoveCase{"LowerI", "i", false, 16}, KeyMoveCase{"UpperI", "I", false, 16},
        KeyMoveCase{"T", "t", false, 6}, KeyMoveCase{"U", "u", false, 8},
        KeyMoveCase{"D", "d", false, 10}, KeyMoveCase{"C", "c", false, 12},
        KeyMoveCase{"E", "e", false, 14}, KeyMoveCase{"L", "l", false, 18},
        KeyMoveCase{"V", "v", false, 20}, KeyMoveCase{"OwnHotKeyThenDown", "s", true, 6},
        KeyMoveCase{"UnknownLetterThenDown", "x", true, 6}, KeyMoveCase{"Space1", " ", false, 8},
        KeyMoveCase{"Space2", "  ", false, 12}, KeyMoveCase{"Space3", "   ", false, 14},
        KeyMoveCase{"Space4", "    ", false, 18}, KeyMoveCase{"Space5", "     ", false, 20},
        KeyMoveCase{"Space6Wraps", "      ", false, 8}),
    CaseName());

struct SubMenuCase {
    const char* name;
    const char* hot_key;
    std::string title;
    // Column of the right border. The two menus differ in width but share their top left corner at
    // row 7, column 27.
    int right;
    std::string first;
    std::string second;
    int main_row;  // the Main Menu item that runs it
    friend void PrintTo(const SubMenuCase& c, std::ostream* os) { *os << c.name; }
};

class TolmarSubMenus : public Tolmar, public ::testing::WithParamInterface<SubMenuCase> {};

TEST_P(TolmarSubMenus, RunsWithMainMenuHiddenAndEscapeBringsItBack) {
    const SubMenuCase& c = GetParam();
    const Box box{7, 27, 13, c.right};
    start();
    term_.send_text(c.hot_key);
    // Shows that the letter has landed on the right item before Enter runs it.
    expect_main_highlight(c.main_row);
    term_.send_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term_.wait_for_text(7, 36, c.title, kWaitMs)) << term_.screen_text();
    // Width between the borders: a right border in column 57 leaves columns 28 to 56, which is 29.
    const int inside = c.right - 28;
    const std::string blank(inside, ' ');
    // The whole menu is tested as one condition, so the poll goes on until frame, blank rows, both
    // items and the highlight on the first are there together.
    auto menu_shown = [&] {
        return box_drawn(box, kSingleLine) && term_.text_at(8, 28, inside) == blank &&
               term_.text_at(9, 28, static_cast<int>(c.first.size())) == c.first &&
               term_.text_at(10, 28, inside) == blank &&
               term_.text_at(11, 28, static_cast<int>(c.second.size())) == c.second &&
               term_.text_at(12, 28, inside) == blank && highlight_on(9, 8, 12, 28, c.right - 1);
    };
    ASSERT_TRUE(term_.wait_until(menu_shown, kWaitMs)) << term_.screen_text();
    // The sub-menu covers rows 7 to 13 only, so the Main Menu's corner on row 2 would still show
    // if the menu had merely been covered.
    EXPECT_NE(term_.cell(kMainMenu.top, kMainMenu.left).ch, U'┌') << term_.screen_text();
    EXPECT_FALSE(term_.find_text("Select Hardware")) << term_.screen_text();

    term_.send_key(VTERM_KEY_ESCAPE);
    wait_main_menu();
    // The highlight comes back to the item that opened the sub-menu, unlike after a refused exit,
    // which starts again at the first item.
    expect_main_highlight(c.main_row);
    EXPECT_FALSE(term_.find_text(c.title)) << term_.screen_text();
}

INSTANTIATE_TEST_SUITE_P(Menus, TolmarSubMenus,
                         ::testing::Values(SubMenuCase{"Upload", "u", " Upload Menu ", 57,
                                                       "      Upload Program    ",
                                                       "      Save Drive Parameters ", 8},
                                           SubMenuCase{"Download", "d", " Download Menu ", 60,
                                                       "      Download Program    ",
                                                       "      Restore Drive Parameters ", 10}),
                         CaseName());

TEST_F(Tolmar, EscapeAsksBeforeExiting) {
    start();
    open_exit_question();
    EXPECT_TRUE(term_.wait_until([this] { return box_drawn(kExitDialog, kDoubleLine); }, kWaitMs))
        << term_.screen_text();
    auto title = term_.find_text(" Exit Program ");
    ASSERT_TRUE(title) << term_.screen_text();
    EXPECT_EQ(title->row, kExitDialog.top);
    EXPECT_GT(title->col, kExitDialog.left);
    // The title is 14 characters long, so its last character is at col + 13 and has to stay left
    // of the border in column 61.
    EXPECT_LT(title->col + 14, kExitDialog.right + 1);
    EXPECT_FALSE(term_.find_text(" Main Menu ")) << "menu still shown";
}

struct AnswerCase {
    const char* name;
    VTermKey key;  // VTERM_KEY_NONE: send the text instead
    const char* text;
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

class TolmarExitNo : public Tolmar, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(TolmarExitNo, ReturnsToMainMenuOnFirstItem) {
    start();
    // Moves off the first item beforehand; without this, the return to row 4 could not be told
    // from a highlight that never moved.
    term_.send_key(VTERM_KEY_DOWN);
    expect_main_highlight(6);
    open_exit_question();
    if (GetParam().key == VTERM_KEY_NONE) {
        term_.send_text(GetParam().text);
    } else {
        term_.send_key(GetParam().key);
    }
    ASSERT_TRUE(term_.wait_for_text_gone(11, 20, kExitQuestion, kWaitMs)) << term_.screen_text();
    wait_main_menu();
    expect_main_highlight(kFirstItemRow);
    EXPECT_TRUE(term_.running());
}

// Enter, ESC, an arrow and a letter other than y all have to count as a no, so leaving takes a
// deliberate Y.
INSTANTIATE_TEST_SUITE_P(Answers, TolmarExitNo,
                         ::testing::Values(AnswerCase{"LowerN", VTERM_KEY_NONE, "n"},
                                           AnswerCase{"UpperN", VTERM_KEY_NONE, "N"},
                                           AnswerCase{"OtherLetter", VTERM_KEY_NONE, "q"},
                                           AnswerCase{"Escape", VTERM_KEY_ESCAPE, ""},
                                           AnswerCase{"Enter", VTERM_KEY_ENTER, ""},
                                           AnswerCase{"Arrow", VTERM_KEY_UP, ""}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                             return std::string(info.param.name);
                         });

class TolmarExitYes : public Tolmar, public ::testing::WithParamInterface<const char*> {};

TEST_P(TolmarExitYes, EndsWithStatusZeroAndTerminalRestored) {
    start();
    open_exit_question();
    term_.send_text(GetParam());
    int status = -1;
    ASSERT_TRUE(term_.wait_exit(kWaitMs, status));
    // The status is the raw value from wait, and its exit code has a meaning only when the process
    // ended by itself rather than by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expect_terminal_restored(term_);
}

INSTANTIATE_TEST_SUITE_P(Answers, TolmarExitYes, ::testing::Values("y", "Y"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] == 'y' ? "Lower" : "Upper");
                         });

TEST_F(Tolmar, InterruptKeyDoesNotEndTheProgram) {
    start();
    term_.send_unichar('c', VTERM_MOD_CTRL);
    // The Down proves that Ctrl-C was read and passed over: the highlight can reach row 6 only in
    // a program that is still running.
    term_.send_key(VTERM_KEY_DOWN);
    expect_main_highlight(6);
    EXPECT_TRUE(term_.running());
}

class TolmarSignals : public Tolmar, public ::testing::WithParamInterface<int> {};

TEST_P(TolmarSignals, EndWithTerminalRestored) {
    start();
    term_.signal(GetParam());
    int status = -1;
    // How the process ended is left open: the test asks only that it ends in time and gives the
    // terminal back.
    ASSERT_TRUE(term_.wait_exit(kWaitMs, status));
    expect_terminal_restored(term_);
}

INSTANTIATE_TEST_SUITE_P(Signals, TolmarSignals, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Term" : "Hangup");
                         });

TEST_F(Tolmar, LargerTerminalShowsTheSameScreenTopLeft) {
    // The waits in start use the fixed positions of an 80 x 25 screen, so they pass here only if
    // the picture sits in the top left corner and is not centred or stretched.
    start({}, 30, 100);
    EXPECT_EQ(term_.find_text(kMainTitle)->row, 0);
    expect_main_highlight(kFirstItemRow);
}

TEST_F(Tolmar, SmallTerminalAsksForTheFullSizeUntilResized) {
    // Built by hand because start waits for the finished Main Menu, which must not appear at this
    // size.
    Launch launch({kTolmarBinary}, folder_.path());
    launch.rows = 20;
    launch.cols = 60;
    ASSERT_TRUE(term_.start(launch)) << term_.error();
    ASSERT_TRUE(term_.wait_until(
        [this] {
            // Looks for the two numbers separately and so leaves the wording of the message open.
            std::string text = term_.screen_text();
            return text.find("80") != std::string::npos && text.find("25") != std::string::npos;
        },
        kWaitMs))
        << term_.screen_text();
    EXPECT_FALSE(term_.find_text("Main Menu"));
    term_.resize(25, 80);
    wait_main_menu();
    expect_main_highlight(kFirstItemRow);
}

// Keys typed while the terminal is too small are not acted on behind the
// size message, and are not replayed once it is large enough again.
TEST_F(Tolmar, KeysAreHeldBackWhileTheTerminalIsTooSmall) {
    folder_.write("A.TXT", "keep me\n");
    start();
    // One row short is enough to bring up the message, which must name both the size needed and
    // the size found.
    term_.resize(24, 80);
    ASSERT_TRUE(term_.wait_until(
        [this] {
            const std::string text = term_.screen_text();
            return text.find("80 x 25") != std::string::npos &&
                   text.find("80 x 24") != std::string::npos;
        },
        kWaitMs))
        << term_.screen_text();
    term_.send_text("l\r\ry");  // Delete File, the first file, yes
    term_.send_text("\x1b");    // ESC, then y: the exit question
    term_.send_text("y");
    // The condition never holds, so this is a plain pause of 300 ms and its result is ignored.
    // Nothing happening cannot be waited for, hence the fixed time.
    term_.wait_until([] { return false; }, 300);  // time for the keys to be read
    EXPECT_TRUE(term_.running());
    EXPECT_TRUE(std::filesystem::exists(folder_.file("A.TXT")));
    term_.resize(25, 80);
    wait_main_menu();
    // A second pause, now for keys that might have been kept and replayed after the resize.
    term_.wait_until([] { return false; }, 300);
    // Had the 'l' been acted on, the highlight would stand on row 18.
    expect_main_highlight(kFirstItemRow);
    EXPECT_FALSE(term_.find_text(" ENTER FILENAME ")) << term_.screen_text();
    EXPECT_TRUE(term_.running());
    EXPECT_TRUE(std::filesystem::exists(folder_.file("A.TXT")));
    quit();
}

struct ColourCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    bool colours;  // some cell is drawn in a colour other than black, grey or white
    friend void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }
};

class TolmarColours : public Tolmar, public ::testing::WithParamInterface<ColourCase> {};

// The menu's own attributes are the same either way; only the colour sets change.
TEST_P(TolmarColours, AnyArgumentOrNoColorGivesBlackAndWhite) {
    // Calls launch directly because start does not pass on an environment.
    launch(GetParam().args, GetParam().env);
    wait_main_menu();
    expect_main_highlight(kFirstItemRow);
    for (const auto& item : kMainMenuRows) {
        if (item.row != kFirstItemRow) {
            EXPECT_TRUE(is_bright_white(term_.cell(item.row, item.hot_col))) << item.label;
        }
    }
    std::string coloured;
    // Both loops stop at the first coloured cell, and its place and colours go into the failure
    // message.
    for (int r = 0; r < term_.rows() && coloured.empty(); ++r) {
        for (int c = 0; c < term_.cols() && coloured.empty(); ++c) {
            const CellView cell = term_.cell(r, c);
            if (!is_grey_scale(cell.visible_fg()) || !is_grey_scale(cell.visible_bg())) {
                coloured = "row " + std::to_string(r) + " column " + std::to_string(c) + ": " +
                           std::to_string(cell.visible_fg()) + " on " +
                           std::to_string(cell.visible_bg());
            }
        }
    }
    // Works both ways: a run with colours must show at least one coloured cell, and a
    // black-and-white run none.
    EXPECT_EQ(!coloured.empty(), GetParam().colours) << "first coloured cell: " << coloured;
}

INSTANTIATE_TEST_SUITE_P(Arguments, TolmarColours,
                         // An empty NO_COLOR asks for nothing (and hides one set
                         // where the tests run).
                         ::testing::Values(ColourCase{"NoArgument", {}, {"NO_COLOR="}, true},
                                           ColourCase{"AnyArgument", {"m"}, {"NO_COLOR="}, false},
                                           ColourCase{"NoColorSet", {}, {"NO_COLOR=1"}, false}),
                         CaseName());

TEST(TolmarWithoutHelpFiles, StopsWithTerminalError) {
    // In a bin folder of its own, every folder the copy searches lies inside
    // the scratch folder, whatever is installed on the machine.
    ScratchFolder folder(ScratchFolder::kEmpty);
    std::filesystem::create_directory(folder.file("bin"));
    std::string binary = folder.copy_in(kTolmarBinary, "bin/tolmar");
    PtyTerminal term;
    ASSERT_TRUE(term.start(Launch({binary}, folder.path()))) << term.error();
    int status = -1;
    ASSERT_TRUE(term.wait_exit(kWaitMs, status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The "\n" in front requires the message to start a line of its own instead of following other
    // output.
    EXPECT_NE(without_carriage_returns(term.raw_output())
                  .find("\nTERMINAL ERROR: Can not open help files\n"),
              std::string::npos)
        << term.raw_output();
    // The message has to be on the normal screen too, where the user can still read it after the
    // program has ended.
    EXPECT_TRUE(term.find_text("TERMINAL ERROR: Can not open help files")) << term.screen_text();
    EXPECT_FALSE(term.alt_screen());
    EXPECT_TRUE(term.cursor_visible());
}

}  // namespace
}  // namespace tolmar::testing

// End-to-end checks of the shell's own screens: the help viewer on F1 with
// its paging and the F2 move, Select Hardware writing hard.cfg, and Delete
// File. The real tolmar binary runs in a real pseudo-terminal and its screen
// is read as a user sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/toolkit_test.h"

namespace tolmar::testing {
namespace {

constexpr char32_t kHelpFrame[] = U"╒═╕│╘╛";
constexpr Box kHelpBox{3, 3, 14, 45};
constexpr int kHelpTextRows = 9;
constexpr int kHelpWidth = 41;

const std::string kMoveBar =
    " Use Arrows to Move Window -- Press End to Change Size -- Return to Quit";
const std::string kSizeBar =
    " Use Arrows to Change Size -- Press End to Move Window -- Return to Quit";

// The Main Menu's labels as shown, by screen row.
const std::vector<std::pair<int, std::string>> kMainMenuLabels = {
    {4, "Select Hardware"},   {6, "Terminal Emulator"}, {8, " Upload Utility"},
    {10, "Download Utility"}, {12, " Syntax Checker"},  {14, "     Editor"},
    {16, "Init Serial Port"}, {18, "   DeLete File"},   {20, " Velocity Profile "},
};

VTermKey function_key(int n) {
    return VTermKey(VTERM_KEY_FUNCTION(n));
}

// The lines of a help topic as the viewer shows them: read from the built
// help file, bold codes taken out and "^^" shown as "^".
std::vector<std::string> help_topic_lines(const std::string& hlp, const std::string& topic) {
    std::vector<std::string> lines;
    const std::string header = "@" + topic + "\r\n";
    size_t pos = hlp.find(header);
    if (pos == std::string::npos || (pos > 0 && hlp[pos - 1] != '\n')) return lines;
    pos += header.size();
    while (pos < hlp.size() && hlp[pos] != '@') {
        const size_t end = hlp.find("\r\n", pos);
        const std::string raw = hlp.substr(pos, end - pos);
        std::string shown;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '^' && i + 1 < raw.size()) {
                if (raw[++i] == '^') shown += '^';
            } else {
                shown += raw[i];
            }
        }
        lines.push_back(shown);
        pos = end + 2;
    }
    return lines;
}

class Shell : public ToolkitTest {
  protected:
    void start() {
        launch();
        wait_main_menu();
    }

    void wait_main_menu() {
        ASSERT_TRUE(term_.wait_until([this] { return main_menu_shown(); }, kWaitMs))
            << term_.screen_text();
    }

    bool main_menu_shown() const {
        if (term_.text_at(2, 36, 11) != " Main Menu ") return false;
        for (const auto& [row, label] : kMainMenuLabels)
            if (term_.text_at(row, 32, static_cast<int>(label.size())) != label) return false;
        return true;
    }

    void wait_until(const std::function<bool()>& done, const std::string& what) {
        ASSERT_TRUE(term_.wait_until(done, kWaitMs)) << what << "\n" << term_.screen_text();
    }

    bool help_window_at(const Box& b) const {
        return box_drawn(b, kHelpFrame) &&
               term_.text_at(b.top, b.left + 1, b.right - b.left - 1).find("Help Screen") !=
                   std::string::npos;
    }

    // True when the help window shows page `page` of the topic's lines with
    // the page indicators that belong to it.
    bool help_page_shown(const std::vector<std::string>& lines, int page) const {
        const int pages = (static_cast<int>(lines.size()) + kHelpTextRows - 1) / kHelpTextRows;
        if (!help_window_at(kHelpBox)) return false;
        for (int row = 0; row < kHelpTextRows; ++row) {
            const size_t index = size_t(page * kHelpTextRows + row);
            std::string expected = index < lines.size() ? lines[index] : "";
            expected.resize(kHelpWidth, ' ');
            if (term_.text_at(4 + row, 4, kHelpWidth) != expected) return false;
        }
        std::string marks = "More PgUp/PgDn";
        if (pages == 1)
            marks = "End           ";
        else if (page == 0)
            marks = "More PgDn     ";
        else if (page == pages - 1)
            marks = "More PgUp     ";
        return term_.text_at(13, 30, 14) == marks;
    }

    void expect_help_page(const std::vector<std::string>& lines, int page) {
        wait_until([&] { return help_page_shown(lines, page); },
                   "help page " + std::to_string(page + 1) + " expected");
    }

    void open_help() {
        term_.send_key(function_key(1));
        wait_until([this] { return help_window_at(kHelpBox); }, "no help window");
    }

    void close_help() {
        term_.send_key(VTERM_KEY_ESCAPE);
        wait_until([this] { return !help_window_at(kHelpBox); }, "help window still open");
    }

    std::vector<std::string> topic(const std::string& word) const {
        std::vector<std::string> lines = help_topic_lines(folder_.read("tolmar.hlp"), word);
        EXPECT_FALSE(lines.empty()) << "no help text for " << word;
        return lines;
    }
};

// Where F1 is pressed, how, which topic it must show, and what is on the
// screen again once the help is closed.
struct HelpCase {
    const char* name;
    std::string keys;      // typed to reach the screen ("\r" is Enter)
    std::string screen;    // a text of the screen that the help window covers
    std::string help_key;  // how F1 is typed; empty: the F1 key itself
    const char* topic;
    friend void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }
};

class ShellHelp : public Shell, public ::testing::WithParamInterface<HelpCase> {};

// Every page of the topic is shown in turn with PgDn, PgUp goes back a
// page, and ESC gives the screen back as it was.
TEST_P(ShellHelp, ShowsTheScreensTopicPageByPage) {
    const HelpCase& c = GetParam();
    const std::vector<std::string> lines = topic(c.topic);
    const int pages = (static_cast<int>(lines.size()) + kHelpTextRows - 1) / kHelpTextRows;
    ASSERT_GE(pages, 2) << c.topic << " is too short to page";
    start();
    term_.send_text(c.keys);
    wait_for(c.screen);

    if (c.help_key.empty())
        term_.send_key(function_key(1));
    else
        term_.send_text(c.help_key);
    expect_help_page(lines, 0);
    for (int page = 1; page < pages; ++page) {
        term_.send_key(VTERM_KEY_PAGEDOWN);
        expect_help_page(lines, page);
    }
    term_.send_key(VTERM_KEY_PAGEDOWN);  // nothing after the last page
    term_.send_key(VTERM_KEY_PAGEUP);
    expect_help_page(lines, pages - 2);

    close_help();
    wait_for(c.screen);
    if (c.keys.empty()) wait_main_menu();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ShellHelp,
    ::testing::Values(HelpCase{"MainMenu", "", " Main Menu ", "", "MAIN MENU"},
                      HelpCase{"MainMenuEscapeOne", "", " Main Menu ", std::string{'\x1b', '1'},
                               "MAIN MENU"},
                      HelpCase{"UploadMenu", "u\r", " Upload Menu ", "", "UPLOAD"},
                      HelpCase{"SelectHardware", "s\r", "8300 Series", "", "HARDWARE"}),
    CaseName());

// F2 while the help is showing moves the help window; End switches to
// resizing, Enter ends and leaves the window where it is.
TEST_F(Shell, F2MovesTheHelpWindow) {
    start();
    open_help();
    term_.send_key(function_key(2));
    ASSERT_TRUE(term_.wait_for_text(24, 0, kMoveBar, kWaitMs)) << term_.screen_text();

    const Box moved{kHelpBox.top, kHelpBox.left + 1, kHelpBox.bottom, kHelpBox.right + 1};
    term_.send_key(VTERM_KEY_RIGHT);
    wait_until([&] { return help_window_at(moved); }, "help window not moved right");
    EXPECT_EQ(term_.cell(kHelpBox.top, kHelpBox.left).ch, U' ') << term_.screen_text();

    term_.send_key(VTERM_KEY_END);
    ASSERT_TRUE(term_.wait_for_text(24, 0, kSizeBar, kWaitMs)) << term_.screen_text();
    term_.send_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term_.wait_for_text_gone(24, 0, kSizeBar, kWaitMs)) << term_.screen_text();
    EXPECT_TRUE(help_window_at(moved)) << term_.screen_text();

    term_.send_key(VTERM_KEY_ESCAPE);
    wait_until([&] { return !help_window_at(moved); }, "help window still open");
    wait_main_menu();
}

struct HardwareCase {
    const char* name;
    int downs;          // Down arrows from the first controller
    VTermKey key;       // Enter confirms, ESC leaves
    int code;           // hardware code written; -1: hard.cfg untouched
    const char* value;  // the controller's value string
    friend void PrintTo(const HardwareCase& c, std::ostream* os) { *os << c.name; }
};

class ShellSelectHardware : public Shell, public ::testing::WithParamInterface<HardwareCase> {};

TEST_P(ShellSelectHardware, WritesTheChosenControllerToHardCfg) {
    const HardwareCase& c = GetParam();
    const std::string before = folder_.read("hard.cfg");
    start();
    term_.send_text("s\r");
    wait_for("Select hardware");
    wait_for("Controller");
    wait_for("8610/8710 Series ");
    for (int i = 0; i < c.downs; ++i)
        term_.send_key(VTERM_KEY_DOWN);
    term_.send_key(c.key);
    wait_until([this] { return !term_.find_text("Select hardware"); }, "window still open");
    wait_main_menu();

    const std::string after = folder_.read("hard.cfg");
    if (c.code < 0) {
        EXPECT_EQ(after, before);
        return;
    }
    ASSERT_EQ(after.size(), 82u);
    EXPECT_EQ(after[0], char(c.code));
    EXPECT_EQ(after[1], '\0');
    EXPECT_EQ(after.substr(2, 19), c.value);
    EXPECT_EQ(after[21], '\0');
    EXPECT_EQ(after.substr(42), before.substr(42)) << "package text changed";
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, ShellSelectHardware,
    ::testing::Values(HardwareCase{"TX100", 0, VTERM_KEY_ENTER, 2, "TX100/TX400       0"},
                      HardwareCase{"Series8120", 1, VTERM_KEY_ENTER, 3, "8120/8140 Series  1"},
                      HardwareCase{"Series8300", 2, VTERM_KEY_ENTER, 1, "8300 Series       2"},
                      HardwareCase{"Series8610", 3, VTERM_KEY_ENTER, 5, "8610/8710 Series  3"},
                      HardwareCase{"EscapeKeepsTheFile", 3, VTERM_KEY_ESCAPE, -1, ""}),
    CaseName());

std::string deletion_question(const std::string& name) {
    return " Are you SURE you Want to Delete " + name + " (Y/N) ?! ";
}

TEST_F(Shell, DeleteFileAsksAndDeletesOnlyOnYes) {
    folder_.write("A.TXT", "first\n");
    folder_.write("B.TXT", "second\n");
    start();
    term_.send_text("l\r");
    wait_for(" ENTER FILENAME ");
    wait_for("Files");
    wait_for("B.TXT");

    // The first file is highlighted: Enter takes it, Y deletes it.
    term_.send_key(VTERM_KEY_ENTER);
    wait_for(" Verify File Deletion ");
    ASSERT_TRUE(term_.wait_for_text(10, 15, deletion_question("A.TXT"), kWaitMs))
        << term_.screen_text();
    term_.send_text("y");
    ASSERT_TRUE(term_.wait_for_text_gone(10, 15, deletion_question("A.TXT"), kWaitMs))
        << term_.screen_text();
    wait_for(" ENTER FILENAME ");
    wait_until([this] { return !term_.find_text("A.TXT") && term_.find_text("B.TXT"); },
               "A.TXT still listed");
    EXPECT_FALSE(std::filesystem::exists(folder_.file("A.TXT")));

    // N keeps the file and says so until Enter.
    term_.send_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term_.wait_for_text(10, 15, deletion_question("B.TXT"), kWaitMs))
        << term_.screen_text();
    term_.send_text("n");
    ASSERT_TRUE(term_.wait_for_text(10, 28, " File was NOT deleted. ", kWaitMs))
        << term_.screen_text();
    term_.send_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term_.wait_for_text_gone(10, 28, " File was NOT deleted. ", kWaitMs))
        << term_.screen_text();
    wait_for(" ENTER FILENAME ");
    EXPECT_TRUE(std::filesystem::exists(folder_.file("B.TXT")));

    term_.send_key(VTERM_KEY_ESCAPE);
    wait_main_menu();
    EXPECT_FALSE(term_.find_text(" ENTER FILENAME ")) << term_.screen_text();
    EXPECT_TRUE(std::filesystem::exists(folder_.file("B.TXT")));
}

// The text cursor shows only where typing goes: never on a menu or a list,
// also not after a message window or Delete File; in the name field it
// stands after the typed text.
TEST_F(Shell, TheCursorShowsOnlyInTheNameField) {
    folder_.write("A.TXT", "first\n");
    auto hidden = [this](const std::string& where) {
        wait_until([this] { return !term_.cursor_visible(); }, "cursor shown on " + where);
    };
    start();
    hidden("the Main Menu");
    term_.send_text("l\r");
    wait_for("Files");
    hidden("the file list");
    term_.send_text("nothere.txt");
    wait_at(10, 39, "nothere.txt");
    wait_until(
        [this] {
            return term_.cursor_visible() && term_.cursor() == ScreenPos{10, 39 + 11};
        },
        "cursor not after the typed name");
    term_.send_key(VTERM_KEY_ENTER);
    wait_for(" File does NOT exist ! ");
    hidden("the message");
    term_.send_key(VTERM_KEY_ENTER);
    wait_for("Files");
    hidden("the file list after the message");
    term_.send_key(VTERM_KEY_ESCAPE);
    wait_main_menu();
    hidden("the Main Menu after Delete File");
    term_.send_text("u\r");
    wait_for(" Upload Menu ");
    hidden("the Upload Menu");
    term_.send_key(VTERM_KEY_ESCAPE);
    wait_main_menu();
    hidden("the Main Menu after the Upload Menu");
}

}  // namespace
}  // namespace tolmar::testing

// The help viewer on the screen model, over help files written for each case.
#include "shell/help_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/input.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "shell/help_files.h"
#include "support/headless.h"
#include "support/scratch_folder.h"

namespace tolmar::shell {
namespace {

using namespace platform;
using testing::Headless;

// The help window's inside starts at screen row 4, column 4.
std::string help_row(int row, int len = 40) {
    return Headless::text(4 + row, 4, len);
}
// The nine text rows of a page fill screen rows 4 to 12, so row 13 is the first row below them.
// Marks shorter than 14 characters are compared with their trailing blanks, which also catches
// leftovers of a longer mark.
std::string indicators() {
    return Headless::text(13, 30, 14);
}

class HelpViewerTest : public ::testing::Test {
  protected:
    Headless h;
    testing::ScratchFolder folder{testing::ScratchFolder::kEmpty};

    // Writes the text and an index of (name, position) records whose names
    // end with name_end, and opens them.
    void open(const std::string& text, const std::vector<std::pair<std::string, long>>& topics,
              const std::string& name_end = std::string(1, '\0')) {
        // A topic {"INITPORT", 120} becomes the name, name_end, a blank, "120" and CR LF. The
        // default name_end is built as a one-character string because the literal "\0" would
        // convert to an empty one.
        std::string index = "HEADER" + name_end + " " + std::to_string(topics.size()) + "\r\n";
        for (const auto& [name, position] : topics)
            index += name + name_end + " " + std::to_string(position) + "\r\n";
        // A failed ASSERT returns from open() only; the calling test still goes on to its script.
        ASSERT_TRUE(file_write_binary(folder.file("t.hlp"), text.data(), text.size()));
        ASSERT_TRUE(file_write_binary(folder.file("t.ndx"), index.data(), index.size()));
        ASSERT_EQ(open_help_files(folder.file("t.hlp"), folder.file("t.ndx")), 0);
    }
    // Runs before the fixture's members are destroyed, so the help files are closed while the
    // scratch folder still exists.
    void TearDown() override { close_help_files(); }

    // Presses F1 with the topic current, as a user would, and checks that
    // the viewer took every scripted key and gave back the one after them.
    void show(const char* topic) {
        kit::set_help_topic(topic);
        kit::set_help_handler(show_help);
        kit::push_key(kKeyF1);
        // The 'z' goes behind the keys and checks the test has already queued, so show() has to
        // come after them. A viewer that closes too early leaves one of its own keys for
        // read_key() to return instead of 'z'.
        h.keys({'z'});
        EXPECT_EQ(kit::read_key(), 'z');
        EXPECT_EQ(h.keys_left(), 0u);
    }
};

std::string numbered_lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}

TEST_F(HelpViewerTest, ShowsEachTopicFromItsPosition) {
    std::string main_text = "Main menu help\r\nsecond line\r\n@\r\n";
    // The text before the padding is 32 bytes, CR LF pairs included. The blanks lie behind the "@"
    // line, so they belong to neither topic.
    main_text.resize(120, ' ');  // the next topic starts at byte 120
    open(main_text + "Port help\r\n@\r\n", {{"MAIN MENU", 0}, {"INITPORT", 120}});
    h.check([] {
        EXPECT_EQ(Headless::text(3, 3, 43).substr(0, 2), "\xD5\xCD");
        EXPECT_EQ(help_row(0, 14), "Main menu help");
        EXPECT_EQ(help_row(1, 11), "second line");
        EXPECT_EQ(help_row(2, 5), "     ");
        EXPECT_EQ(indicators(), "End           ");
    });
    h.keys({kKeyEsc});
    show("MAIN MENU");
    h.check([] { EXPECT_EQ(help_row(0, 9), "Port help"); });
    h.keys({kKeyEsc});
    // The index holds "INITPORT", so this also shows that topics are found whatever their case.
    show("initport");
    EXPECT_EQ(Headless::ch(3, 3), ' ');  // closed
}

TEST_F(HelpViewerTest, NamesEndedByLineFeedsFindNothingAndOnlyEscCloses) {
    // The index still opens without an error; it is the search for the topic that fails, and the
    // viewer then shows its message.
    open("Main menu help\r\n@\r\n", {{"MAIN MENU", 0}}, "\n");
    h.check([] { EXPECT_EQ(help_row(0, 24), " No Help Found.   End..."); });
    // If F1 or Enter closed this message, read_key() in show() would return the next scripted key
    // and not 'z'.
    h.keys({kKeyF1, kKeyEnter, kKeyEsc});
    show("MAIN MENU");
}

TEST_F(HelpViewerTest, PagesNineLinesWithTheirIndicators) {
    open(numbered_lines(1, 20) + "@\r\n", {{"LONG", 0}});
    auto page = [&](int first, int last, const char* marks) {
        // Captures by value because the check runs later, inside show(), when the arguments of
        // page() are gone.
        h.check([=] {
            for (int i = first; i <= last; ++i)
                EXPECT_EQ(help_row(i - first, 8),
                          ("line " + std::to_string(i) + "   ").substr(0, 8));
            if (last - first < 8) {
                EXPECT_EQ(help_row(last - first + 1, 8), std::string(8, ' '));
            }
            EXPECT_EQ(indicators(), marks);
        });
    };
    page(1, 9, "More PgDn     ");
    h.keys({kKeyPgUp, 'x', kKeyPgDn});
    page(10, 18, "More PgUp/PgDn");
    h.keys({kKeyPgDn});
    page(19, 20, "More PgUp     ");
    h.keys({kKeyPgDn, kKeyPgUp});
    page(10, 18, "More PgUp/PgDn");
    h.keys({kKeyF1});
    show("LONG");
}

TEST_F(HelpViewerTest, ExactlyNineLinesIsOnePageWithEnd) {
    // The "@" line right after the ninth line must not count as the start of a second page.
    open(numbered_lines(1, 9) + "@\r\n", {{"NINE", 0}});
    h.check([] { EXPECT_EQ(indicators(), "End           "); });
    h.keys({kKeyPgDn, kKeyEsc});
    show("NINE");
}

TEST_F(HelpViewerTest, AttributeCodesChangeTheCharactersThatFollow) {
    // The codes take no cells: "bold" starts at text column 2, which is screen column 6, and "rev"
    // at text column 9, screen column 13.
    open("a ^bbold^b c ^rrev^n ^^ ^x4Fhex^s t\r\n@\r\n", {{"CODES", 0}});
    h.check([] {
        EXPECT_EQ(help_row(0, 20), "a bold c rev ^ hex t");
        const uint8_t text = Headless::attr(4, 4);
        EXPECT_EQ(Headless::attr(4, 6), text | 0x08);  // bold
        EXPECT_EQ(Headless::attr(4, 10), text);        // after bold off
        // Swaps foreground and background and drops bits 0x08 and 0x80: 0x1F would give 0x70 |
        // 0x01 = 0x71.
        const uint8_t reverse = uint8_t(((text * 16) & 0x70) | ((text / 16) & 0x07));
        EXPECT_EQ(Headless::attr(4, 13), reverse);
        EXPECT_EQ(Headless::attr(4, 17), text);  // "^^" after "^n"
        EXPECT_EQ(Headless::attr(4, 19), 0x4F);  // "^x4F"
        EXPECT_EQ(Headless::attr(4, 23), text);  // "^s"
    });
    h.keys({kKeyEsc});
    show("CODES");
}

TEST_F(HelpViewerTest, TabsAndLongLinesContinue) {
    open("a\tb\r\n" + std::string(45, 'w') + "\r\nnext\r\n@\r\n", {{"WRAP", 0}});
    h.check([] {
        EXPECT_EQ(help_row(0, 5), "a   b");
        // A row holds 41 characters, so the 45 split into 41 and 4, and the following source line
        // still starts on a row of its own.
        EXPECT_EQ(help_row(1, 41), std::string(41, 'w'));
        EXPECT_EQ(help_row(2, 5), "wwww ");
        EXPECT_EQ(help_row(3, 4), "next");
    });
    h.keys({kKeyEsc});
    show("WRAP");
}

TEST_F(HelpViewerTest, APositionPastTheEndShowsAnEmptyPage) {
    // The text is only 7 bytes long. The topic is found, so the page is empty and the "No Help
    // Found" message does not appear.
    open("short\r\n", {{"FAR", 5000}});
    h.check([] {
        EXPECT_EQ(help_row(0, 5), "     ");
        EXPECT_EQ(indicators(), "End           ");
    });
    h.keys({kKeyEsc});
    show("FAR");
}

TEST_F(HelpViewerTest, PagingForwardStopsAtTheLastPageHeld) {
    // 270 lines would make 30 pages, yet 40 presses of PgDn stop at page 26, whose first line is
    // 25 * 9 + 1 = 226.
    open(numbered_lines(1, 9 * 30) + "@\r\n", {{"HUGE", 0}});
    for (int i = 0; i < 40; ++i)
        h.keys({kKeyPgDn});
    h.check([] { EXPECT_EQ(help_row(0, 8), "line 226"); });  // page 26 starts at line 226
    h.keys({kKeyEsc});
    show("HUGE");
}

TEST_F(HelpViewerTest, F1WhileShowingClosesInsteadOfOpeningAgain) {
    open("text\r\n@\r\n", {{"T", 0}});
    int shown = 0;
    // Wraps show_help to count its calls: a second F1 that reached the handler again would make
    // shown 2.
    kit::set_help_handler([&] {
        ++shown;
        show_help();
    });
    kit::set_help_topic("T");
    h.keys({kKeyF1, kKeyF1, 'x'});
    EXPECT_EQ(kit::read_key(), 'x');
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace tolmar::shell

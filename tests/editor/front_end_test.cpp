// The Editor item driven headless by keys, on real files in a scratch
// folder: choosing and loading the file, the status line, the exit question
// and the save step, examples mode and loading a file with F7.
#include "editor/front_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor_bench.h"
#include "kit/window.h"
#include "platform/keys.h"

namespace tolmar::editor {
namespace {

using namespace platform;
using testing::Headless;
using testing::ScratchFolder;

// In the editor these keys mark the start of a block, copy the block and paste it.
const int kAltM = alt_key_code('M');
const int kAltC = alt_key_code('C');
const int kAltP = alt_key_code('P');
// Colours of the file name in the bottom border.
constexpr uint8_t kReverse = 0x70;
// Colours of the " Loading . . . " message that F7 puts in the bottom row.
constexpr uint8_t kLoadingAttr = 0x42;

std::string lines_of(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

// The tests are scripts: keys and checks are queued first, and run_editor then plays them in that
// order, each check seeing the screen as the keys before it left it. What a test expects of files
// or results after the run stands below run_editor.
class EditorFrontEnd : public ::testing::Test {
  protected:
    Headless h;
    ScratchFolder folder{ScratchFolder::kEmpty};

    // Makes the scratch folder the current one, so the bare names typed into the editor mean the
    // files written by the test.
    EditorFrontEnd() { folder.enter(); }

    // Types the name into the file picker.
    void choose(const std::string& name) {
        h.type(name);
        h.keys({kKeyEnter});
    }
    // Writes the file and chooses it.
    void open(const std::string& name, const std::string& bytes) {
        // The file is written at once while the keys wait for run_editor, so it is there by the
        // time the picker opens.
        folder.write(name, bytes);
        choose(name);
    }
    // Opens a PROG.BAS of one line with the examples file beside it.
    void open_with_examples(const std::string& examples) {
        // The main text "P\n" takes two characters, which is why the main window shows 19998 free
        // in examples mode.
        folder.write("examples.tlx", examples);
        open("PROG.BAS", "P\n");
    }
    // Enter accepts the name that the save window offers.
    void leave_saving() { h.keys({kKeyEsc, 'S', kKeyEnter}); }
    void leave_abandoning() { h.keys({kKeyEsc, 'A'}); }

    // Checks that the title in the top border on the row holds the text.
    void expect_status(int row, const std::string& text) {
        // Row and text are captured by value, since the check runs inside run_editor, long after
        // this function has returned.
        h.check(
            [row, text] { EXPECT_TRUE(status_shows(row, text)) << Headless::text(row, 0, 80); });
    }
    // Static, so that checks written as lambdas without a capture can call it.
    static bool status_shows(int row, const std::string& text) {
        return Headless::text(row, 0, 80).find(text) != std::string::npos;
    }
};

TEST_F(EditorFrontEnd, EditsAFileAndSavesItUnderItsName) {
    folder.write("PROG.BAS", "10 PRINT 1\r\n");
    h.check([] {
        EXPECT_NE(Headless::text(0, 0, 80).find(" ORVANTEK Editor "), std::string::npos);
        EXPECT_EQ(Headless::text(15, 2, 16), "Key Definitions:");
        EXPECT_EQ(Headless::text(22, 2, 41), "To create a new file, type the file name.");
    });
    choose("PROG.BAS");
    h.check([] {
        // The line loads as 10 characters and a line feed, its carriage return dropped, so 20000 -
        // 11 = 19989 are free. The title is cut at "-Exi" because the border has 78 columns
        // between its corners.
        EXPECT_EQ(Headless::text(0, 1, 78),
                  "Line:  1 Col: 1 Free:19989 Ins<F1>-Help <F6>-Examples <F7>-Load File <ESC>-Exi");
        EXPECT_EQ(Headless::text(1, 1, 10), "10 PRINT 1");
        EXPECT_EQ(Headless::text(24, 2, 8), "PROG.BAS");
        EXPECT_EQ(Headless::attr(24, 2), kReverse);
    });
    h.type("X");
    h.keys({kKeyEsc});
    h.check([] {
        EXPECT_TRUE(Headless::shows(" Exiting Editor "));
        EXPECT_TRUE(Headless::shows(" (S)ave, (A)bort, (C)ancel "));
    });
    h.keys({'S'});
    h.check([] {
        EXPECT_TRUE(Headless::shows(" Save File "));
        EXPECT_TRUE(Headless::shows("Save to the Filename:"));
    });
    h.keys({kKeyEnter});
    // 256 comes back whether the text was saved or abandoned. Other tests get 0 when no file was
    // opened and 2 when loading failed.
    EXPECT_EQ(run_editor(), 256);
    EXPECT_EQ(folder.read("PROG.BAS"), "X10 PRINT 1\n\x1A");
    EXPECT_EQ(Headless::text(24, 2, 13), std::string(13, ' '));
    EXPECT_EQ(kit::window_current(), nullptr);  // what was current before
}

TEST_F(EditorFrontEnd, AFreshBufferShowsLineOneColumnOneAndAllOfItFree) {
    folder.write("OTHER.TXT", "x");
    choose("NEW.TXT");
    // Agrees to create the missing file. This gives an empty text and nothing on the disk, so
    // abandoning it leaves no NEW.TXT.
    h.keys({'y'});
    expect_status(0, "Line:  1 Col: 1 Free:20000 Ins");
    leave_abandoning();
    EXPECT_EQ(run_editor(), 256);
    EXPECT_FALSE(std::filesystem::exists(folder.file("NEW.TXT")));
}

TEST_F(EditorFrontEnd, EscWithoutAChangeStillAsksAndCancelGoesBackToTheSamePlace) {
    open("PROG.BAS", "ab\ncd\n");
    h.keys({kKeyDown, kKeyRight, kKeyEsc});
    h.check([] { EXPECT_TRUE(Headless::shows(" Exiting Editor ")); });
    h.keys({'C'});
    expect_status(0, "Line:  2 Col: 2 ");
    leave_abandoning();
    EXPECT_EQ(run_editor(), 256);
    EXPECT_EQ(folder.read("PROG.BAS"), "ab\ncd\n");
}

TEST_F(EditorFrontEnd, EscInTheNameFieldGoesBackToEditingWithNothingLost) {
    open("PROG.BAS", "ab\n");
    // The second Esc is pressed in the name field. It closes the save window and goes back to the
    // text, not to the exit question.
    h.keys({'x', kKeyEsc, 'S', kKeyEsc});
    h.check([this] {
        EXPECT_FALSE(Headless::shows(" Save File "));
        EXPECT_EQ(Headless::text(1, 1, 3), "xab");
        EXPECT_EQ(folder.read("PROG.BAS"), "ab\n");  // nothing saved
    });
    expect_status(0, "Line:  1 Col: 2 ");
    // The cursor still stands after the 'x', so the 'y' lands between it and "ab".
    h.keys({'y', kKeyEsc});
    h.check([] { EXPECT_TRUE(Headless::shows(" Exiting Editor ")); });  // asked again
    h.keys({'S', kKeyEnter});
    EXPECT_EQ(run_editor(), 256);
    EXPECT_EQ(folder.read("PROG.BAS"), "xyab\n\x1A");
    // With no key left over, the run took the whole script and did not end at an earlier question.
    EXPECT_EQ(h.keys_left(), 0u);
}

TEST_F(EditorFrontEnd, TheNameFieldSavesUnderAnotherName) {
    open("PROG.BAS", "ab\n");
    h.keys({kKeyEsc, 'S'});
    // The field already holds PROG.BAS. The first typed character replaces that name, or the file
    // would be saved under both names run together.
    h.type("COPY.BAS");
    h.keys({kKeyEnter});
    EXPECT_EQ(run_editor(), 256);
    EXPECT_EQ(folder.read("COPY.BAS"), "ab\n\x1A");
    EXPECT_EQ(folder.read("PROG.BAS"), "ab\n");
}

TEST_F(EditorFrontEnd, ASaveThatFailsIsReportedAndTheTextIsKept) {
    open("PROG.BAS", "ab\n");
    h.keys({kKeyEsc, 'S'});
    // The save fails because its folder does not exist.
    h.type("nodir/xx");
    h.keys({kKeyEnter});
    h.check([] {
        EXPECT_TRUE(Headless::shows(" EDITOR ERROR "));
        EXPECT_TRUE(Headless::shows("File 'nodir/xx' cannot be saved"));
    });
    h.keys({kKeyEnter});
    h.type("Z");
    // Enter alone saves to PROG.BAS here, so the name that failed is not offered again.
    leave_saving();
    EXPECT_EQ(run_editor(), 256);
    EXPECT_EQ(folder.read("PROG.BAS"), "Zab\n\x1A");
}

TEST_F(EditorFrontEnd, LongNamesAreKeptWholeAndBlankedWhole) {
    // 48 characters, more than the 40 that can be typed.
    const std::string name = "A_NAME_OF_MORE_THAN_FORTY_CHARACTERS_1234567.TXT";
    folder.write(name, "ab\n");
    // The file is the sole one in the folder, so Enter on the untouched list picks it.
    h.keys({kKeyEnter});  // picked from the list: typing takes 40 characters
    leave_saving();
    EXPECT_EQ(run_editor(), 256);
    EXPECT_EQ(folder.read(name), "ab\n\x1A");
    // The whole row is compared, since blanking a fixed 40 columns would leave the end of this
    // name on the screen.
    EXPECT_EQ(Headless::text(24, 0, 80), std::string(80, ' '));
}

TEST_F(EditorFrontEnd, NoFileChosenReturnsZero) {
    folder.write("PROG.BAS", "ab\n");
    h.keys({kKeyEsc});
    EXPECT_EQ(run_editor(), 0);
    EXPECT_EQ(Headless::text(0, 0, 80), std::string(80, ' '));
}

TEST_F(EditorFrontEnd, LoadFailuresAreReportedWithTheirResults) {
    // Declining to create a file is no error, so that row has no message and a result of 0. The
    // null message also leaves out the Enter that would close an error window.
    const struct {
        const char* name;
        const char* keys;  // after the name
        const char* message;
        int result;
    } cases[] = {
        {"BIG.TXT", "", "File is too large to Edit", 2},
        {"SUB", "", "File cannot be loaded", 2},
        {"NEW.TXT", "n", nullptr, 0},
    };
    // One character more than the 20000 the editor holds.
    folder.write("BIG.TXT", std::string(20001, 'x'));
    std::filesystem::create_directory(folder.file("SUB"));
    for (const auto& c : cases) {
        choose(c.name);
        h.type(c.keys);
        if (c.message) {
            const std::string message = c.message;
            h.check([message] {
                EXPECT_TRUE(Headless::shows(" EDITOR ERROR "));
                EXPECT_TRUE(Headless::shows(message));
            });
            h.keys({kKeyEnter});
        }
        EXPECT_EQ(run_editor(), c.result) << c.name;
        // The runs share one key queue. A key left over here would be typed into the next case.
        EXPECT_EQ(h.keys_left(), 0u) << c.name;
    }
}

TEST_F(EditorFrontEnd, ABlockCopiedFromTheExamplesCanBePastedTwice) {
    open_with_examples("EX1\nEX2\n");
    h.keys({kKeyF6});
    h.check([] {
        // The examples window has a capacity of 1000, of which the two lines with their line feeds
        // take 8.
        EXPECT_TRUE(status_shows(0, "Line:  1 Col: 1 Free:992 Ins<F1>-Help"));
        EXPECT_EQ(Headless::text(1, 1, 3), "EX1");
        EXPECT_EQ(Headless::ch(13, 0), 0xC8);  // the examples window's bottom corner
        EXPECT_TRUE(status_shows(14, "Line:  1 Col: 1 Free:19998 Ins"));
        EXPECT_EQ(Headless::text(15, 1, 1), "P");
        EXPECT_EQ(Headless::ch(24, 0), 0xC8);  // the main window's bottom corner
    });
    // End puts the cursor on the line feed, and the block includes it. That is why the paste gives
    // "EX1" a line of its own and "P" moves down to the next.
    h.keys({kAltM, kKeyEnd, kAltC, kKeyF6, kAltP});
    h.check([] {
        EXPECT_EQ(Headless::text(15, 1, 3), "EX1");
        EXPECT_EQ(Headless::text(16, 1, 1), "P");
    });
    h.keys({kKeyF6, kKeyEsc});  // back to the examples, and out of examples mode
    // The main window has its full height again: its text starts in row 1 and its corner is back
    // in row 24.
    h.check([] {
        EXPECT_EQ(Headless::text(1, 1, 3), "EX1");
        EXPECT_EQ(Headless::text(2, 1, 1), "P");
        EXPECT_EQ(Headless::ch(24, 0), 0xC8);
    });
    // The copied block outlives the examples window it was taken from.
    h.keys({kAltP});
    leave_saving();
    EXPECT_EQ(run_editor(), 256);
    EXPECT_EQ(folder.read("PROG.BAS"), "EX1\nEX1\nP\n\x1A");
}

TEST_F(EditorFrontEnd, EscInTheMainWindowDuringExamplesModeAsksAtOnce) {
    open_with_examples("EX1\n");
    // The first F6 opens the examples, the second goes back to the main window while they stay on
    // the screen. Esc there leads straight to the exit question, without leaving examples mode
    // first.
    h.keys({kKeyF6, kKeyF6, kKeyEsc});
    h.check([] { EXPECT_TRUE(Headless::shows(" Exiting Editor ")); });
    h.keys({'A'});
    EXPECT_EQ(run_editor(), 256);
}

TEST_F(EditorFrontEnd, F7InTheMainWindowDuringExamplesModeGoesBackWithoutLoading) {
    open_with_examples("EX1\n");
    // F7 comes in the main window, yet the 'Z' typed next appears in the examples, so the key has
    // switched windows and opened no picker.
    h.keys({kKeyF6, kKeyF6, kKeyF7});
    h.type("Z");
    h.check([] { EXPECT_EQ(Headless::text(1, 1, 4), "ZEX1"); });
    h.keys({kKeyF7, kKeyEsc});  // F7 does nothing in the examples window either
    leave_saving();
    EXPECT_EQ(run_editor(), 256);
    EXPECT_EQ(folder.read("PROG.BAS"), "P\n\x1A");
    // The 'Z' changed the text in the window but not the examples file, because leaving examples
    // mode does not save.
    EXPECT_EQ(folder.read("examples.tlx"), "EX1\n");
}

TEST_F(EditorFrontEnd, ALongExamplesFileShowsOnlyItsBeginning) {
    // 150 lines of 10 characters make 1500, more than the 1000 the window holds. The text is cut
    // without a message, so no key is needed to close one before the check.
    open_with_examples(lines_of(150, "abcdefghi\n"));
    h.keys({kKeyF6});
    h.check([] {
        EXPECT_TRUE(status_shows(0, "Line:  1 Col: 1 Free:0 Ins"));
        EXPECT_EQ(Headless::text(1, 1, 9), "abcdefghi");
    });
    h.keys({kKeyEsc});
    leave_abandoning();
    EXPECT_EQ(run_editor(), 256);
}

TEST_F(EditorFrontEnd, AMissingExamplesFileIsOfferedForCreation) {
    // The bare name is what examples_file_path gives when it finds no file elsewhere. With one
    // installed there would be no question to answer.
    if (examples_file_path() != "examples.tlx") GTEST_SKIP() << "an examples file is installed";
    open("PROG.BAS", "P\n");
    h.keys({kKeyF6});
    h.check([] { EXPECT_TRUE(Headless::shows(" Create the file 'examples.tlx' ? ")); });
    h.keys({'n'});
    // An empty examples window has opened in spite of the 'n'. Without it, row 1 would show the
    // "P" of the main text. The Esc below closes it.
    h.check([] { EXPECT_EQ(Headless::text(1, 1, 10), std::string(10, ' ')); });
    h.keys({kKeyEsc});
    leave_abandoning();
    EXPECT_EQ(run_editor(), 256);
}

TEST_F(EditorFrontEnd, F7AppendsAFileAndGoesToTheTop) {
    folder.write("MORE.TXT", "B\r\nC\r\n");
    open("MAIN.TXT", "A\n");
    // Down moves to the empty line after "A", the end of the text, where the loaded lines go in.
    h.keys({kKeyDown, kKeyF7});
    choose("MORE.TXT");
    // After the load the cursor is back at the top, not at the place where the file went in.
    expect_status(0, "Line:  1 Col: 1 ");
    h.check([] {
        EXPECT_EQ(Headless::text(1, 1, 1), "A");
        EXPECT_EQ(Headless::text(3, 1, 1), "C");
    });
    leave_saving();
    EXPECT_EQ(run_editor(), 256);
    EXPECT_EQ(folder.read("MAIN.TXT"), "A\nB\nC\n\x1A");
}

TEST_F(EditorFrontEnd, F7OnAMissingFileSaysSo) {
    open("MAIN.TXT", "A\n");
    h.keys({kKeyF7});
    choose("NONE.TXT");
    // Unlike the first file chosen, a file missing for F7 is reported and not offered for
    // creation. The loading message stays in the bottom row behind the error window until that is
    // closed.
    h.check([] {
        EXPECT_EQ(Headless::text(24, 40, 15), " Loading . . . ");
        EXPECT_EQ(Headless::attr(24, 40), kLoadingAttr);
        EXPECT_TRUE(Headless::shows(" FILE NOT FOUND ! "));
        EXPECT_TRUE(Headless::shows("NONE.TXT"));
    });
    h.keys({kKeyEnter, kKeyF7, kKeyEsc});  // Esc in the picker: no name at all
    h.check([] {
        EXPECT_TRUE(Headless::shows(" ERROR "));
        EXPECT_TRUE(Headless::shows(" FILE NOT FOUND ! "));
    });
    h.keys({kKeyEnter});
    h.check([] { EXPECT_EQ(Headless::text(24, 40, 15), std::string(15, ' ')); });
    leave_saving();
    EXPECT_EQ(run_editor(), 256);
    EXPECT_EQ(folder.read("MAIN.TXT"), "A\n\x1A");
}

TEST_F(EditorFrontEnd, F7ThatFillsTheBufferSaysSo) {
    folder.write("MORE.TXT", std::string(100, 'm'));
    // 1999 lines of 10 characters take 19990, which leaves room for 10 of the 100 characters in
    // MORE.TXT. The load fills that room and then gives the message.
    open("MAIN.TXT", lines_of(1999, "123456789\n"));
    h.keys({kKeyF7});
    choose("MORE.TXT");
    h.check([] {
        EXPECT_TRUE(Headless::shows(" Edit Buffer Full "));
        EXPECT_TRUE(Headless::shows(" All or part or file May NOT have been Copied ! "));
    });
    h.keys({kKeyEnter});
    expect_status(0, "Line:  1 Col: 1 Free:0 ");
    leave_abandoning();
    EXPECT_EQ(run_editor(), 256);
}

TEST_F(EditorFrontEnd, F7WithTheBufferFullLoadsNothing) {
    folder.write("MORE.TXT", "m");
    // 2000 lines of 10 characters fill the 20000 exactly. That still loads without an error, but
    // F7 then has no room at all and gives a different message from the one for a partial load.
    open("MAIN.TXT", lines_of(2000, "123456789\n"));
    h.keys({kKeyF7});
    choose("MORE.TXT");
    h.check([] {
        EXPECT_TRUE(Headless::shows(" Edit Buffer Full "));
        EXPECT_TRUE(Headless::shows(" File CANNOT be Loaded ! "));
    });
    h.keys({kKeyEnter});
    leave_abandoning();
    EXPECT_EQ(run_editor(), 256);
}

TEST_F(EditorFrontEnd, TheShippedExamplesFitTheExamplesWindow) {
    // The path starts from this source file, so the source tree must be there when the test runs.
    // As the fixture has changed the current directory, __FILE__ has to be a full path.
    const std::string source =
        std::filesystem::path(__FILE__).parent_path().string() + "/../../data/examples.tlx";
    EditorEngine engine;
    // Corners 0,0 and 24,79 leave 78 columns between the borders, as in the main window.
    Editor* examples = editor_create(engine, 0, 0, 24, 79, kExamplesCapacity).editor;
    ASSERT_EQ(editor_load(examples, source), kEditorNoError);
    const std::string text(text_view(examples->text));
    EXPECT_LT(text.size(), size_t(kExamplesCapacity));
    // Loading drops plain carriage returns, so a '\r' in the text would be a forced break.
    EXPECT_EQ(text.find_first_of("\t\r"), std::string::npos);
    size_t start = 0;
    // Measures each line that ends in a line feed. A window of 20 columns breaks lines of 19
    // characters or more, so one of 78 breaks them from 77, and 76 is the longest that stays
    // whole.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LT(end - start, 77u) << text.substr(start, end - start);
    editor_destroy(examples);
}

TEST_F(EditorFrontEnd, TheExamplesFileIsTakenFromTheCurrentDirectoryFirst) {
    folder.write("examples.tlx", "EX\n");
    // The bare name shows that the file in the current directory wins, even where an examples file
    // is installed.
    EXPECT_EQ(examples_file_path(), "examples.tlx");
}

}  // namespace
}  // namespace tolmar::editor

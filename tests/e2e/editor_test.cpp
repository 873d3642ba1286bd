// End-to-end checks of the Editor item: the real tolmar binary in a real
// pseudo-terminal, driven from the Main Menu as a user would, with the
// files checked on disk afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/toolkit_test.h"

namespace tolmar::testing {
namespace {

// Types into tolmar's editor, saves or abandons the text, and compares the file on disk byte for
// byte. A test writes its files first, then open() starts tolmar and picks one, and leave_saving()
// takes the exit path back to the Main Menu, after which the file can be read. In between, the
// status row's Free count shows how many bytes the buffer holds: it starts from 20000 and falls by
// one for each character and line break. Saved files end in the byte 0x1A, which the input files
// here lack.
class EditorItem : public ToolkitTest {
  protected:
    // Starts tolmar in the scratch folder and opens the file from the Editor item.
    void open(const std::string& name) {
        start();
        choose('e');
        pick(name);
    }
    // Types the name into the file picker.
    void pick(const std::string& name) {
        // Shared by open() and the F7 test, since loading a second file brings up the same name
        // field.
        wait_for(" ENTER FILENAME ");
        term_.send_text(name);
        term_.send_key(VTERM_KEY_ENTER);
    }

    // The libvterm macro yields a plain integer, which C++ does not convert to the enum without
    // the cast.
    void press(int function_key) { term_.send_key(VTermKey(VTERM_KEY_FUNCTION(function_key))); }
    void alt(char letter) { term_.send_unichar(uint32_t(letter), VTERM_MOD_ALT); }

    // Esc, the exit question, then S and Enter in the name field.
    void leave_saving() {
        term_.send_key(VTERM_KEY_ESCAPE);
        wait_for(" Exiting Editor ");
        term_.send_text("S");
        wait_for("Save to the Filename:");
        // Enter on the untouched field saves under the name it offers, the one the file was opened
        // with.
        term_.send_key(VTERM_KEY_ENTER);
        wait_for(" Main Menu ");
    }
};

TEST_F(EditorItem, TypesIntoAFileAndSavesIt) {
    folder_.write("PROG.BAS", "10 PRINT 1\n");
    open("PROG.BAS");
    // Ten characters and one line break take 11 bytes: 20000 - 11 = 19989.
    wait_for("Line:  1 Col: 1 Free:19989 Ins<F1>-Help <F6>-Examples <F7>-Load File");
    wait_at(24, 2, "PROG.BAS");
    term_.send_text("X");
    wait_at(1, 1, "X10 PRINT 1");
    leave_saving();
    EXPECT_EQ(folder_.read("PROG.BAS"), "X10 PRINT 1\n\x1A");
}

TEST_F(EditorItem, LettersThatShareAByteWithTheBuffersMarksAreRefusedWithTheBell) {
    folder_.write("PROG.BAS", "abc\n");
    open("PROG.BAS");
    wait_for("Free:19996 Ins");
    term_.send_text("\u00E8\u00E1X");  // CP437 0x8A and 0xA0, then a letter it takes
    // X is sent last, so once it shows, both refused letters have been handled and the bell count
    // is final.
    wait_at(1, 1, "Xabc ");
    EXPECT_EQ(term_.bells(), 2);
    leave_saving();
    EXPECT_EQ(folder_.read("PROG.BAS"), "Xabc\n\x1A");
}

TEST_F(EditorItem, EscInTheSaveNameFieldGoesBackToEditing) {
    folder_.write("PROG.BAS", "ab\n");
    open("PROG.BAS");
    wait_for("Free:19997 Ins");
    term_.send_text("x");
    term_.send_key(VTERM_KEY_ESCAPE);
    wait_for(" Exiting Editor ");
    term_.send_text("S");
    wait_for("Save to the Filename:");
    const std::optional<ScreenPos> field = term_.find_text("Save to the Filename:");
    ASSERT_TRUE(field);
    term_.send_key(VTERM_KEY_ESCAPE);
    // The field's own position is watched until its text goes; a key sent earlier could still land
    // in the name field.
    ASSERT_TRUE(term_.wait_for_text_gone(field->row, field->col, "Save", kWaitMs))
        << term_.screen_text();
    term_.send_text("y");
    wait_at(1, 1, "xyab");
    // Still the old contents: leaving the name field by Esc must not have written anything.
    EXPECT_EQ(folder_.read("PROG.BAS"), "ab\n");
    leave_saving();
    EXPECT_EQ(folder_.read("PROG.BAS"), "xyab\n\x1A");
}

std::string repeated(int count, const std::string& part) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += part;
    return text;
}

TEST_F(EditorItem, TypingIntoALineWithoutSpacesAddsNoSpaces) {
    const std::string line = repeated(6, "0123456789ABCDEF");
    folder_.write("PROG.BAS", line + "\n");
    open("PROG.BAS");
    wait_for("Free:19902 Ins");  // 97 characters and the break put in at column 77
    term_.send_text("xyz");
    press(10);
    wait_for("Line:  3 Col: 1 Free:19899 Ins");
    leave_saving();
    const std::string typed = "xyz" + line;
    EXPECT_EQ(folder_.read("PROG.BAS"), typed.substr(0, 76) + "\n" + typed.substr(76) + "\n\x1A");
}

TEST_F(EditorItem, TypingBeforeABlankThatEndsALineAddsNoLine) {
    const std::string line = repeated(7, "abcdefghi ");
    folder_.write("PROG.BAS", line + "\nsecond\n");
    open("PROG.BAS");
    wait_for("Free:19922 Ins");
    term_.send_text("12345678");
    // 71 + 7 bytes leave 19922 free; eight digits make it 19914, so no break was added although
    // the line is now 78 characters long.
    wait_for("Line:  1 Col: 9 Free:19914 Ins");
    leave_saving();
    EXPECT_EQ(folder_.read("PROG.BAS"), "12345678" + line + "\nsecond\n\x1A");
}

TEST_F(EditorItem, ANewFileStartsAtLineOneColumnOneWithAllOfTheBufferFree) {
    open("NEW.TXT");
    wait_for(" Create the file 'NEW.TXT' ? ");
    term_.send_text("y");
    wait_for("Line:  1 Col: 1 Free:20000 Ins");
    term_.send_key(VTERM_KEY_ESCAPE);
    wait_for(" Exiting Editor ");
    term_.send_text("A");
    wait_for(" Main Menu ");
    // Answering y to the create question leaves nothing on disk when the editor is left without
    // saving.
    EXPECT_FALSE(std::filesystem::exists(folder_.file("NEW.TXT")));
}

// Scrolling down through a file and back up leaves every text row showing
// the file's lines in order from the top one, with nothing of the rows
// the text scrolled past.
TEST_F(EditorItem, ScrollingDownAndUpShowsTheFilesLinesInOrder) {
    constexpr int kLines = 70;
    constexpr int kTextRows = 22;
    std::string text;
    for (int i = 1; i <= kLines; ++i)
        text += std::to_string(i * 10) + (i % 3 ? " PRINT \"AXIS READY\"" : " GOTO 40") + "\n";
    folder_.write("PROG.BAS", text);
    open("PROG.BAS");
    wait_at(1, 1, "10 PRINT");
    for (int i = 0; i < 40; ++i)
        term_.send_key(VTERM_KEY_DOWN);
    wait_for("Line: 41 ");
    for (int i = 0; i < 30; ++i)
        term_.send_key(VTERM_KEY_UP);
    wait_for("Line: 11 ");
    while (term_.pump(200)) {
    }
    const int top = std::stoi(term_.text_at(1, 1, 4)) / 10;
    EXPECT_GT(top, 1);
    for (int row = 1; row <= kTextRows; ++row) {
        const int number = (top + row - 1) * 10;
        const std::string line =
            std::to_string(number) + (number / 10 % 3 ? " PRINT \"AXIS READY\"" : " GOTO 40");
        EXPECT_EQ(term_.text_at(row, 1, 78), line + std::string(78 - line.size(), ' '))
            << "row " << row;
    }
    term_.send_key(VTERM_KEY_ESCAPE);
    wait_for(" Exiting Editor ");
    term_.send_text("A");
    wait_for(" Main Menu ");
}

TEST_F(EditorItem, CopiesABlockFromTheExamplesIntoTheFile) {
    folder_.write("examples.tlx", "EX1\nEX2\n");
    folder_.write("PROG.BAS", "P\n");
    open("PROG.BAS");
    wait_for("Free:19998 Ins");
    press(6);
    // The examples have a buffer of their own: 8 bytes used and 992 free make 1000.
    wait_for("Free:992 Ins");
    wait_at(1, 1, "EX1");
    alt('m');
    term_.send_key(VTERM_KEY_END);
    alt('c');
    press(6);
    alt('p');
    // With both windows open the file's text begins at row 15, below the examples.
    wait_at(15, 1, "EX1");
    press(6);  // back to the examples, then out of both windows
    term_.send_key(VTERM_KEY_ESCAPE);
    wait_at(2, 1, "P");
    leave_saving();
    EXPECT_EQ(folder_.read("PROG.BAS"), "EX1\nP\n\x1A");
}

TEST_F(EditorItem, F7AppendsAnotherFile) {
    folder_.write("MAIN.TXT", "A\n");
    folder_.write("MORE.TXT", "B\r\nC\r\n");
    open("MAIN.TXT");
    wait_for("Free:19998 Ins");
    press(7);
    pick("MORE.TXT");
    wait_at(3, 1, "C");
    // B and C with their breaks take 4 bytes, 19998 - 4 = 19994: the CRs are dropped on loading,
    // and the cursor stays at the start.
    wait_for("Line:  1 Col: 1 Free:19994 Ins");
    leave_saving();
    EXPECT_EQ(folder_.read("MAIN.TXT"), "A\nB\nC\n\x1A");
}

}  // namespace
}  // namespace tolmar::testing

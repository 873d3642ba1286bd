// The file picker and Delete File in a real folder, driven by keys.
#include "shell/file_picker.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/keys.h"
#include "support/headless.h"
#include "support/scratch_folder.h"

namespace tolmar::shell {
namespace {

using namespace platform;
using testing::Headless;
using testing::ScratchFolder;

// Each test fills an empty folder, queues keys and screen checks on the headless screen, and only
// then calls the picker or the utility, which works through that queue. A check runs at its place
// among the keys, so it sees the screen as it stands before the next key is taken.
class FilePickerTest : public ::testing::Test {
  protected:
    Headless h;
    ScratchFolder folder{ScratchFolder::kEmpty};
    // Makes the folder the working directory before a test body runs, as the tests refer to their
    // files by bare name.
    FilePickerTest() { folder.enter(); }
    void make(std::initializer_list<std::string> names) {
        for (const std::string& name : names)
            folder.write(name, "x");
    }
    // The names the list window shows, top to bottom (its inside starts at row 2).
    static std::vector<std::string> listed(int col = 66, int width = 8) {
        std::vector<std::string> names;
        for (int row = 2; row < 22; ++row) {
            std::string text = Headless::text(row, col, width);
            // On an all-blank row find_last_not_of returns npos, npos + 1 wraps to 0 and the whole
            // text is erased, which ends the loop below. The trimming also makes "PROG" and "PROG
            // " look alike here, so tests on trailing blanks go by the picked name.
            text.erase(text.find_last_not_of(' ') + 1);
            if (text.empty() || uint8_t(text[0]) == 0xCD) break;  // the bottom border
            names.push_back(text);
        }
        return names;
    }
};

TEST(IsExcludedFile, MatchesTheTextsAnywhereInAnyCase) {
    const struct {
        const char* name;
        bool excluded;
    } cases[] = {{"PROG.BAS", false},    {"TOOL.EXE", true},   {"PORT.CFG", true},
                 {"port.cfg", true},     {"NOTES.TXT", false}, {"X.CSV", true},
                 {"A.CX", true},         {"main.c", true},     {"tolmar.hlp", true},
                 {"tolmar.ndx", true},   {"LIST.LST", true},   {"BOOT.ASM", true},
                 {"OLD.BAK", true},      {"RUN.BAT", true},    {"M.OBJ", true},
                 {"PROFILE.BIN", false}, {"ABC", false},       {"DRIVE.PRM", false}};
    for (const auto& c : cases)
        EXPECT_EQ(is_excluded_file(c.name), c.excluded) << c.name;
}

TEST_F(FilePickerTest, ListsOnlyPossibleProgramsInNameOrder) {
    make({"PROG.BAS", "TOOL.EXE", "PORT.CFG", "NOTES.TXT", "X.CSV", "main.c"});
    h.check([] {
        EXPECT_EQ(Headless::text(8, 24 + (29 - 16) / 2 + 1, 16), " ENTER FILENAME ");
        EXPECT_EQ(Headless::text(10, 27, 10), "Filename :");
        EXPECT_EQ(listed(), (std::vector<std::string>{"NOTES.TX", "PROG.BAS"}));
    });
    h.keys({kKeyDown, kKeyEnter});
    EXPECT_EQ(ask_file_name(), "PROG.BAS");
}

// Each pick is a value of its own: the first stays as it was while the
// second is made.
TEST_F(FilePickerTest, APickedNameKeepsItsTrailingBlanksATypedOneLosesThem) {
    make({"PROG", "PROG "});
    h.keys({kKeyDown, kKeyEnter});
    const std::optional<PickedName> picked = pick_file_name();
    h.type("PROG ");
    h.keys({kKeyEnter});
    const std::optional<PickedName> typed = pick_file_name();
    ASSERT_TRUE(picked && typed);
    EXPECT_TRUE(picked->listed);
    EXPECT_EQ(picked->name(), "PROG ");
    EXPECT_FALSE(typed->listed);
    EXPECT_EQ(typed->name(), "PROG");
}

TEST_F(FilePickerTest, DeleteFileDeletesThePickedNameNotOneThatLooksLikeIt) {
    make({"PROG", "PROG "});
    h.keys({kKeyDown, kKeyEnter});
    h.type("y");
    // PROG is still there after the deletion, so the picker opens once more and needs Esc to end
    // the utility.
    h.keys({kKeyEsc});
    run_delete_file();
    EXPECT_TRUE(file_exists("PROG"));
    EXPECT_FALSE(file_exists("PROG "));
}

TEST_F(FilePickerTest, EscGivesNoNameAndAnEmptyDirectoryGivesNoneAtOnce) {
    EXPECT_FALSE(pick_file_name());  // no file: no window, no key read
    make({"A.TXT"});
    h.keys({kKeyEsc});
    EXPECT_FALSE(pick_file_name());
    EXPECT_EQ(Headless::ch(8, 24), ' ');
}

TEST_F(FilePickerTest, TypingANameClosesTheListAndFillsTheBuffer) {
    make({"PROG.BAS"});
    h.type("abc.txt");
    h.keys({kKeyEnter});
    const std::optional<PickedName> picked = pick_file_name();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->field, "abc.txt" + std::string(72, ' '));
}

TEST_F(FilePickerTest, OnlyExcludedFilesLeaveAnEmptyFieldThatEnterReturns) {
    make({"TOOL.EXE"});
    h.keys({kKeyEnter});
    const std::optional<PickedName> picked = pick_file_name();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->field, std::string(79, ' '));
    EXPECT_EQ(picked->name(), "");
}

// The list stays right of the ENTER FILENAME box (columns 24 to 53) at its
// own column; a long name is shortened there but picked whole.
TEST_F(FilePickerTest, LongNamesAreShortenedInTheListAndPickedWhole) {
    const std::string long_name = "a program file with a name far longer than twelve.txt";
    make({long_name});
    h.check([] {
        EXPECT_EQ(Headless::ch(1, 65), 0xC9);
        EXPECT_EQ(Headless::ch(1, 79), 0xBB);
        EXPECT_EQ(Headless::ch(8, 53), 0xBB);
        EXPECT_EQ(listed(66, 13), (std::vector<std::string>{"a pro...e.txt"}));
    });
    h.keys({kKeyEnter});
    EXPECT_EQ(ask_file_name(), long_name);
}

TEST_F(FilePickerTest, ALargeDirectoryListsItsFirstNames) {
    for (size_t i = 0; i < kFileListCapacity + 100; ++i)
        folder.write("F" + std::to_string(100000 + i), "");
    h.keys({kKeyEnd, kKeyPgUp, kKeyEnter});  // End is not a list key here
    EXPECT_EQ(ask_file_name(), "F100000");
}

class DeleteFileTest : public FilePickerTest {};

TEST_F(DeleteFileTest, YesDeletesNoKeepsAndEscEnds) {
    make({"A.TXT", "B.TXT", "C.TXT"});
    h.check([] { EXPECT_EQ(Headless::text(0, 26, 28), "ORVANTEK Delete File Utility"); });
    h.keys({kKeyEnter});  // A.TXT
    h.check([] {
        EXPECT_NE(
            Headless::text(10, 0, 80).find(" Are you SURE you Want to Delete A.TXT (Y/N) ?! "),
            std::string::npos);
    });
    h.keys({'y'});
    h.keys({kKeyEnter});  // B.TXT is first now
    h.keys({'n'});
    h.check([] {
        EXPECT_NE(Headless::text(10, 0, 80).find(" File was NOT deleted. "), std::string::npos);
    });
    // The refusal message waits for a key of its own, whereas a deletion goes straight back to the
    // picker.
    h.keys({kKeyEnter});
    // The list starts at its top again with B.TXT, so Down is needed to reach C.TXT.
    h.keys({kKeyDown, kKeyEnter, 'Y'});  // C.TXT
    h.keys({kKeyEsc});
    EXPECT_EQ(run_delete_file(), 0);
    EXPECT_EQ(h.keys_left(), 0u);
    EXPECT_FALSE(file_exists("A.TXT"));
    EXPECT_TRUE(file_exists("B.TXT"));
    EXPECT_FALSE(file_exists("C.TXT"));
}

TEST_F(DeleteFileTest, ATypedNameThatDoesNotExistIsSaidSo) {
    make({"A.TXT"});
    h.type("nothere.txt");
    h.keys({kKeyEnter});
    h.check([] {
        EXPECT_NE(Headless::text(10, 0, 80).find(" File does NOT exist ! "), std::string::npos);
        EXPECT_NE(Headless::text(8, 0, 80).find("nothere.txt "), std::string::npos);  // the title
    });
    // Enter dismisses the message and Esc leaves the picker. No Y or N is queued, as a name that
    // does not exist brings up no question.
    h.keys({kKeyEnter, kKeyEsc});
    run_delete_file();
    EXPECT_TRUE(file_exists("A.TXT"));
}

// The question and the message titles show the whole name; only a name too
// long for the widest dialog is cut, in its middle.
TEST_F(DeleteFileTest, TheQuestionShowsTheWholeNameAsFarAsTheScreenAllows) {
    const std::string fits = "averylongfilename_program.txt";
    const std::string too_long = "a_program_file_with_a_name_much_longer_than_any_dialog_01.txt";
    const struct {
        std::string name;
        std::string shown;  // in the question; the message's title has room for the whole name
        int left;           // the dialog's left border
    } cases[] = {
        {fits, fits, 0 + (80 - 77) / 2 - 1},
        {too_long, "a_program_file...dialog_01.txt", 0},
    };
    for (const auto& c : cases) {
        make({c.name});
        // The text around the name takes 33 + 10 characters. The 29-character name fits whole and
        // gives 72; the 61-character one is cut to 14 + 3 + 13 = 30 and gives 73.
        const std::string question = " Are you SURE you Want to Delete " + c.shown + " (Y/N) ?! ";
        h.keys({kKeyEnter});
        // Capturing by reference works because run_delete_file runs the queued checks before this
        // pass of the loop ends.
        h.check([&] {
            EXPECT_EQ(Headless::ch(8, c.left), 0xC9) << c.name;
            EXPECT_EQ(Headless::text(10, c.left + 3, int(question.size())), question);
        });
        h.keys({'n'});
        h.check([&] { EXPECT_NE(Headless::text(8, 0, 80).find(c.name), std::string::npos); });
        h.keys({kKeyEnter});
        // Deleting the only file ends the utility without Esc, and leaves the folder empty for the
        // next case.
        h.keys({kKeyEnter, 'y'});
        run_delete_file();
        EXPECT_EQ(h.keys_left(), 0u);
        EXPECT_FALSE(file_exists(c.name)) << c.name;
    }
}

TEST_F(DeleteFileTest, ManyFilesInARowAreAllDeleted) {
    for (int i = 0; i < 40; ++i)
        folder.write("P" + std::to_string(10 + i) + ".PRG", "x");
    for (int i = 0; i < 40; ++i)
        h.keys({kKeyEnter, 'y'});
    run_delete_file();  // the picker finds no file left and ends the utility
    EXPECT_TRUE(directory_normal_files(".").empty());
}

}  // namespace
}  // namespace tolmar::shell

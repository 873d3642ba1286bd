// Loading files into the text and saving it, byte for byte, on real files
// in a scratch folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor_bench.h"
#include "kit/input.h"
#include "platform/keys.h"

namespace tolmar::editor {
namespace {

using namespace platform;
using testing::Headless;

// One row of the loading table. The name becomes the end of the test's name, so it must be unique
// and made of letters, digits and underscores.
struct LoadCase {
    std::string name;
    std::string file;
    // Room in the editor's text, counted in characters. The end marker takes none of it: "abcde"
    // fits in 5.
    int capacity;
    EditorError result;
    std::string text;
};

// Some strings are split because a hex escape takes in the hex digits after it: "\xA0b" would be
// read as one number, not as the byte A0 and the letter b. The tab row gives a file's later text
// precedence over a tab's spaces. With a capacity of 4, "a" and "b" need two places, so the tab
// gets the two that are left instead of four.
const LoadCase kLoadCases[] = {
    {"CarriageReturnsAreDropped", "ab\r\ncd\r\n", 100, kEditorNoError, "ab\ncd\n"},
    {"ATabIsFourSpacesWhateverTheColumn", "\tx\n12\ty\n", 100, kEditorNoError, "    x\n12    y\n"},
    {"SoftSpacesAreDropped",
     "a\xA0"
     "b\n",
     100, kEditorNoError, "ab\n"},
    {"MarkedLineFeedAfterASpaceIsASoftBreakInItsPlace", "abc \x8D\ndef\n", 100, kEditorNoError,
     "abc\x8A"
     "def\n"},
    {"MarkedLineFeedWithoutASpaceAddsAForcedBreak", "abc\x8D\ndef\n", 100, kEditorNoError,
     "abc\x0D"
     "def\n"},
    {"TheMarkAloneIsDropped",
     "a\x8D"
     "b\n",
     100, kEditorNoError, "ab\n"},
    {"AnEndOfTextByteInsideTheFileIsText",
     "ab\n\x1A"
     "cd",
     100, kEditorNoError,
     "ab\n\x1A"
     "cd"},
    {"OnlyTheFilesLastEndOfTextByteIsLeftOut", "ab\x1A\x1A", 100, kEditorNoError, "ab\x1A"},
    {"AFileOfTheCapacityFits", "abcde", 5, kEditorNoError, "abcde"},
    {"AFileOfTheCapacityWithItsEndByteFits", "abcde\x1A", 5, kEditorNoError, "abcde"},
    {"ALongerFileLoadsItsBeginning", "abcdefg", 5, kEditorFileTooLarge, "abcde"},
    {"ATabNearTheCapacityGivesFewerSpaces", "a\tb", 4, kEditorNoError, "a  b"},
    {"OtherBytesStayAsTheyAre", "\x01\x7F\x80\xFF\n", 100, kEditorNoError, "\x01\x7F\x80\xFF\n"},
};

class LoadFile : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadFile, GivesTheText) {
    const LoadCase& c = GetParam();
    EditorBench bench;
    // The editor is created empty with the row's capacity, so what is found in it afterwards came
    // from the load.
    Editor& editor = bench.create(c.capacity);
    bench.folder.write("file.txt", c.file);
    EXPECT_EQ(editor_load(&editor, "file.txt"), c.result);
    EXPECT_EQ(bench.text(), c.text);
    // The end marker stands one place past the counted text, also when the text fills the
    // capacity: with 5 of 5 characters it is at index 5.
    EXPECT_EQ(editor.text.at(editor.text.length), kEndOfText);
    EXPECT_EQ(editor.cursor, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadFile, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return info.param.name; });

TEST(EditorFiles, LoadingGoesInAtTheCursor) {
    EditorBench bench;
    Editor& editor = bench.open("ab\nyz\n");
    // Index 3 is the place after "ab\n", on the 'y'. The three loaded characters push "yz" along
    // while the cursor keeps its index, so it ends up in front of the new text.
    editor.cursor = 3;
    bench.folder.write("more.txt", "cd\n");
    EXPECT_EQ(editor_load(&editor, "more.txt"), kEditorNoError);
    EXPECT_EQ(bench.text(), "ab\ncd\nyz\n");
    EXPECT_EQ(editor.cursor, 3);
}

// The carriage returns are gone from the moment of loading, so saving has only line feeds to
// write. The end byte is added by the save and is not part of the text.
TEST(EditorFiles, APlainFileIsSavedWithLineFeedsAndAFinalEndByte) {
    EditorBench bench;
    Editor& editor = bench.open("first line\r\nsecond line\r\n");
    editor.plain_file = true;
    EXPECT_EQ(editor_save(&editor, "out.txt"), kEditorNoError);
    EXPECT_EQ(bench.folder.read("out.txt"), "first line\nsecond line\n\x1A");
}

TEST(EditorFiles, ABreakMadeByWrapIsSavedAsARealLineBreakInAPlainFile) {
    EditorBench bench;
    Editor& editor = bench.open("aaaa bbbb cccc dddd eeee\n");
    editor.plain_file = true;
    // No keys are typed; running the editor is enough to wrap the long line. "aaaa bbbb cccc" has
    // 14 characters, and with " dddd" it would have 19, which is one too many. The break takes the
    // place of the space before "dddd", so the line feed in the saved file stands where that space
    // was.
    bench.edit({});
    EXPECT_EQ(editor_save(&editor, "out.txt"), kEditorNoError);
    EXPECT_EQ(bench.folder.read("out.txt"), "aaaa bbbb cccc\ndddd eeee\n\x1A");
    EXPECT_EQ(bench.text(), "aaaa bbbb cccc\ndddd eeee\n");  // the break is a hard one now
}

// Keys typed into a plain file in the 20-column window, which breaks a line
// of 19 characters or more, and the file that saving then gives.
struct TypedCase {
    std::string name;
    std::string file;
    // Characters and special keys share one list of ints. An empty list types nothing but still
    // runs the editor.
    std::vector<int> keys;
    std::string saved;
};

// 26 letters with no space to break at, so the editor has to cut the line in the middle of a word.
const std::string kSpaceless = "abcdefghijklmnopqrstuvwxyz\n";
// Deleting eight of the 26 letters leaves 18, the longest line the window does not break.
const std::vector<int> kEightDels(8, kKeyDel);

// Joins lists of keys into one. The fold over the comma operator runs from left to right, so the
// keys keep the order of the arguments.
template <class... Parts>
std::vector<int> keys_of(Parts... parts) {
    std::vector<int> keys;
    (keys.insert(keys.end(), std::begin(parts), std::end(parts)), ...);
    return keys;
}

// In the first row F10 leaves 18 characters, "xyz" and a to o, before the break. In the next three
// the saved line has i to z in one piece, so a break put into a word disappears when the line gets
// short enough, and Del or Backspace on that break takes no letter. Blanks ending a line are not
// counted: 18 letters and a blank stay whole, as do the 17 characters before the blanks in the
// last row. "xyabcdefghi abcdefg" has 19, and its two rows differ by F10 alone, which puts the
// break into the saved file.
const TypedCase kTypedCases[] = {
    {"SpacelessLineTypedIntoAndF10",
     kSpaceless,
     {kKeyIns, 'x', 'y', 'z', kKeyF10},
     "xyzabcdefghijklmno\npqrstuvwxyz\n\x1A"},
    {"SpacelessLineShortenedAndF10", kSpaceless, keys_of(kEightDels, std::vector{kKeyF10}),
     "ijklmnopqrstuvwxyz\n\x1A"},
    {"SpacelessLineDelOnTheBreak", kSpaceless,
     keys_of(std::vector{kKeyEnd, kKeyDel, kKeyCtrlPgUp}, kEightDels, std::vector{kKeyF10}),
     "ijklmnopqrstuvwxyz\n\x1A"},
    {"SpacelessLineBackspaceAfterTheBreak", kSpaceless,
     keys_of(std::vector{kKeyDown, kKeyBackspace, kKeyCtrlPgUp}, kEightDels, std::vector{kKeyF10}),
     "ijklmnopqrstuvwxyz\n\x1A"},
    {"ABlankEndingALineNeedsNoRoom",
     "abcdefghijklmnopqr \nsecond\n",
     {},
     "abcdefghijklmnopqr \nsecond\n\x1A"},
    {"TypingBeforeATrailingBlank",
     "abcdefghi abcdefg \nsecond\n",
     {kKeyIns, 'x', 'y'},
     "xyabcdefghi abcdefg \nsecond\n\x1A"},
    {"TypingBeforeATrailingBlankAndF10",
     "abcdefghi abcdefg \nsecond\n",
     {kKeyIns, 'x', 'y', kKeyF10},
     "xyabcdefghi\nabcdefg \nsecond\n\x1A"},
    {"TypingBeforeTrailingBlanks",
     "abcdefghi abcd    \nsecond\n",
     {kKeyIns, 'x', 'y', 'z'},
     "xyzabcdefghi abcd    \nsecond\n\x1A"},
};

class TypedAndSaved : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedAndSaved, GivesBackExactlyTheCharactersTyped) {
    const TypedCase& c = GetParam();
    EditorBench bench;
    Editor& editor = bench.open(c.file);
    // Set before the editing, because both the keys and the save are to work on a plain file.
    editor.plain_file = true;
    bench.edit(c.keys);
    EXPECT_EQ(editor_save(&editor, "out.txt"), kEditorNoError);
    EXPECT_EQ(bench.folder.read("out.txt"), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Table, TypedAndSaved, ::testing::ValuesIn(kTypedCases),
                         [](const auto& info) { return info.param.name; });

TEST(EditorFiles, TypingIntoALineWithoutSpacesTakesOneCharacterOfRoomPerKey) {
    EditorBench bench;
    Editor& editor = bench.open(kSpaceless);
    // This first run wraps the line before the free room is measured, so room taken by the
    // wrapping itself is not counted against the three keys.
    bench.edit({});
    const int free_before = editor_free(editor);
    bench.edit({kKeyIns, 'x', 'y', 'z', kKeyF10});
    EXPECT_EQ(editor_free(editor), free_before - 3);
}

TEST(EditorFiles, AFileWithAnEndOfTextByteInsideIsLoadedAndSavedWhole) {
    std::string file;
    // Numbers from 100 to 163 all have three digits, so each line has 17 bytes with its line feed
    // and the file has 64 * 17 = 1088.
    for (int i = 0; i < 64; ++i)
        file += "line " + std::to_string(100 + i) + " of text\n";
    // Byte 28 is in the second line, which starts at 17: it replaces the space between "of" and
    // "text".
    file[28] = '\x1A';
    EditorBench bench;
    Editor& editor = bench.open(file, 2000, 78, 23);
    editor.plain_file = true;
    EXPECT_EQ(editor.text.length, int(file.size()));
    EXPECT_EQ(editor_save(&editor, "out.txt"), kEditorNoError);
    EXPECT_EQ(bench.folder.read("out.txt"), file + "\x1A");
}

TEST(EditorFiles, OtherwiseSoftBreaksAreMarkedAndHardBreaksGetACarriageReturn) {
    EditorBench bench;
    // Loads all three kinds of break: a soft one after "abc", a hard one after "def" and a forced
    // one after "gh".
    Editor& editor = bench.open("abc \x8D\ndef\ngh\x8D\nij");
    EXPECT_EQ(editor_save(&editor, "out.txt"), kEditorNoError);
    // The soft break gets back the space it replaced, then the mark and a line feed. The forced
    // break is written without a space, and that missing space is what tells the two apart when
    // the file is loaded again.
    EXPECT_EQ(bench.folder.read("out.txt"), "abc \x8D\ndef\r\ngh\x8D\nij\x1A");
    // A second editor on the same engine, so the text comes from the saved file and not from the
    // first editor. It is not the bench's own and is destroyed by hand below.
    Editor* again = editor_create(bench.engine, 0, 0, 6, 21, 100).editor;
    EXPECT_EQ(editor_load(again, "out.txt"), kEditorNoError);
    EXPECT_EQ(std::string(text_view(again->text)),
              "abc\x8A"
              "def\ngh\x0D"
              "ij");
    editor_destroy(again);
}

TEST(EditorFiles, SavingReplacesTheFileAndKeepsItsPermissions) {
    EditorBench bench;
    Editor& editor = bench.open("new text\n");
    editor.plain_file = true;
    // The old content is longer than the new, so bytes left over from it would show in the
    // comparison.
    bench.folder.write("prog.bas", "old text that was longer\n");
    ASSERT_EQ(::chmod(bench.folder.file("prog.bas").c_str(), 0640), 0);
    EXPECT_EQ(editor_save(&editor, "prog.bas"), kEditorNoError);
    EXPECT_EQ(bench.folder.read("prog.bas"), "new text\n\x1A");
    struct stat info {};
    ASSERT_EQ(::stat(bench.folder.file("prog.bas").c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and keeps the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(bench.folder.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2);  // text.txt and prog.bas: no temporary file is left
}

TEST(EditorFiles, AFileThatCannotBeWrittenGivesCode18AndLeavesNothing) {
    EditorBench bench;
    Editor& editor = bench.open("text\n");
    EXPECT_EQ(editor_save(&editor, "no such folder/out.txt"), kEditorCannotCreate);
    EXPECT_EQ(bench.text(), "text\n");
    std::filesystem::create_directory(bench.folder.file("folder"));
    EXPECT_EQ(editor_save(&editor, "folder"), kEditorCannotCreate);  // a folder is never replaced
    EXPECT_TRUE(std::filesystem::is_directory(bench.folder.file("folder")));
    // The two entries are text.txt and the folder made above, so neither failed save has left a
    // file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bench.folder.path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(EditorFiles, AMissingFileIsOfferedForCreation) {
    EditorBench bench;
    Editor& editor = bench.create();
    const std::string question = " Create the file 'new.txt' ? ";
    // The check is queued ahead of the answer and runs when editor_load waits for that key, while
    // the question is on the screen.
    bench.h.check([&] {
        EXPECT_NE(Headless::text(8, 21, 47).find(" NEW FILE "), std::string::npos);
        EXPECT_EQ(Headless::text(10, 25, int(question.size())), question);
    });
    bench.h.keys({'y'});
    EXPECT_EQ(editor_load(&editor, "new.txt"), kEditorNoError);
    EXPECT_EQ(bench.text(), "");
    EXPECT_EQ(Headless::text(10, 25, int(question.size())),
              std::string(question.size(), ' '));  // the window has gone
    // The question comes a second time for the same name, so the 'y' before it gave an empty text
    // but put no file on the disk. Capitals are accepted too.
    bench.h.keys({'N'});
    EXPECT_EQ(editor_load(&editor, "new.txt"), kEditorNewFileDeclined);
}

TEST(EditorFiles, TheNewFileQuestionIgnoresQueuedKeys) {
    EditorBench bench;
    Editor& editor = bench.create();
    // This key is waiting before the question appears. Had it been taken as the answer, the result
    // would be kEditorNewFileDeclined.
    kit::push_key('n');
    bench.h.keys({'y'});
    EXPECT_EQ(editor_load(&editor, "new.txt"), kEditorNoError);
}

// A folder, or a FIFO that no program writes (which must not hold the
// editor up), is there but is no file to read.
TEST(EditorFiles, AFileThatExistsButCannotBeReadIsNotOfferedForCreation) {
    EditorBench bench;
    Editor& editor = bench.create();
    std::filesystem::create_directory(bench.folder.file("folder"));
    ASSERT_EQ(mkfifo(bench.folder.file("fifo").c_str(), 0644), 0);
    for (const char* name : {"folder", "fifo"})
        EXPECT_EQ(editor_load(&editor, name), kEditorCannotRead) << name;  // no key is read
}

}  // namespace
}  // namespace tolmar::editor

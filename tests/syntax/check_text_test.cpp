// The check of bytes in memory: the same listing and result as the check of
// a file holding them, and each finding placed in the source as a
// diagnostic: its line by line feeds, its columns, its number, its words
// as the listing has them, and its notes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "syntax/checkers/syntax_checker.h"

namespace tolmar::syntax {
namespace {

using testing::ScratchFolder;

// Runs check_text over tables of small sources in two modes, both under keyword table kB. The
// first test puts the same bytes through check_file in a scratch folder and takes that result as
// the reference, so it states no expected listing itself. The second needs no folder: it compares
// the diagnostics field by field with rows written out by hand.
constexpr int kZemo = kZemoMode;
constexpr int kDuvir = kVavuvoMode;

TEST(CheckText, GivesTheListingAndResultOfAFileOfTheSameBytes) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    // The check is given a bare file name and the listing is read back from the folder, so the
    // folder has to be the current directory first.
    folder.enter();
    // 2503 characters before the line feed, with the extra operand at the far end. The line is
    // checked in pieces, the second starting at column 1000 (see the table of the next test), so
    // the operand lies beyond the first two.
    const std::string long_line = "C1" + std::string(2500, ' ') + "2\n";
    // The sources vary how the input ends and breaks: empty, CR LF, no last line end, a 0x1A or a
    // lone CR in the middle. The literal is split after \x1A because a hex escape takes every hex
    // digit that follows, and would swallow the "C2".
    const struct {
        int mode;
        std::string source;
    } cases[] = {
        {kZemo, ""},
        {kZemo, ":LOOP C1\r\nJ:LOOP\r\n"},
        {kZemo, "K\nQ\nC2\nS\nG:X\nM1\nC1 2\nK"},
        {kZemo,
         "C1\n\x1A"
         "C2\n"},
        {kZemo, long_line + "C\r1\n"},
        {kDuvir, "10 PRINT 1\r\n20 GOTO 10\r\nLIST\r\nPRINT 1 / 0\r\n"},
        {kDuvir, "10 FOR INT1 = 1 TO 3\n20 PRINT 1\nGOSUB 10\nPRINT (1\n30 PRIN"},
        {kDuvir, "10 PRINT \"" + std::string(1200, 'x') + "\"\nLIST\n"},
    };
    for (const auto& c : cases) {
        folder.write("PROG.TXT", c.source);
        const FileCheck from_file = check_file("PROG.TXT", c.mode, basic::KeywordTable::kB);
        const TextResult from_text = check_text(c.source, c.mode, basic::KeywordTable::kB);
        // PROG.LST is the one check_file wrote for this case, so the file check has to run before
        // this line.
        EXPECT_EQ(from_text.listing, folder.read("PROG.LST")) << c.source;
        EXPECT_EQ(from_text.result.status, from_file.result.status) << c.source;
        EXPECT_EQ(from_text.result.errors, from_file.result.errors) << c.source;
        // Only the validity of the two images is compared, not their contents.
        EXPECT_EQ(zemo::zemo_image_valid(from_text.image), zemo::zemo_image_valid(from_file.image));
    }
}

struct Expected {
    // Lines and columns count from 1, and end_column is one past the last character: the 2 in "
    // C2" stands at 4 to 5. An operand missing at the line end takes the column after the text, so
    // "M" alone gives 2 to 3.
    uint32_t line;
    uint32_t column;
    uint32_t end_column;
    Severity severity;
    // The number shown in the listing's message for the spelling and runtime errors; -1 for the
    // warning, which has none.
    int code;
    const char* message;
    const char* note;  // a word of its one note; nullptr: no note
};

TEST(CheckText, PlacesEachFindingInTheSource) {
    const struct {
        const char* what;
        int mode;
        std::string source;
        std::vector<Expected> diagnostics;
    } cases[] = {
        {"the number out of range, the extra operand",
         kZemo,
         "C1\n  C2\nC1 2\n",
         {{2, 4, 5, Severity::kError, 11, "invalid number; input number is out of range", nullptr},
          {3, 4, 5, Severity::kError, 7, "invalid input; expecting EOL character", nullptr}}},
        {"an undefined label at its reference, found at the end",
         kZemo,
         "C1\nJ :NOWHERE 3\nG:X\n",
         {{2, 3, 11, Severity::kError, 12, "invalid operand; reference to nonexistent label",
           nullptr},
          {3, 2, 4, Severity::kError, 12, "invalid operand; reference to nonexistent label",
           nullptr}}},
        {"a whole line cut at 80 characters, an operand missing at the line end",
         kZemo,
         "M\n" + std::string(100, 'X') + "\n",
         {{1, 2, 3, Severity::kError, 5, "EOL encountered; expecting operand", nullptr},
          {2, 1, 81, Severity::kError, 7, "invalid input; expecting EOL character", nullptr}}},
        {"a line in pieces: its line by line feeds, the piece in a note",
         kZemo,
         "C1\n" + std::string(1500, 'C') + "\nK5\n",
         {{2, 1, 81, Severity::kError, 7, "invalid input; expecting EOL character", "piece 1"},
          {2, 1000, 1080, Severity::kError, 7, "invalid input; expecting EOL character", "piece 2"},
          {3, 2, 3, Severity::kError, 6, "invalid input; no operand required", nullptr}}},
        {"a last line without its line end gets a note on its error",
         kZemo,
         "C1\nK",
         {{2, 2, 3, Severity::kError, 6, "invalid input; no operand required", "line end"}}},
        {"spelling errors at their words, a duplicate number on its whole line",
         kDuvir,
         "10 PRINT 1\n20 FOO = 1\n10   PRIN 7\n",
         {{2, 4, 7, Severity::kError, 17, "syntax error 17 - Parsing or spelling error", nullptr},
          {3, 6, 10, Severity::kError, 17, "syntax error 17 - Parsing or spelling error", nullptr},
          {3, 1, 12, Severity::kError, 21, "syntax error 21 - Duplicate Line Number", nullptr}}},
        {"a fault found in a stored line is placed where the line was stored",
         kDuvir,
         "10 FOR INT1 = 1 TO 3\n20 PRINT 1\nPRINT (1\n",
         {{3, 1, 9, Severity::kError, 10, "syntax error 10 - Missing ' ) '", nullptr},
          {1, 1, 21, Severity::kError, 4, "runtime error 4 - No matching NEXT for FOR", nullptr}}},
        {"a line with a DEL has no columns of its tokens",
         kDuvir,
         "10 FOO\x7F"
         "O\n",
         {{1, 1, 9, Severity::kError, 17, "syntax error 17 - Parsing or spelling error", nullptr}}},
        {"a last line without its line end is not checked: a warning",
         kDuvir,
         "10 PRINT 1\n20 FOO",
         {{2, 1, 7, Severity::kWarning, -1, "the last line has no line end and is not checked",
           nullptr}}},
    };
    for (const auto& c : cases) {
        const TextResult checked = check_text(c.source, c.mode, basic::KeywordTable::kB);
        // A wrong count ends the whole test here, since the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(checked.diagnostics.size(), c.diagnostics.size()) << c.what;
        for (size_t i = 0; i < c.diagnostics.size(); ++i) {
            const Diagnostic& d = checked.diagnostics[i];
            const Expected& e = c.diagnostics[i];
            EXPECT_EQ(d.line, e.line) << c.what << " #" << i;
            EXPECT_EQ(d.column, e.column) << c.what << " #" << i;
            EXPECT_EQ(d.end_column, e.end_column) << c.what << " #" << i;
            EXPECT_EQ(d.severity, e.severity) << c.what << " #" << i;
            EXPECT_EQ(d.code, e.code) << c.what << " #" << i;
            EXPECT_EQ(d.message, e.message) << c.what << " #" << i;
            // An error is worded as the listing words it.
            if (e.severity == Severity::kError) {
                // Searched for as a part of the listing, which puts other text around the message.
                // The warning is left out of this lookup.
                EXPECT_NE(checked.listing.find(e.message), std::string::npos) << c.what;
            }
            if (e.note) {
                // Has to be an ASSERT: the next line reads notes[0].
                ASSERT_EQ(d.notes.size(), 1u) << c.what << " #" << i;
                EXPECT_NE(d.notes[0].find(e.note), std::string::npos) << d.notes[0];
            } else {
                // The streamed notes[0] is evaluated only when the expectation fails, and then
                // there is at least one note.
                EXPECT_TRUE(d.notes.empty()) << c.what << " #" << i << ": " << d.notes[0];
            }
        }
    }
}

}  // namespace
}  // namespace tolmar::syntax

// The language server's parts on their own: the framing of messages, the
// edits of a document in the client's position units, and the jumps and
// targets read with the checkers' scanners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/lsp/document.h"
#include "cli/lsp/navigation.h"
#include "cli/lsp/transport.h"
#include "syntax/check.h"

namespace tolmar::lsp {
namespace {

// One stream of bytes and the frames it must give. The frames are the same whether the stream
// comes whole or in pieces, so a case holds nothing about how it is fed.
struct FramingCase {
    const char* name;
    std::string stream;
    bool ends = false;                // the stream ends after the bytes
    std::vector<std::string> frames;  // bodies, or "!" for a framing fault
};

std::string framed(const std::string& body) {
    return frame_message(body);
}

// After a fault the reader has to find the next message by itself, even in the middle of a line.
// In "a length too short" the body ends after three bytes, {"a, and the left-over ":1} stands
// directly before the next Content-Length. That gives one "!" for the left-over, and [4] is still
// read. The 5,000 letters of the endless header likewise count as a single fault.
const FramingCase kFramingCases[] = {
    {"one message", framed("{}"), false, {"{}"}},
    {"two messages", framed("[1]") + framed("[2]"), false, {"[1]", "[2]"}},
    {"other fields and any case",
     "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\ncontent-length: 2\r\n\r\n{}",
     false,
     {"{}"}},
    {"no Content-Length", "Content-Type: x\r\n\r\n" + framed("{}"), false, {"!", "{}"}},
    {"a length that is no number",
     "Content-Length: abc\r\n\r\n{}" + framed("[3]"),
     false,
     {"!", "[3]"}},
    {"a length too short",
     "Content-Length: 3\r\n\r\n{\"a\":1}" + framed("[4]"),
     false,
     {"{\"a", "!", "[4]"}},
    {"a length too long at the end", "Content-Length: 99\r\n\r\n{}", true, {"!"}},
    {"a body too large",
     "Content-Length: 100\r\n\r\n" + std::string(100, 'x') + framed("[5]"),
     false,
     {"!", "[5]"}},
    {"a header that never ends", std::string(5000, 'h') + framed("[6]"), false, {"!", "[6]"}},
    {"a header cut by the end", "Content-Len", true, {"!"}},
    {"line ends between messages", framed("[7]") + "\r\n" + framed("[8]"), false, {"[7]", "[8]"}},
};

// Takes frames until the reader has no complete one left, so it can be called again after each new
// piece of input. Faults become "!" because their text is not compared.
std::vector<std::string> read_frames(MessageReader& reader) {
    std::vector<std::string> frames;
    Frame frame;
    while (reader.next(frame))
        frames.push_back(frame.kind == Frame::Kind::kBody ? frame.text : "!");
    return frames;
}

// Each case runs through two fresh readers, one fed at once and one fed a byte at a time. Equal
// results show that the frames do not depend on where the input happens to be cut.
TEST(LspFraming, ReadsWholeStreamsAndStreamsByteByByte) {
    for (const FramingCase& test : kFramingCases) {
        // The limit of 64 is what makes the case with a body of 100 bytes a fault; the bodies
        // expected back are far shorter.
        MessageReader whole(64);
        whole.feed(test.stream);
        if (test.ends) whole.finish();
        EXPECT_EQ(read_frames(whole), test.frames) << test.name;

        MessageReader bytewise(64);
        std::vector<std::string> frames;
        for (char c : test.stream) {
            bytewise.feed(std::string_view(&c, 1));
            // Draining after each byte keeps the frames in the order in which they were completed.
            for (const std::string& f : read_frames(bytewise))
                frames.push_back(f);
        }
        // A header or body cut short is a fault only once the reader knows that nothing more will
        // come, so finish() stands before the last drain.
        if (test.ends) bytewise.finish();
        for (const std::string& f : read_frames(bytewise))
            frames.push_back(f);
        EXPECT_EQ(frames, test.frames) << test.name << ", byte by byte";
    }
}

// The length counts the bytes of the body alone, here 7, without the header and its blank line.
TEST(LspFraming, FramesABody) {
    EXPECT_EQ(frame_message("{\"a\":1}"), "Content-Length: 7\r\n\r\n{\"a\":1}");
}

// One edit of a text. The range is a start and an end, each a line and a character counted from 0,
// and the encoding says in which units the characters are counted.
struct EditCase {
    const char* name;
    std::string before;
    Range range;
    std::string text;
    PositionEncoding encoding;
    std::string after;
};

// An empty range inserts: character 8 of "10 GOTO 20" is just before the 2, so "1" gives 120.
// Positions outside the text are moved to the nearest end. In "AB" character 9 becomes 2, before
// the line end, so deleting up to {1, 0} joins the lines. The X after the two-byte letter starts
// at unit 1 in UTF-16 but at 2 in UTF-8; after the four-byte letter, a surrogate pair, it starts
// at unit 2.
const EditCase kEditCases[] = {
    {"insert in a line",
     "10 GOTO 20\n",
     {{0, 8}, {0, 8}},
     "1",
     PositionEncoding::kUtf16,
     "10 GOTO 120\n"},
    {"replace across lines",
     "A\nBB\nC\n",
     {{0, 1}, {2, 0}},
     "-",
     PositionEncoding::kUtf16,
     "A-C\n"},
    {"a character past the line end is its end",
     "AB\nC\n",
     {{0, 9}, {1, 0}},
     "",
     PositionEncoding::kUtf16,
     "ABC\n"},
    {"a line past the last is the end",
     "AB",
     {{5, 0}, {6, 0}},
     "\nC",
     PositionEncoding::kUtf16,
     "AB\nC"},
    {"UTF-16 units of a two-byte letter",
     "\xC3\xA9X\n",
     {{0, 1}, {0, 2}},
     "Y",
     PositionEncoding::kUtf16,
     "\xC3\xA9Y\n"},
    {"UTF-16 units of a four-byte letter",
     "\xF0\x9F\x98\x80X\n",
     {{0, 2}, {0, 3}},
     "Y",
     PositionEncoding::kUtf16,
     "\xF0\x9F\x98\x80Y\n"},
    {"UTF-8 bytes", "\xC3\xA9X\n", {{0, 2}, {0, 3}}, "Y", PositionEncoding::kUtf8, "\xC3\xA9Y\n"},
};

TEST(LspDocuments, AppliesRangedEdits) {
    for (const EditCase& test : kEditCases) {
        std::string text = test.before;
        apply_change(text, {test.range, test.text}, test.encoding);
        EXPECT_EQ(text, test.after) << test.name;
    }
}

// A change without a range carries the full new text, so nothing of the old one may remain.
TEST(LspDocuments, AWholeChangeReplacesTheText) {
    std::string text = "OLD\n";
    apply_change(text, {std::nullopt, "NEW"}, PositionEncoding::kUtf16);
    EXPECT_EQ(text, "NEW");
}

// The letters start at bytes 0, 1, 3 and 7, and at UTF-16 units 0, 1, 2 and 4, as the four-byte
// letter takes two units. In UTF-8 both counts are the same, and a column past the end gives the
// line's length, 8.
TEST(LspDocuments, ConvertsColumnsBothWays) {
    const std::string line = "A\xC3\xA9\xF0\x9F\x98\x80Z";
    EXPECT_EQ(character_of(line, 3, PositionEncoding::kUtf16), 2u);
    EXPECT_EQ(character_of(line, 7, PositionEncoding::kUtf16), 4u);
    EXPECT_EQ(column_of(line, 4, PositionEncoding::kUtf16), 7u);
    EXPECT_EQ(column_of(line, 4, PositionEncoding::kUtf8), 4u);
    EXPECT_EQ(character_of(line, 99, PositionEncoding::kUtf8), line.size());
}

struct MarksCase {
    const char* name;
    int mode;
    std::string text;
    std::vector<std::string> marks;  // "T" or "J", the name, line:first-end
};

// Writes a mark in the form of the table, with lines and columns from 0 and the end column one
// past the name.
std::string describe(const Mark& mark) {
    return std::string(mark.kind == Mark::Kind::kTarget ? "T " : "J ") + mark.name + " " +
           std::to_string(mark.line) + ":" + std::to_string(mark.first) + "-" +
           std::to_string(mark.end);
}

// Names are compared in capitals: ":loop" is found as :LOOP. A jump may name a label defined
// further down, as U:END does, and C:LOOP gives no mark because C is not a jump.
const MarksCase kMarksCases[] = {
    {"DUVIR line numbers and jumps",
     syntax::kVavuvoMode,
     "10 PRINT 1\n 20 goto 10\n30 IF INT1 THEN 10 ELSE GOSUB 20\nGOTO 30\n",
     {"T 10 0:0-2", "T 20 1:1-3", "J 10 1:9-11", "T 30 2:0-2", "J 10 2:16-18", "J 20 2:30-32",
      "J 30 3:5-7"}},
    {"DUVIR remarks and strings hide jumps",
     syntax::kVavuvoMode,
     "10 REM GOTO 20\n20 PRINT \"GOTO 10\"\n30 ' GOTO 10\n",
     {"T 10 0:0-2", "T 20 1:0-2", "T 30 2:0-2"}},
    {"DUVIR words run together are no jump", syntax::kVavuvoMode, "10GOTO10\n", {"T 10 0:0-2"}},
    {"ZEMO labels and jumps",
     syntax::kZemoMode,
     ":LOOP C1\nJ:LOOP 3\n  g :loop\nU:END 2\nC:LOOP\n:END K\n",
     {"T :LOOP 0:0-5", "J :LOOP 1:1-6", "J :LOOP 2:4-9", "J :END 3:1-5", "T :END 5:0-4"}},
    {"ZEMO numeric jumps name no label", syntax::kZemoMode, "J 5\nG 0\n", {}},
};

TEST(LspNavigation, FindsTargetsAndJumpsWithTheCheckersScanners) {
    for (const MarksCase& test : kMarksCases) {
        std::vector<std::string> found;
        for (const Mark& mark : find_marks(test.text, test.mode, basic::KeywordTable::kB))
            found.push_back(describe(mark));
        EXPECT_EQ(found, test.marks) << test.name;
    }
}

// The line has the target 10 at 0-2 and the jump 10 at 8-10. Column 10 is one past the jump but
// still finds it, as when the cursor stands right behind the name. The result points into the
// given vector, which must outlive it.
TEST(LspNavigation, FindsTheMarkUnderAColumn) {
    const std::vector<Mark> marks =
        find_marks("10 GOTO 10\n", syntax::kVavuvoMode, basic::KeywordTable::kB);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(mark_at(marks, 0, 9), &marks[1]);
    EXPECT_EQ(mark_at(marks, 0, 10), &marks[1]);
    EXPECT_EQ(mark_at(marks, 0, 5), nullptr);
    EXPECT_EQ(mark_at(marks, 1, 0), nullptr);
}

}  // namespace
}  // namespace tolmar::lsp

// The engine beyond single key sequences: what the window shows, the full
// buffer boxes, the callbacks, the changed flag and the records' life.
#include <gtest/gtest.h>

#include <string>

#include "editor/editor.h"
#include "editor_bench.h"
#include "kit/window.h"
#include "platform/keys.h"

namespace tolmar::editor {
namespace {

using namespace platform;
using testing::Headless;

// In the tests below Alt-M sets the anchor, Alt-C copies the marked text to the scrap and Alt-P
// pastes the scrap.
const int kAltM = alt_key_code('M');
const int kAltC = alt_key_code('C');
const int kAltP = alt_key_code('P');

// The window of the bench's editor has its text area from screen (1, 1).
std::string row_text(int row, int length = 20) {
    // Rows count from 0 inside the text area, so row 0 is screen row 1, below the frame. The
    // default length covers the bench's default width of 20 columns.
    return Headless::text(1 + row, 1, length);
}

// Hands the key straight to editor_process_key instead of running the edit loop. The '<' is 0x3C,
// the scan code of F2. Insert mode makes it push "ab" along rather than overwrite the 'a', and the
// changed flag stays false although the text grew.
TEST(EditorEngine, F2ReachingTheEngineEntersItsScanCode) {
    EditorBench bench;
    Editor& editor = bench.open("ab\n");
    editor.insert = true;
    bool changed = false;
    editor_process_key(editor, kKeyF2, changed);
    EXPECT_EQ(bench.text(), "<ab\n");
    EXPECT_FALSE(changed);
}

TEST(EditorEngine, PrintableKeysBackspaceAndDelMarkTheTextChanged) {
    const struct {
        int key;
        bool changes;
    } cases[] = {{'a', true},     {' ', true},        {0x7F, true},       {kKeyBackspace, true},
                 {kKeyDel, true}, {kKeyEnter, false}, {kKeyRight, false}, {kKeyF5, false}};
    // A fresh bench for each key keeps one case's edit and flag out of the next. The leading Right
    // puts the cursor on 'b', so Backspace has a character before it and Del one under it.
    for (const auto& c : cases) {
        EditorBench bench;
        bench.open("abc\n");
        EXPECT_EQ(bench.edit({kKeyRight, c.key}), c.changes) << c.key;
    }
}

// Checks and keys queue up in order and run once edit() starts the loop, so each check sees the
// screen as it stands after the keys queued before it. With bit seven cleared, 0x82 shows as 0x02
// and 0xE9 as 0x69, 'i'. The second F9 switches the masking back on.
TEST(EditorEngine, ShowsCharactersWithBitSevenClearedUntilF9) {
    EditorBench bench;
    bench.open("A\x82\xE9\n");
    bench.h.check([] { EXPECT_EQ(row_text(0, 3), "A\x02i"); });
    bench.h.keys({kKeyF9});
    bench.h.check([] { EXPECT_EQ(row_text(0, 3), "A\x82\xE9"); });
    bench.edit({kKeyF9});
    EXPECT_EQ(row_text(0, 3), "A\x02i");
}

// The 19-character line wraps before "dddd" even though the window is 20 columns wide. F8 shows
// 0x1D where the engine wrapped the line, in the column after "cccc", and 0x14 where the text has
// its own line end.
TEST(EditorEngine, F8ShowsTheLineBreaks) {
    EditorBench bench;
    bench.open("aaaa bbbb cccc dddd\nx\n");
    bench.h.check([] {
        EXPECT_EQ(row_text(0), "aaaa bbbb cccc      ");
        EXPECT_EQ(row_text(1), "dddd                ");
    });
    bench.h.keys({kKeyF8});
    bench.h.check([] {
        EXPECT_EQ(row_text(0), "aaaa bbbb cccc\x1D     ");
        EXPECT_EQ(row_text(1), "dddd\x14               ");
        EXPECT_EQ(row_text(2), "x\x14                  ");
        EXPECT_EQ(row_text(3), std::string(20, ' '));
    });
    bench.edit({});
}

TEST(EditorEngine, ALongLineGoesOnInTheNextRowUntilItIsWrapped) {
    EditorBench bench;
    Editor& editor = bench.open("abcdefghijklmnopqrstuvwxyz\n");
    // Clearing the flag keeps the loop from wrapping the loaded line, so its 26 letters fill row 0
    // with 20 and row 1 with 6. End therefore lands on row 1, column 6.
    editor.needs_reformat = false;
    bench.h.check([] {
        EXPECT_EQ(row_text(0), "abcdefghijklmnopqrst");
        EXPECT_EQ(row_text(1), "uvwxyz              ");
    });
    bench.edit({kKeyEnd});
    EXPECT_EQ(kit::window_cursor_row(editor.window), 1);
    EXPECT_EQ(kit::window_cursor_col(editor.window), 6);
}

TEST(EditorEngine, TheWindowScrollsToKeepTheCursorInside) {
    EditorBench bench;
    bench.open("1\n2\n3\n4\n5\n6\n7\n8\n");
    // The newline after "8" leaves an empty ninth line, which takes the last of the five rows with
    // the cursor on it; that is why "5" is on top.
    bench.h.keys({kKeyCtrlPgDn});
    bench.h.check([] {
        EXPECT_EQ(row_text(0, 1), "5");
        EXPECT_EQ(row_text(3, 1), "8");
    });
    bench.h.keys({0x17});  // Ctrl-W: the text down one line, the cursor goes up with it
    bench.h.check([] { EXPECT_EQ(row_text(0, 1), "4"); });
    bench.edit({});
    // Lines count from 0: Ctrl-W pushed the empty ninth line out of the window, so the cursor is
    // now on the line "8", number 7.
    EXPECT_EQ(editor_line(*bench.editor), 7);
}

TEST(EditorEngine, MarkingHighlightsFromTheAnchorToTheCursor) {
    EditorBench bench;
    Editor& editor = bench.open("abcdef\n");
    const uint8_t normal = kit::window_attr(editor.window, kit::kTextAttr);
    const uint8_t marked = kit::window_attr(editor.window, kit::kHighlightAttr);
    // If the two attributes were equal, the highlight checks below could not tell marked cells
    // from plain ones.
    ASSERT_NE(normal, marked);
    // Both ends belong to the mark: the anchor is on 'b' in column 2 and the cursor ends on 'd' in
    // column 4, so the scrap receives "bcd".
    bench.h.keys({kKeyRight, kAltM, kKeyRight, kKeyRight});
    bench.h.check([&] {
        EXPECT_EQ(Headless::attr(1, 1), normal);
        EXPECT_EQ(Headless::attr(1, 2), marked);
        EXPECT_EQ(Headless::attr(1, 4), marked);
        EXPECT_EQ(Headless::attr(1, 5), normal);
    });
    bench.h.keys({kAltC});
    bench.h.check([&] { EXPECT_EQ(Headless::attr(1, 3), normal); });
    bench.edit({});
    ASSERT_TRUE(editor_has_scrap(editor));
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(editor.scrap.get()), size_t(editor.scrap_length)),
        "bcd");
}

// Insert mode refuses the character while the text holds only 3 of its 5 positions, so the box
// comes before the capacity is used up. One Esc closes the box and the one edit() adds ends the
// loop.
TEST(EditorEngine, TypingIntoAFullBufferShowsTheBoxAndEntersNothing) {
    EditorBench bench;
    bench.open("abc", 5);
    bench.h.keys({kKeyIns, kKeyEnd, 'x'});
    bench.h.check([] { EXPECT_TRUE(Headless::shows("Edit buffer is full")); });
    bench.edit({kKeyEsc});
    EXPECT_EQ(bench.text(), "abc");
}

// Overwrite mode is the default, but at the end of the text there is no character to replace.
// Typing there would have to lengthen the text, and the end mark at index 4 must survive the
// refusal.
TEST(EditorEngine, TypingAtTheEndOfAFullBufferKeepsTheEndOfText) {
    EditorBench bench;
    Editor& editor = bench.open("abcd", 4);
    bench.h.keys({kKeyEnd, 'x'});
    bench.h.check([] { EXPECT_TRUE(Headless::shows("Edit buffer is full")); });
    bench.edit({kKeyEsc});
    EXPECT_EQ(bench.text(), "abcd");
    EXPECT_EQ(editor.text.at(4), kEndOfText);
}

// Replacing characters leaves the length at 4, so no box appears and no extra Esc is needed.
TEST(EditorEngine, OverwritingInAFullBufferStillWorks) {
    EditorBench bench;
    bench.open("abcd", 4);
    bench.edit({'x', 'y'});
    EXPECT_EQ(bench.text(), "xycd");
}

TEST(EditorEngine, PastingIntoANearlyFullBufferShowsTheBoxAndReformatsAnyway) {
    EditorBench bench;
    Editor& editor = bench.open("abcdef", 10);
    // The scrap is "abc", both ends included. The paste is refused although 6 + 3 = 9 is below the
    // capacity of 10.
    bench.h.keys({kAltM, kKeyRight, kKeyRight, kAltC, kAltP});
    bench.h.check([] { EXPECT_TRUE(Headless::shows("Edit buffer too full to insert scrap")); });
    bench.edit({kKeyEsc});
    EXPECT_EQ(bench.text(), "abcdef");
    EXPECT_EQ(editor.cursor, 6);  // after the paragraph, as F10 leaves it
}

// Callbacks that count their calls and answer as the test asks.
struct CallbackLog {
    int status = 0;
    int filtered = 0;
    int unhandled = 0;
    int entered = 0;

    // The lambdas capture this, so the log must stay where it is for as long as the engine may
    // call them. Their order has to match the members of EditorCallbacks.
    EditorCallbacks callbacks() {
        return {[this](Editor&) { return ++status == 1 ? 1 : 0; },
                [this](Editor& editor) {
                    // A nonzero answer consumes the key: 'x' reaches neither the unhandled
                    // callback nor the text.
                    if (editor.last_key != 'x') return 0;
                    ++filtered;
                    return 1;
                },
                [this](Editor& editor) {
                    ++unhandled;
                    // Claiming 'y' keeps it out of the text, while 'z' is declined and so gets
                    // entered as a character.
                    return editor.last_key == 'y' ? 1 : 0;
                },
                [this](Editor&) {
                    ++entered;
                    return 0;
                }};
    }
};

TEST(EditorEngine, TheFourCallbacksAreCalledInTheirPlaces) {
    EditorBench bench;
    CallbackLog log;
    bench.engine.callbacks = log.callbacks();
    bench.open("\n");
    bench.edit({kKeyIns, 'x', 'y', 'z', kKeyRight});
    EXPECT_EQ(bench.text(), "z\n");
    EXPECT_EQ(log.status, 7);  // once without reading a key, then before each of the 6 keys
    EXPECT_EQ(log.filtered, 1);
    EXPECT_EQ(log.unhandled, 2);  // y and z; Ins, Right and Esc are commands
    EXPECT_EQ(log.entered, 1);
}

// Two engines at once: each editor answers to its own engine's callbacks,
// and a search text typed in one is not offered in the other.
TEST(EditorEngine, EditorsOfTwoEnginesKeepTheirCallbacksAndSearchTextsApart) {
    Headless h;
    CallbackLog first_log, second_log;
    EditorEngine first, second;
    first.callbacks = first_log.callbacks();
    second.callbacks = second_log.callbacks();
    Editor* one = editor_create(first, 0, 0, 6, 21, 100).editor;
    Editor* two = editor_create(second, 8, 0, 14, 21, 100).editor;
    ASSERT_TRUE(one && two);
    bool changed = false;
    editor_process_key(*one, 'x', changed);
    EXPECT_EQ(first_log.filtered, 1);
    EXPECT_EQ(second_log.filtered, 0);

    // The answer is queued first because Alt-S reads the search text from the keyboard before
    // editor_process_key returns.
    h.type("abc");
    h.keys({kKeyEnter});
    editor_process_key(*one, alt_key_code('S'), changed);
    EXPECT_EQ(first.search_text, "abc");
    // The second editor's field, over its first text row, does not offer it.
    h.check([] { EXPECT_NE(Headless::text(9, 9, 3), "abc"); });
    // Enter alone accepts the field as offered, so the second engine's search text stays empty.
    h.keys({kKeyEnter});
    editor_process_key(*two, alt_key_code('S'), changed);
    EXPECT_EQ(second.search_text, "");
    EXPECT_EQ(first.search_text, "abc");
    EXPECT_EQ(editor_destroy(two), kEditorNoError);
    EXPECT_EQ(editor_destroy(one), kEditorNoError);
}

TEST(EditorEngine, RecordsThatAreNotLiveEditorsAreRefused) {
    Headless h;
    EditorEngine engine;
    EXPECT_EQ(editor_create(engine, 0, 0, 5, 20, -1).error, kEditorNotLive);
    // A window reaching down to row 30 yields no editor, and the failure is reported with the
    // out-of-memory code.
    const EditorCreated off_screen = editor_create(engine, 20, 0, 30, 20, 100);
    EXPECT_EQ(off_screen.editor, nullptr);
    EXPECT_EQ(off_screen.error, kEditorOutOfMemory);
    EXPECT_EQ(editor_destroy(nullptr), kEditorNotLive);
    // A record that did not come from editor_create is turned away by editing, loading and saving
    // alike.
    Editor never_created;
    bool changed = false;
    EXPECT_EQ(editor_edit(&never_created, changed), kEditorNotLive);
    EXPECT_EQ(editor_load(&never_created, "x"), kEditorNotLive);
    EXPECT_EQ(editor_save(&never_created, "x"), kEditorNotLive);
}

TEST(EditorEngine, AFreshEditorIsEmptyWithItsDefaults) {
    Headless h;
    EditorEngine engine;
    const EditorCreated made = editor_create(engine, 0, 0, 6, 21, 100);
    ASSERT_EQ(made.error, kEditorNoError);
    Editor* editor = made.editor;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->marker, kLiveMarker);
    EXPECT_EQ(editor->text.length, 0);
    EXPECT_EQ(editor->text.at(0), kEndOfText);
    EXPECT_EQ(editor_free(*editor), 100);
    EXPECT_FALSE(editor->insert);
    EXPECT_EQ(editor->display_mask, kSevenBitMask);
    EXPECT_EQ(editor->key_table, kDefaultKeyTable);
    // The corners passed to editor_create include the frame: columns 0 to 21 leave 20 for text.
    EXPECT_EQ(kit::window_cols(editor->window), 20);
    EXPECT_EQ(editor_destroy(editor), kEditorNoError);
}

}  // namespace
}  // namespace tolmar::editor

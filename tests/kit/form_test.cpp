// Forms on the screen model: editing text and numeric fields, fields with a
// list, moving between fields, and what the buffers and values hold after.
#include "kit/form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/input.h"
#include "kit/picklist.h"
#include "kit/window.h"
#include "platform/keys.h"
#include "support/headless.h"
#include "terminal/screen.h"

namespace tolmar::kit {
namespace {

using namespace platform;
using tolmar::testing::Headless;

// Runs whole forms against a screen model with scripted keys, then checks the key that ended the
// form, the caller's buffers or numbers, and the cells on the screen. Each test makes a Headless
// first, opens a window, adds fields that point at local storage, and queues its keys and checks
// before form_run, which then consumes them in order. The helpers at the top and between the tests
// supply the name buffer, windows and pick lists that several cases share. Field positions are
// relative to the inside of the window, while the screen checks use absolute rows and columns.
void script(Headless& h, const std::vector<int>& keys) {
    for (int key : keys)
        h.keys({key});
}

// A name buffer as the file picker hands it over: 79 blanks and a NUL.
struct NameBuffer {
    // The NUL sits at index 79, so the untouched buffer reads as a C string of 79 blanks.
    char bytes[80];
    NameBuffer() {
        std::memset(bytes, ' ', 79);
        bytes[79] = '\0';
    }
};

// The text may have at most 79 characters; beyond that the unsigned subtraction would wrap to a
// huge count.
std::string blank_padded(const std::string& text) {
    return text + std::string(79 - text.size(), ' ');
}

// The " ENTER FILENAME " notice: inside rows 9 to 11, columns 25 to 52.
Window* open_name_notice() {
    // The inside starts one cell in from the border and counts from 0, so a field at row 1, column
    // 14 lands on screen row 10, column 39.
    return window_open(8, 24, 12, 53, " ENTER FILENAME ");
}

PickList file_list() {
    PickList list;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a list.
    EXPECT_TRUE(picklist_from_header(list, "1 65 19 1 Files"));
    list.keys = kArrowPickKeys;
    for (const char* name : {"PROG.BAS", "NOTES.TXT"})
        picklist_add(list, name, name);
    return list;
}

TEST(FormFileField, TypingOrPickingFillsTheNameBuffer) {
    const struct {
        std::vector<int> keys;
        int result;
        // Typed text leaves the blanks behind it, so the string stays 79 long. A picked value is
        // copied with its NUL, so the string ends right after the name.
        std::string name;  // the buffer as a C string
    } cases[] = {
        {{'a', 'b', 'c', '.', 't', 'x', 't', kKeyEnter}, kKeyEnter, blank_padded("abc.txt")},
        {{kKeyEnter}, kKeyEnter, "PROG.BAS"},
        {{kKeyDown, kKeyEnter}, kKeyEnter, "NOTES.TXT"},
        {{kKeyEsc}, kKeyEsc, blank_padded("")},
        {{'a', 'b', kKeyEsc}, kKeyEsc, blank_padded("ab")},
        {{' ', kKeyBackspace, kKeyEnter}, kKeyEnter, blank_padded("")},
        // Down leaves the field, and entering it again opens the list again.
        {{'x', kKeyDown, kKeyDown, kKeyEnter}, kKeyEnter, "NOTES.TXT"},
    };
    for (const auto& c : cases) {
        Headless h;
        const PickList list = file_list();
        NameBuffer buffer;
        Window* notice = open_name_notice();
        Form form;
        // Three widths meet here: the buffer holds 79 characters, the picture allows 40, and the
        // window has room to show 14.
        form_add_text(form, 1, 14, buffer.bytes, sizeof buffer.bytes, std::string(40, 'X'), &list);
        script(h, c.keys);
        EXPECT_EQ(form_run(form, notice), c.result) << c.name;
        EXPECT_EQ(std::string(buffer.bytes), c.name);
        // An empty queue shows that the form ended on the last key of the script and not earlier.
        EXPECT_EQ(h.keys_left(), 0u) << c.name;
    }
}

TEST(FormFileField, ListOpensAtOnceAndTypingClosesIt) {
    Headless h;
    const PickList list = file_list();
    NameBuffer buffer;
    Window* notice = open_name_notice();
    Form form;
    form_add_text(form, 1, 14, buffer.bytes, sizeof buffer.bytes, std::string(40, 'X'), &list);
    // A check is queued among the keys, so it sees the screen at that point of the run, while
    // form_run is still going. This one comes before any key and so sees the list already open.
    h.check([] {
        EXPECT_NE(screen_row_text(1).find("Files"), std::string::npos);
        EXPECT_EQ(Headless::text(2, 66, 8), "PROG.BAS");
    });
    h.type("ab");
    h.check([] {
        // The cells that held the first entry are blank again.
        EXPECT_EQ(Headless::text(2, 66, 8), std::string(8, ' '));  // list gone
        EXPECT_EQ(Headless::text(10, 39, 3), "ab ");
        EXPECT_EQ(screen_cursor().row, 10);
        // Two characters typed from column 39 leave the cursor at 41.
        EXPECT_EQ(screen_cursor().col, 41);
    });
    h.keys({kKeyEnter});
    EXPECT_EQ(form_run(form, notice), kKeyEnter);
}

TEST(FormTextField, AFieldWiderThanItsWindowScrollsSideways) {
    Headless h;
    NameBuffer buffer;
    Window* notice = open_name_notice();
    Form form;
    form_add_text(form, 1, 14, buffer.bytes, sizeof buffer.bytes, std::string(40, 'X'));
    // The window shows 14 cells of the field: screen columns 39 to 52.
    h.type("ABCDEFGHIJKLMNOPQRST");
    // After 20 letters the cursor stands at position 20 and must stay visible in the last of 14
    // cells, so the view starts at 20 - 13 = 7, the letter H. The border in column 53 must not be
    // overwritten.
    h.check([] {
        EXPECT_EQ(Headless::text(10, 39, 14), "HIJKLMNOPQRST ");
        EXPECT_EQ(screen_cursor().col, 52);
        EXPECT_EQ(Headless::ch(10, 53), kDoubleBorder.vertical);
    });
    h.keys({kKeyHome});
    h.check([] {
        EXPECT_EQ(Headless::text(10, 39, 14), "ABCDEFGHIJKLMN");
        EXPECT_EQ(screen_cursor().col, 39);
    });
    h.keys({kKeyEnter});
    EXPECT_EQ(form_run(form, notice), kKeyEnter);
    EXPECT_EQ(std::string(buffer.bytes), blank_padded("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(Headless::text(10, 39, 14), "ABCDEFGHIJKLMN");
}

TEST(FormTextField, EditingKeysWithinThePicture) {
    const struct {
        // X takes the letters, digits and dots typed here, 9 only digits, # also a blank, and the
        // dash is a fixed character that typing skips. With "##9" the keys blank, 1, x, blank, 2
        // give " 12": the last place refuses x and the blank.
        const char* picture;
        // The size counts the NUL and limits the field even when the picture is longer: six X in a
        // buffer of 4 take "wxy" and refuse the z.
        size_t size;
        const char* initial;
        // Only the first key decides whether the offered text is replaced. 'Z' on "abcdef" clears
        // the rest, while Left, Home or Backspace first keeps it, so a following 'x' overwrites
        // just the 'a'.
        std::vector<int> keys;
        // An edited field is filled with blanks to its full width, but one in which nothing was
        // changed keeps its bytes: "abcdef" stays six characters long without keys, and also when
        // the only typed character falls past the end and is refused.
        const char* text;  // the buffer afterwards as a C string
    } cases[] = {
        // Offered text: a printable first key replaces it, an editing key keeps it.
        {"XXXXXXXX", 9, "abcdef", {'Z'}, "Z       "},
        {"XXXXXXXXXX", 11, "alpha.txt", {'b', '.', 't', 'x', 't'}, "b.txt     "},
        {"XXXXXXXX", 9, "abcdef", {kKeyBackspace, 'x'}, "xbcdef  "},
        {"XXXXXXXX", 9, "abcdef", {kKeyF5, 'x'}, "x       "},
        {"XXXXXXXX", 9, "lazy", {'z', 'z', 'z'}, "zzz     "},
        {"999", 4, "123", {'a', '4'}, "4  "},
        {"XX-XX", 6, "ab-cd", {'z'}, "z -  "},
        {"XXXXXXXX", 9, "abcdef", {kKeyEnd, 'g'}, "abcdefg "},
        {"XXXXXXXX", 9, "abcdef", {kKeyRight, kKeyDel}, "acdef   "},
        {"XXXXXXXX", 9, "abcdef", {kKeyRight, kKeyRight, kKeyBackspace}, "acdef   "},
        {"XXXXXXXX", 9, "abcdef", {kKeyEnd, kKeyBackspace, kKeyBackspace}, "abcd    "},
        {"XXXXXXXX", 9, "abcdef", {kKeyLeft, 'x'}, "xbcdef  "},
        {"XXXXXXXX", 9, "abcdef", {kKeyRight, kKeyHome, 'x'}, "xbcdef  "},
        {"XXXXXXXX", 9, "abcdef", {kKeyHome, 'x'}, "xbcdef  "},
        {"XXXXXXXX", 9, "abcdef", {kKeyDel, kKeyDel, kKeyDel, kKeyEnd, 'Z'}, "defZ    "},
        {"XXXXXXXX", 9, "abcdef", {kKeyEnd, kKeyRight, kKeyRight, kKeyRight, 'y'}, "abcdef"},
        {"XXXXXXXX", 9, "abcdef", {}, "abcdef"},
        {"XXX", 4, "   ", {'a', 'b', 'c', 'd'}, "abc"},
        {"XXX", 4, "   ", {'a', 'b', 'c', kKeyBackspace, 'z'}, "abz"},
        {"999", 4, "   ", {'1', 'a', '2'}, "12 "},
        {"##9", 4, "   ", {' ', '1', 'x', ' ', '2'}, " 12"},
        {"XX-XX", 6, "     ", {'a', 'b', 'c', 'd'}, "ab-cd"},
        {"XX-XX", 6, "     ", {'a', 'b', 'c', kKeyLeft, kKeyLeft, 'z'}, "az-c "},
        {"XXXXXX", 4, "ab", {'w', 'x', 'y', 'z'}, "wxy"},
    };
    for (const auto& c : cases) {
        Headless h;
        std::vector<char> buffer(c.size, '\0');
        // The copy needs room for the NUL, so the initial text of a case must be shorter than its
        // size.
        std::strcpy(buffer.data(), c.initial);
        Window* window = window_open(2, 10, 10, 60, "Form");
        Form form;
        form_add_text(form, 1, 5, buffer.data(), buffer.size(), c.picture);
        script(h, c.keys);
        // With a single field, Enter on it is Enter on the last field and ends the form.
        h.keys({kKeyEnter});
        EXPECT_EQ(form_run(form, window), kKeyEnter) << c.text;
        EXPECT_EQ(std::string(buffer.data()), c.text) << c.picture << " from " << c.initial;
    }
}

TEST(FormTextField, NulInsideTheFieldShowsAsBlanksAndBytesBehindStay) {
    Headless h;
    char buffer[12] = "ab";
    // The buffer now holds "ab", NUL, "KEEP". The picture is six wide, so K, E and E lie within
    // the field but must neither show nor be lost.
    std::memcpy(buffer + 3, "KEEP", 4);  // behind the NUL, inside the picture
    Window* window = window_open(2, 10, 10, 60, "Form");
    // The bar stands at column 5 + 6 = 11, directly behind the field, and shows that the blanks
    // stop at the picture's width.
    window_print(window, 1, 11, "|");
    Form form;
    form_add_text(form, 1, 5, buffer, sizeof buffer, "XXXXXX");
    h.check([] { EXPECT_EQ(Headless::text(4, 16, 7), "ab    |"); });
    h.keys({kKeyEnter});
    EXPECT_EQ(form_run(form, window), kKeyEnter);
    // memcmp looks past the NUL, where a string comparison would stop and miss damage to the
    // hidden bytes.
    EXPECT_EQ(std::memcmp(buffer, "ab\0KEEP", 7), 0);  // nothing typed, nothing written
}

TEST(FormTextField, FieldsShowInFieldAttrAndTheEditedOneInActiveAttr) {
    Headless h;
    Window* window = window_open(2, 10, 10, 60, "Form", &kDoubleBorder, 1);
    char first[5] = "one ", second[5] = "two ";
    Form form;
    form_add_text(form, 1, 5, first, sizeof first, "XXXX");
    form_add_text(form, 2, 5, second, sizeof second, "XXXX");
    const uint8_t field = window_attr(window, kFieldAttr),
                  active = window_attr(window, kActiveAttr);
    // If the two attributes were equal, the checks below would pass whichever field was active.
    ASSERT_NE(field, active);
    h.keys({kKeyDown, kKeyRight});
    // Runs after Down and Right, so the second field is active and the cursor is one cell in, at
    // 16 + 1 = 17. The captured locals live until form_run has returned.
    h.check([&] {
        EXPECT_EQ(Headless::attr(4, 16), field);
        EXPECT_EQ(Headless::attr(5, 16), active);
        EXPECT_EQ(Headless::attr(5, 19), active);
        EXPECT_EQ(Headless::text(5, 16, 4), "two ");
        EXPECT_EQ(screen_cursor().row, 5);
        EXPECT_EQ(screen_cursor().col, 17);
        EXPECT_TRUE(screen_cursor().visible);
    });
    h.keys({kKeyEsc});
    EXPECT_EQ(form_run(form, window), kKeyEsc);
    // Once the form has ended, the field edited last goes back to the plain field attribute.
    EXPECT_EQ(Headless::attr(5, 16), field);
}

TEST(FormNavigation, KeysMoveBetweenFieldsAndEnterOnTheLastEnds) {
    const struct {
        // Movement wraps at both ends. In the first case Up from field 0 reaches field 2 and Up
        // again field 1; Enter then moves to field 2, where the second Enter ends the form. In the
        // third, Down on field 2 returns to field 0, so three more Enters are needed.
        std::vector<int> keys;
        int result;
        const char* texts[3];
    } cases[] = {
        {{'a', kKeyUp, 'c', kKeyUp, 'b', kKeyEnter, kKeyEnter},
         kKeyEnter,
         {"a   ", "b   ", "c   "}},
        {{'a', kKeyTab, 'b', kKeyShiftTab, kKeyDown, kKeyTab, 'c', kKeyEsc},
         kKeyEsc,
         {"a   ", "b   ", "c   "}},
        {{kKeyEnter, kKeyEnter, kKeyDown, 'z', kKeyEnter, kKeyEnter, kKeyEnter},
         kKeyEnter,
         {"z   ", "    ", "    "}},
    };
    for (const auto& c : cases) {
        Headless h;
        Window* window = window_open(2, 10, 10, 60, "Form");
        char texts[3][5] = {"    ", "    ", "    "};
        Form form;
        for (int i = 0; i < 3; ++i)
            form_add_text(form, 1 + i, 5, texts[i], 5, "XXXX");
        script(h, c.keys);
        EXPECT_EQ(form_run(form, window), c.result);
        for (int i = 0; i < 3; ++i)
            EXPECT_STREQ(texts[i], c.texts[i]) << "field " << i;
        EXPECT_EQ(h.keys_left(), 0u);
    }
}

TEST(FormNavigation, NoFieldsOrNoWindowEndAtOnce) {
    Headless h;
    Form empty;
    // No keys are queued, so the form has to return without waiting for one, and it reports Esc as
    // if cancelled.
    EXPECT_EQ(form_run(empty, window_open(2, 10, 10, 60, "Form")), kKeyEsc);
    double value = 1;
    Form form;
    form_add_number(form, 1, 1, &value, "99");
    EXPECT_EQ(form_run(form, nullptr), kKeyEsc);
}

PickList controller_list() {
    PickList list;
    EXPECT_TRUE(picklist_from_header(list, "2 2 8 Controller"));
    list.keys = kArrowPickKeys;
    // The shown text has 17 characters. The value has 19, with the digit last at index 18, so the
    // digit reaches the buffer without appearing in the list.
    picklist_add(list, "TX100/TX400      ", "TX100/TX400       0");
    picklist_add(list, "8120/8140 Series ", "8120/8140 Series  1");
    picklist_add(list, "8300 Series      ", "8300 Series       2");
    picklist_add(list, "8610/8710 Series ", "8610/8710 Series  3");
    return list;
}

TEST(FormChoiceField, PickCopiesTheWholeValueAndItsNulOnly) {
    const struct {
        // One Enter both takes the entry and ends the form, so three Downs choose the fourth
        // entry. With Esc the marked entry is dropped and the old value stays.
        int downs;  // queued before the form runs
        std::vector<int> keys;
        int result;
        const char* value;  // first 20 bytes of the buffer afterwards
    } cases[] = {
        {3, {kKeyEnter}, kKeyEnter, "8610/8710 Series  3"},
        {0, {kKeyEnter}, kKeyEnter, "TX100/TX400       0"},
        {1, {'x', kKeyLeft, kKeyEnter}, kKeyEnter, "8120/8140 Series  1"},  // typing is refused
        {2, {kKeyDown, kKeyEsc}, kKeyEsc, "TX100/TX400       0"},
    };
    for (const auto& c : cases) {
        Headless h;
        const PickList list = controller_list();
        char buffer[40];
        std::memset(buffer, ' ', 39);
        buffer[39] = '\0';
        // Copies 19 characters and the NUL, leaving blanks in bytes 20 to 38 as markers.
        std::memcpy(buffer, "TX100/TX400       0", 20);
        Window* window = window_open(1, 1, 22, 78, "Select hardware");
        window_print(window, 10, 1, std::string(buffer, 16));
        Form form;
        form_add_choice(form, 10, 1, buffer, sizeof buffer, std::string(17, 'X'), &list);
        for (int i = 0; i < c.downs; ++i)
            push_key(kKeyDown);
        script(h, c.keys);
        EXPECT_EQ(form_run(form, window), c.result) << c.value;
        EXPECT_EQ(std::memcmp(buffer, c.value, 20), 0) << c.value;
        // A pick writes the value and its NUL, 20 bytes here. The 19 blanks behind must survive,
        // so the rest of the buffer is neither cleared nor padded.
        EXPECT_EQ(std::string(buffer + 20, 19), std::string(19, ' ')) << c.value;
        EXPECT_EQ(buffer[39], '\0');
        // The field shows 17 characters of the buffer, nothing behind them.
        EXPECT_EQ(Headless::text(12, 3, 18), std::string(c.value, 17) + " ");
        EXPECT_EQ(h.keys_left(), 0u);
    }
}

TEST(FormChoiceField, ShowsOnlyAsManyCharactersAsItsTemplate) {
    Headless h;
    PickList list;
    ASSERT_TRUE(picklist_from_header(list, "2 18 8 Baud rate"));
    list.keys = kArrowPickKeys;
    for (const char* value : {"9600 7", "4800 6", "2400 5", "1200 4", " 600 3"})
        picklist_add(list, value, value);
    char baud[7] = "9600 7";
    Window* stats = window_open(7, 57, 15, 77, " Current Stats ");
    // The bar sits right behind the four-character field; were the whole value "9600 7" drawn, it
    // would be overwritten.
    window_print(stats, 2, 10, "9600|");
    Form form;
    form_add_choice(form, 2, 10, baud, sizeof baud, "XXXX", &list);
    // Four Downs lead from the first entry, which matches the buffer, to the fifth.
    for (int i = 0; i < 4; ++i)
        push_key(kKeyDown);
    h.keys({kKeyEnter});
    EXPECT_EQ(form_run(form, stats), kKeyEnter);
    EXPECT_STREQ(baud, " 600 3");
    EXPECT_EQ(Headless::text(10, 68, 5), " 600|");
}

// The " Graph Parameters " window: inside from row 6, column 21; its fields
// at window column 25 start at screen column 46, window row 1 is screen row 7.
Window* open_parameters() {
    return window_open(5, 20, 15, 58, " Graph Parameters ");
}

TEST(FormNumberField, TypingReplacesTheValueWithinThePicture) {
    const struct {
        const char* picture;
        // The start value is shown with the picture's decimals, and Backspace works on that text:
        // 3.5 shows as 3.50, loses the 0 and takes a 1 to become 3.51. Any other first key
        // replaces it.
        double start;
        // Characters the picture has no place for are skipped and the rest still count: "999.9"
        // has no sign, so '-' then '5' gives 5. An emptied field counts as 0.
        std::vector<int> keys;
        double value;
        // The shown text is rounded to the picture, the value is not: 1234.5678 shows as 1234.57.
        // A number too wide for its picture shows as stars and is kept, as 1e6 is in "999".
        const char* shown;  // the field afterwards
    } cases[] = {
        {"-999.99", 0, {'-', '1', '2', '.', '5'}, -12.5, " -12.50"},
        {"999", 7, {'1', '2', '3', '4'}, 123, "123"},
        {"######.##", 3.5, {kKeyBackspace, '1'}, 3.51, "     3.51"},
        {"999.9", 2, {'-', '5'}, 5, "  5.0"},
        {"###", 5, {'.', '7'}, 7, "  7"},
        {"99.99", 0, {'1', '.', '2', '3', '4'}, 1.23, " 1.23"},
        {"99.9", 5, {kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyBackspace}, 0, " 0.0"},
        {"####.##", 1234.5678, {}, 1234.5678, "1234.57"},
        {"####.##", 12, {kKeyLeft, kKeyHome}, 12, "  12.00"},
        {"-######.##", -1000, {}, -1000, "  -1000.00"},
        {"999", 1e6, {}, 1e6, "***"},
    };
    for (const auto& c : cases) {
        Headless h;
        double value = c.start;
        Window* window = open_parameters();
        Form form;
        form_add_number(form, 1, 25, &value, c.picture);
        script(h, c.keys);
        h.keys({kKeyEnter});
        EXPECT_EQ(form_run(form, window), kKeyEnter) << c.picture;
        // The comparison is exact, so a form that merely displayed a number and wrote the rounded
        // text back would fail.
        EXPECT_EQ(value, c.value) << c.picture << " from " << c.start;
        EXPECT_EQ(Headless::text(7, 46, int(std::strlen(c.shown))), c.shown) << c.picture;
    }
}

TEST(FormNumberField, ShowsTheValueRightAlignedWithTheCursorAtItsEnd) {
    Headless h;
    double value = 2.5;
    Window* window = open_parameters();
    Form form;
    form_add_number(form, 1, 25, &value, "######.##");
    h.check([] {
        EXPECT_EQ(Headless::text(7, 46, 9), "     2.50");
        // The nine cells run from column 46 to 54, so the cursor is on the last digit.
        EXPECT_EQ(screen_cursor().col, 54);
    });
    h.type("7");
    // While being typed the number stays right-aligned but gets no decimals yet.
    h.check([] { EXPECT_EQ(Headless::text(7, 46, 9), "        7"); });
    h.keys({kKeyEnter});
    EXPECT_EQ(form_run(form, window), kKeyEnter);
    EXPECT_EQ(value, 7);
}

TEST(FormNumberField, EscKeepsWhatWasTypedInEveryField) {
    Headless h;
    // Only the first two fields are visited; the others must come through unchanged.
    double values[5] = {10, 0, 1000, 500, 500};
    const char* pictures[5] = {"######.##", "-######.##", "-######.##", "######.##", "######.##"};
    Window* window = open_parameters();
    Form form;
    for (int i = 0; i < 5; ++i)
        form_add_number(form, 1 + i, 25, &values[i], pictures[i]);
    h.type("100");
    h.keys({kKeyDown});
    h.type("-50");
    h.keys({kKeyEsc});
    // Esc only changes the returned key. The values typed so far are already in the caller's
    // doubles, including that of the field being edited.
    EXPECT_EQ(form_run(form, window), kKeyEsc);
    EXPECT_EQ(values[0], 100);
    EXPECT_EQ(values[1], -50);
    EXPECT_EQ(values[2], 1000);
    // The second field is redrawn in its picture's form on Esc as well, with two decimals and the
    // sign next to the digits.
    EXPECT_EQ(Headless::text(8, 46, 10), "    -50.00");
}

}  // namespace
}  // namespace tolmar::kit

// The Terminal Emulator: its display rules as a table of cases, and the
// terminal itself against a test controller on a real serial line (keys
// sent, bytes shown, wrap and scroll, the axis prefix, Ctrl-C and Ctrl-E).
#include "utilities/terminal_emulator.h"

#include <gtest/gtest.h>

#include "kit/input.h"
#include "serial/port_settings.h"
#include "support/pty_harness.h"
#include "utilities/utility_test.h"

namespace tolmar::utilities {
namespace {

using namespace platform;
using testing::Headless;

// Rows 1 to 22 and columns 1 to 78. The cases use row 23 and columns 0 and 79 as cursor places
// just outside it.
constexpr TextArea kArea{1, 1, 22, 78};

struct EffectCase {
    const char* name;
    uint8_t byte;
    ScreenPoint cursor;
    // Matters for a backspace in the first column: with 77 typed columns it goes back to the end
    // of the row above, with 76 it stays.
    int typed_columns;
    ByteEffect effect;
};

class TerminalByteEffect : public ::testing::TestWithParam<EffectCase> {};

TEST_P(TerminalByteEffect, FollowsTheDisplayRules) {
    const EffectCase& c = GetParam();
    const ByteEffect got = terminal_byte_effect(c.byte, c.cursor, kArea, c.typed_columns);
    EXPECT_EQ(got.scroll, c.effect.scroll);
    EXPECT_EQ(got.writes, c.effect.writes);
    // The cell and the character mean something only when a byte is written; for a mere move they
    // are fillers and are not compared.
    if (c.effect.writes) {
        EXPECT_EQ(got.cell.row, c.effect.cell.row);
        EXPECT_EQ(got.cell.col, c.effect.cell.col);
        EXPECT_EQ(got.ch, c.effect.ch);
    }
    EXPECT_EQ(got.cursor.row, c.effect.cursor.row);
    EXPECT_EQ(got.cursor.col, c.effect.cursor.col);
}

ByteEffect writes(ScreenPoint cell, uint8_t ch, ScreenPoint cursor, bool scroll = false) {
    return ByteEffect{scroll, true, cell, ch, cursor};
}
// The cell and the blank are fillers, which the test skips because writes is false.
ByteEffect moves(ScreenPoint cursor, bool scroll = false) {
    return ByteEffect{scroll, false, {0, 0}, ' ', cursor};
}

// The cursor is first brought into the area, then the byte is applied. From {5, 79} an A lands at
// {6, 1} and leaves the cursor at {6, 2}; from {23, 1} the area scrolls and A lands on row 22. An
// LF on row 22 only moves the cursor to row 23, so the scroll waits for the next byte. Backspace
// from {5, 1} wraps to {4, 78}, but from {1, 1} there is no row above to go to.
INSTANTIATE_TEST_SUITE_P(
    Rules, TerminalByteEffect,
    ::testing::Values(
        EffectCase{"PrintableIsWrittenAndMovesOn", 'A', {5, 10}, 0, writes({5, 10}, 'A', {5, 11})},
        EffectCase{"PastTheRightEdgeWrapsFirst", 'A', {5, 79}, 0, writes({6, 1}, 'A', {6, 2})},
        EffectCase{"NothingReceivedStillWraps", 0, {5, 79}, 0, moves({6, 1})},
        EffectCase{"BelowTheAreaScrolls", 'A', {23, 1}, 0, writes({22, 1}, 'A', {22, 2}, true)},
        EffectCase{"LeftOfTheAreaStepsIn", 'A', {5, 0}, 0, writes({5, 1}, 'A', {5, 2})},
        EffectCase{"CrIsIgnored", '\r', {5, 10}, 0, moves({5, 10})},
        EffectCase{"LfGoesToTheNextRowStart", '\n', {5, 10}, 0, moves({6, 1})},
        EffectCase{"LfOnTheLastRowScrollsLater", '\n', {22, 10}, 0, moves({23, 1})},
        EffectCase{"HighBytesChangeNothing", 0xC4, {5, 10}, 0, moves({5, 10})},
        EffectCase{"EscChangesNothing", 0x1B, {5, 10}, 0, moves({5, 10})},
        EffectCase{"BackspaceErasesTheCharacterBefore", 8, {5, 10}, 3, writes({5, 9}, ' ', {5, 9})},
        EffectCase{"BackspaceAtTheLeftWithFewTypedDoesNothing", 8, {5, 1}, 76, moves({5, 1})},
        EffectCase{
            "BackspaceAtTheLeftWithManyTypedWraps", 8, {5, 1}, 77, writes({4, 78}, ' ', {4, 78})},
        EffectCase{"BackspaceNeverWrapsIntoTheBorder", 8, {1, 1}, 77, moves({1, 1})}),
    testing::CaseName());

class TerminalTest : public UtilityTest {
  protected:
    // Row text inside the terminal window.
    static std::string row(int r, int len = 78) { return Headless::text(r, 1, len); }
    // Key 5 is Ctrl-E, which ends the terminal. It is held back until ready() is true, because
    // bytes from the controller arrive in their own time and an early exit would miss them.
    void leave_when(std::function<bool()> ready) { h.key_when(std::move(ready), 5); }
};

TEST_F(TerminalTest, KeysGoOutAsBytesAndTheEchoShowsWithItsOwnRules) {
    start(hardware::kCode8300, [](const std::string& line) {
        return testing::ControllerPeer::Reply("\nOK" + line + "\r\n");
    });
    h.type("ab");
    h.keys({kKeyUp, '\r'});
    // Waits for the OK of the answer: "ab" alone would already match the echo, before the CR had
    // gone out.
    leave_when([] { return Headless::shows("OKab"); });
    EXPECT_EQ(run_terminal_emulator(), 256);
    // The up arrow goes out as the single byte 0x48, and Enter as CR.
    EXPECT_EQ(line(), "ab\x48\r");
    EXPECT_FALSE(Headless::shows("Press Cntrl E to Exit"));
    EXPECT_FALSE(Headless::shows("ORVANTEK Terminal Emulator"));
}

TEST_F(TerminalTest, ShowsTheWindowAndTheHintAndLeavesOnCtrlESendingNothing) {
    start(hardware::kCode8300);
    h.check([] {
        // The title has 28 characters and starts in column 26, which centres it in 80 columns.
        EXPECT_EQ(Headless::text(0, 26, 28), " ORVANTEK Terminal Emulator ");
        EXPECT_EQ(Headless::text(24, 2, 23), " Press Cntrl E to Exit ");
        EXPECT_EQ(kit::help_topic(), "TERMINAL");
    });
    h.keys({5});
    EXPECT_EQ(run_terminal_emulator(), 256);
    EXPECT_EQ(line(), "");
    // The hint's row is blank again after the exit.
    EXPECT_EQ(Headless::text(24, 2, 78), std::string(78, ' '));
}

TEST_F(TerminalTest, ALongTextWrapsAndScrollsByOneLinePerFullLine) {
    start(hardware::kCode8300);
    std::string text;
    // 24 rows of 78 are 1872 characters, lettered A to X. The area holds 22 rows, so two scrolls
    // leave C at the top and X at the bottom.
    for (int i = 0; i < 24 * 78; ++i)
        text += char('A' + i / 78 % 26);  // one letter per full row
    controller->send(text);
    std::string first, last;
    // The rows are copied inside the predicate, while the terminal is still on the screen. A
    // bottom row full of X can only be there once the last byte has been shown.
    leave_when([&] {
        if (row(22) != std::string(78, 'X')) return false;
        first = row(1);
        last = row(22);
        return true;
    });
    run_terminal_emulator();
    EXPECT_EQ(first, std::string(78, 'C'));  // rows A and B scrolled off
    EXPECT_EQ(last, std::string(78, 'X'));
}

TEST_F(TerminalTest, BytesThatCameDuringHelpShowWithoutAnotherKey) {
    start(hardware::kCode8300);
    bool helped = false;
    // The handler runs in place of the help, so the bytes are sent while the terminal is not
    // reading. They must show up although no key follows F1, and F1 itself must not go out.
    kit::set_help_handler([&] {
        helped = true;
        controller->send("HELLO");
    });
    h.keys({kKeyF1});
    leave_when([] { return Headless::shows("HELLO"); });
    EXPECT_EQ(run_terminal_emulator(), 256);
    EXPECT_TRUE(helped);
    EXPECT_EQ(line(), "");
}

TEST_F(TerminalTest, CrIsIgnoredAndLfStartsTheNextRow) {
    start(hardware::kCode8300);
    // After the CR the C still lands in column 3, next to B; the LF puts D at the start of row 2.
    // D is the last byte, so the wait is for it.
    controller->send("AB\rC\nD");
    std::string shown;
    leave_when([&] {
        shown = row(1, 4) + "|" + row(2, 2);
        return row(2, 1) == "D";
    });
    run_terminal_emulator();
    EXPECT_EQ(shown, "ABC |D ");
}

TEST_F(TerminalTest, VavuvoSendsTheAxisPrefixOnEntry) {
    // Axis 3 in the configuration goes out as "/2" and a CR. With axis 0 there is no prefix, but
    // the CR is sent all the same.
    const struct {
        int axis;
        const char* sent;
    } cases[] = {{3, "/2\r"}, {0, "\r"}};
    for (const auto& c : cases) {
        // Written before start(), so that the port is opened with this round's axis.
        folder.write("port.cfg", testing::ScratchFolder::port_config(0x3F8, 0, 0xE3, c.axis));
        start(hardware::kCodeTxVavuvo);
        h.keys({5});
        run_terminal_emulator();
        EXPECT_EQ(line(), c.sent);
        serial::comm_close();
        controller.reset();
    }
}

TEST_F(TerminalTest, CtrlCReachesTheControllerAsTheInterrupt) {
    start(hardware::kCode8300);
    h.keys({kKeyCtrlC, 5});
    run_terminal_emulator();
    // Ctrl-E follows at once, so the 0x03 may still be on its way when the terminal returns.
    EXPECT_TRUE(controller->wait_received(1, 1000));
    EXPECT_EQ(line(), "\x03");
}

}  // namespace
}  // namespace tolmar::utilities

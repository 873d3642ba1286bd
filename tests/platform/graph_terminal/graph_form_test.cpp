// Which form shows the graphics screen on which terminal.
#include <gtest/gtest.h>

#include "platform/graph_terminal/graph_display.h"

namespace tolmar::graph_terminal {
namespace {

// Runs a table of terminals and requested words through choose_graph_form for a 640 by 350 picture
// and checks the form chosen for each. Where no word is given, sixels need both the ability and
// cells big enough for the picture, and kitty wins when both are there. A form asked for by name
// is taken even with its ability flag unset, but sixels fall back to symbols when the cell size is
// zero.
TEST(GraphForm, PixelsWhereTheTerminalHasThemAndTheCellsHoldThePictureElseSymbols) {
    const struct {
        const char* name;
        TerminalAbilities terminal;
        const char* wanted;
        GraphForm form;
    } cases[] = {
        {"tmux or plain xterm", {false, false, 0, 0, 80, 25}, nullptr, GraphForm::Symbols},
        {"sixels, 10 x 20 cells", {true, false, 10, 20, 80, 25}, nullptr, GraphForm::Sixel},
        {"kitty before sixels", {true, true, 10, 20, 80, 25}, nullptr, GraphForm::Kitty},
        {"sixels, cell size not told", {true, false, 0, 0, 80, 25}, nullptr, GraphForm::Symbols},
        // 24 rows of 14 pixels beside the spare row: 336, short of 350.
        {"sixels, cells too small", {true, false, 8, 14, 80, 25}, nullptr, GraphForm::Symbols},
        {"sixels, 8 x 15 cells", {true, false, 8, 15, 80, 25}, nullptr, GraphForm::Sixel},
        {"symbols asked for", {true, true, 10, 20, 80, 25}, "symbols", GraphForm::Symbols},
        {"sixels asked for", {false, false, 10, 20, 80, 25}, "sixel", GraphForm::Sixel},
        {"sixels asked for, no size", {false, false, 0, 0, 80, 25}, "sixel", GraphForm::Symbols},
        {"kitty asked for", {false, false, 10, 20, 80, 25}, "kitty", GraphForm::Kitty},
        {"unknown word", {true, false, 10, 20, 80, 25}, "fancy", GraphForm::Symbols},
        {"auto", {true, false, 10, 20, 80, 25}, "auto", GraphForm::Sixel},
    };
    // The loop goes on after a failed EXPECT, so the streamed name tells which rows broke.
    for (const auto& c : cases)
        EXPECT_EQ(choose_graph_form(c.terminal, 640, 350, c.wanted), c.form) << c.name;
}

}  // namespace
}  // namespace tolmar::graph_terminal

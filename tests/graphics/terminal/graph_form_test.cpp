// Which form shows the graphics screen on which terminal.
#include <gtest/gtest.h>

#include "graphics/terminal/graph_display.h"

namespace tolmar::graph_terminal {
namespace {

TEST(GraphForm, PixelsWhereTheTerminalHasThemAndThePictureFitsAsSentElseSymbols) {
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
        // 25 rows of 14 pixels hold 350, but the sixels sent are 354 high.
        {"sixels, 26 rows of 14", {true, false, 8, 14, 80, 26}, nullptr, GraphForm::Symbols},
        {"sixels, 27 rows of 14", {true, false, 8, 14, 80, 27}, nullptr, GraphForm::Sixel},
        // Kitty keeps its cursor where it was: no spare row.
        {"kitty, 25 rows of 14", {false, true, 8, 14, 80, 25}, nullptr, GraphForm::Kitty},
        {"kitty, cells too narrow", {false, true, 7, 20, 80, 25}, nullptr, GraphForm::Symbols},
        {"symbols asked for", {true, true, 10, 20, 80, 25}, "symbols", GraphForm::Symbols},
        {"sextants asked for", {false, false, 0, 0, 80, 25}, "sextants", GraphForm::Sextants},
        {"a terminal that draws sextants",
         {false, false, 0, 0, 80, 25, true},
         nullptr,
         GraphForm::Sextants},
        {"quadrants asked for where sextants draw",
         {false, false, 0, 0, 80, 25, true},
         "symbols",
         GraphForm::Symbols},
        // Asked for by name, a pixel form is taken even where it does not
        // fit: the display then says so.
        {"sixels asked for", {false, false, 10, 20, 80, 25}, "sixel", GraphForm::Sixel},
        {"sixels asked for, cells too small",
         {false, false, 8, 14, 80, 25},
         "sixel",
         GraphForm::Sixel},
        {"sixels asked for, no size", {false, false, 0, 0, 80, 25}, "sixel", GraphForm::Symbols},
        {"kitty asked for", {false, false, 10, 20, 80, 25}, "kitty", GraphForm::Kitty},
        {"unknown word", {true, false, 10, 20, 80, 25}, "fancy", GraphForm::Symbols},
        {"auto", {true, false, 10, 20, 80, 25}, "auto", GraphForm::Sixel},
    };
    for (const auto& c : cases)
        EXPECT_EQ(choose_graph_form(c.terminal, 640, 350, c.wanted), c.form) << c.name;
}

TEST(GraphForm, SixelsAreSentInWholeBandsOfSix) {
    EXPECT_EQ(sent_height(GraphForm::Sixel, 350), 354);
    EXPECT_EQ(sent_height(GraphForm::Sixel, 348), 348);
    EXPECT_EQ(sent_height(GraphForm::Kitty, 350), 350);
}

}  // namespace
}  // namespace tolmar::graph_terminal

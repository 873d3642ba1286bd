// The key legend printed into a utility's full-screen window.
#include "shell/key_legend.h"

#include <gtest/gtest.h>

#include "kit/window.h"
#include "support/headless.h"

namespace tolmar::shell {
namespace {

using testing::Headless;

TEST(KeyDefinitionsBox, PrintsSixLinesAtTheirWindowPositions) {
    Headless h;
    kit::Window* w = kit::window_open(0, 0, 23, 79, "Utility");
    key_definitions_box();
    // Window row r, column c is screen row r + 1, column c + 1.
    const struct {
        int row, col;
        const char* text;
    } lines[] = {{15, 2, "Key Definitions:"},
                 {16, 11, " \x18   ARROW Move Cursor UP. "},
                 {17, 11, " \x19   ARROW Move Cursor DOWN. "},
                 {18, 11, "\x11\xD9 <Enter> Selects highlighted item."},
                 {19, 11, "F1         Help"},
                 {20, 11, "<ESCAPE>   Return to Main Menu."}};
    for (const auto& line : lines) {
        const std::string text = line.text;
        EXPECT_EQ(Headless::text(line.row, line.col, int(text.size())), text);
        EXPECT_EQ(Headless::attr(line.row, line.col), kit::window_attr(w, kit::kTextAttr));
    }
}

}  // namespace
}  // namespace tolmar::shell

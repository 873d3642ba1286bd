// Reads text back off the graphics screen: each text cell is matched
// against the font's printable ASCII glyphs in the brightest colour on the
// background, so tests check what the user reads, not the calls that drew it.
#pragma once

#include <string>

#include "graphics/framebuffer.h"

namespace tolmar::testing {

// A cell that matches no glyph exactly (a line crosses it) reads as this.
constexpr char kUnreadable = '\x7f';

// The characters of count cells from the 1-based text row and column.
std::string framebuffer_text(const graphics::Framebuffer& screen, int row, int col, int count);

// The font of the graph for the screen height, from the system's console fonts.
const graphics::ConsoleFont& graph_font(int screen_height);

}  // namespace tolmar::testing

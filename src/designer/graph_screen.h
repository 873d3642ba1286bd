// The graphics screen of one designer run: the first mode of the list that
// can be set, its console font and framebuffer, and the terminal display
// that shows it. Destroying it returns to the text screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/console_font.h"
#include "graphics/framebuffer.h"
#include "graphics/terminal/graph_display.h"

namespace tolmar::designer {

struct GraphMode {
    int width;
    int height;
};

// The PC's modes in the order tried: 640 x 350 (16 colours, then
// monochrome), 640 x 200, 320 x 200, 720 x 348 (Hercules). Modes of the
// same size are shown the same way, so each size is tried once.
inline constexpr GraphMode kGraphModes[] = {{640, 350}, {640, 200}, {320, 200}, {720, 348}};

struct GraphScreen {
    graphics::ConsoleFont font;
    std::unique_ptr<graphics::Framebuffer> screen;
    std::unique_ptr<graph_terminal::GraphDisplay> display;
};

// The first mode whose font is found in the folders (or the system's) and
// that the terminal can show. Nothing, with the text screen untouched, when
// none can be shown.
std::unique_ptr<GraphScreen> choose_graph_mode(const std::vector<std::string>& font_folders);

}  // namespace tolmar::designer

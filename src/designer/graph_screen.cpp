/*
 * Walks the mode list in order, loading the font before opening the display. A missing font moves
 * on to the next mode; a display that does not open ends the search.
 */
#include "designer/graph_screen.h"

namespace tolmar::designer {

std::unique_ptr<GraphScreen> choose_graph_mode(const std::vector<std::string>& font_folders) {
    for (const GraphMode& mode : kGraphModes) {
        std::optional<graphics::ConsoleFont> font =
            graphics::load_graph_font(mode.height, font_folders);
        if (!font) continue;
        auto display = graph_terminal::GraphDisplay::open(mode.width, mode.height);
        if (!display) return nullptr;  // the terminal shows no mode at all
        // The font moves in first, because the framebuffer is built from graph->font.
        auto graph = std::make_unique<GraphScreen>(GraphScreen{std::move(*font), nullptr, nullptr});
        graph->screen =
            std::make_unique<graphics::Framebuffer>(mode.width, mode.height, graph->font);
        graph->display = std::move(display);
        return graph;
    }
    return nullptr;
}

}  // namespace tolmar::designer

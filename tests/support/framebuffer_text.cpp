/*
 * Recovers text from pixels by comparing each cell with every printable glyph, and supplies the
 * fonts for it. A cell counts as a character only if all its pixels agree, so one stray pixel
 * makes it unreadable.
 */
#include "support/framebuffer_text.h"

#include <map>
#include <stdexcept>

namespace tolmar::testing {
namespace {

bool cell_shows(const graphics::Framebuffer& screen, int left, int top, char ch) {
    const graphics::ConsoleFont& font = screen.font();
    for (int y = 0; y < font.height(); ++y)
        for (int x = 0; x < font.width(); ++x) {
            const uint8_t wanted =
                font.glyph_pixel(char32_t(ch), x, y) ? graphics::kBrightWhite : screen.background();
            if (screen.pixel(left + x, top + y) != wanted) return false;
        }
    return true;
}

}  // namespace

std::string framebuffer_text(const graphics::Framebuffer& screen, int row, int col, int count) {
    std::string text;
    // Rows and columns count from 1, so row 2 with a font 16 pixels high starts at pixel 16.
    const int top = (row - 1) * screen.font().height();
    for (int i = 0; i < count; ++i) {
        const int left = (col - 1 + i) * screen.font().width();
        char found = kUnreadable;
        for (char ch = ' '; ch <= '~' && found == kUnreadable; ++ch)
            if (cell_shows(screen, left, top, ch)) found = ch;
        text += found;
    }
    return text;
}

const graphics::ConsoleFont& graph_font(int screen_height) {
    static std::map<int, graphics::ConsoleFont> fonts;
    auto known = fonts.find(screen_height);
    if (known != fonts.end()) return known->second;
    std::optional<graphics::ConsoleFont> font = graphics::load_graph_font(screen_height, {});
    if (!font) throw std::runtime_error("no console font: install console-setup-linux");
    // The map keeps its entries in place as it grows, so references handed out earlier stay valid.
    // A failed load stores nothing.
    return fonts.emplace(screen_height, std::move(*font)).first->second;
}

}  // namespace tolmar::testing

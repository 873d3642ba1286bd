// The graphics screen shown in the user's terminal, in place of the text
// screen: pixel for pixel as sixel or kitty graphics where the terminal
// can show them, otherwise as symbol art (quadrant block elements, or
// sextants where they are known to render, with the graph's text as real
// characters) in the 80 x 25 cells, so the picture lines up with the text
// grid and works in tmux and over ssh. After the first picture only the
// changed parts are sent. The cell size is measured again on every resize.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/framebuffer.h"
#include "graphics/text_cells.h"

namespace tolmar::graph_terminal {

// Symbols: quadrants (2 x 2 parts a cell), which the fonts of stock
// terminals have; Sextants: 2 x 3 parts, which many fonts lack.
enum class GraphForm { Symbols, Sextants, Sixel, Kitty };

// What the terminal says of itself: chafa's terminal database (from the
// environment), the answer to the primary device attributes request and
// the window and cell size.
struct TerminalAbilities {
    bool sixel = false;
    bool kitty = false;
    int cell_width = 0;  // pixels of one cell; 0 when the terminal does not say
    int cell_height = 0;
    int cols = 0;
    int rows = 0;
    bool sextants = false;  // the terminal draws sextant characters itself, without a font
};

// The rows of pixels a form sends for a picture height rows high: sixel
// images come in whole bands of six rows.
int sent_height(GraphForm form, int height);

// Whether the terminal's cells hold the width x height picture in a pixel
// form, as it is sent; a sixel picture with a row to spare, since the
// terminal puts its cursor on the row below the image. Symbol forms need
// only the text screen's 80 x 25.
bool picture_fits(GraphForm form, const TerminalAbilities& abilities, int width, int height);

// Which form shows a width x height screen on a terminal with those
// abilities: kitty, then sixel, where the picture fits; symbols otherwise
// (sextants where the terminal draws them). The environment's
// TOLMAR_GRAPHICS ("symbols", "sextants", "sixel", "kitty") is taken
// instead when it is set; a pixel form needs the cell size.
GraphForm choose_graph_form(const TerminalAbilities& abilities, int width, int height,
                            const char* wanted);

class GraphDisplay {
  public:
    // Takes the terminal over for the picture. Nothing when no terminal is
    // open or TOLMAR_GRAPHICS is "none": no graph can be shown then.
    static std::unique_ptr<GraphDisplay> open(int width, int height);
    // Gives the terminal back to the text screen (terminal_end_picture).
    ~GraphDisplay();
    GraphDisplay(const GraphDisplay&) = delete;
    GraphDisplay& operator=(const GraphDisplay&) = delete;

    GraphForm form() const { return form_; }
    // Whether the picture is on the terminal: false while a message stands
    // in its place, the terminal being too small for it.
    bool showing() const { return showing_; }

    // Sends what changed on the screen since the last call: everything the
    // first time and after the terminal was cleared (a resize, after which
    // the cell size and the form are found again). Nothing while the
    // terminal shows its size message; in a pixel form asked for by name
    // that the window cannot hold, a message saying so. The screen must
    // keep the size it was opened with; the text is what was written on
    // its text grid, which the symbol forms show as characters.
    void present(const graphics::Framebuffer& screen, const graphics::TextCells& text);

  private:
    struct Tiles;
    GraphDisplay(const TerminalAbilities& abilities, std::optional<std::string> wanted, int width,
                 int height);
    TerminalAbilities abilities_;
    std::optional<std::string> wanted_;  // TOLMAR_GRAPHICS, when set
    GraphForm form_;
    int width_;
    int height_;
    bool ask_cell_size_;  // the terminal may answer a cell size request
    bool showing_ = false;
    bool message_shown_ = false;
    bool kitty_image_ = false;     // the terminal holds the kitty image
    std::vector<uint8_t> shown_;   // the pixels the terminal shows, empty before the first
    std::vector<char32_t> cells_;  // the symbol form's cells as shown, empty before the first

    Tiles tiles() const;
    void measure_again();
    void show_fit_message();
    void present_symbols(const graphics::Framebuffer& screen, const graphics::TextCells& text,
                         const Tiles& tiles, const std::vector<bool>& changed);
    // Takes the changed tiles by value: the runs sent are struck off as it goes.
    void present_pixels(const graphics::Framebuffer& screen, const Tiles& tiles,
                        std::vector<bool> changed);
};

}  // namespace tolmar::graph_terminal

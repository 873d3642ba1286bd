// The graphics screen shown in the user's terminal, in place of the text
// screen: pixel for pixel as sixel or kitty graphics where the terminal
// can show them, otherwise as symbol art (sextants and block elements,
// with the graph's text as real characters) in the 80 x 25 cells, so the
// picture lines up with the text grid and works in tmux and over ssh.
// After the first picture only the changed parts are sent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/framebuffer.h"

namespace tolmar::graph_terminal {

enum class GraphForm { Symbols, Sixel, Kitty };

// What the terminal says of itself: chafa's terminal database (from the
// environment) and the answer to the primary device attributes request.
struct TerminalAbilities {
    bool sixel = false;
    bool kitty = false;
    int cell_width = 0;  // pixels of one cell; 0 when the terminal does not say
    int cell_height = 0;
    int cols = 0;
    int rows = 0;
};

// Which form shows a width x height screen on a terminal with those
// abilities: kitty, then sixel, where the cells hold the whole picture
// with a row to spare; symbols otherwise. The environment's TOLMAR_GRAPHICS
// ("symbols", "sixel", "kitty") is taken instead when it is set.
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
    // Sends what changed on the screen since the last call: everything the
    // first time. The screen must keep the size it was opened with.
    void present(const graphics::Framebuffer& screen);

  private:
    struct Chafa;
    GraphDisplay(GraphForm form, const TerminalAbilities& abilities, int width, int height);
    GraphForm form_;
    TerminalAbilities abilities_;
    int width_;
    int height_;
    std::vector<uint8_t> shown_;  // the pixels the terminal shows, empty before the first
    std::unique_ptr<Chafa> chafa_;
    void present_symbols(const graphics::Framebuffer& screen, const std::vector<bool>& changed,
                         int tile_w, int tile_h, int tiles_x, int tiles_y);
    // Takes the changed tiles by value: the runs sent are struck off as it goes.
    void present_pixels(const graphics::Framebuffer& screen, std::vector<bool> changed, int tiles_x,
                        int tiles_y);
};

}  // namespace tolmar::graph_terminal

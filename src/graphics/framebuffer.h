// The graphics screen as the program sees it: W x H pixels of 16 indexed
// colours, with the drawing operations the profile graph uses (lines with a
// 16-bit style pattern, rectangle outlines, text at a 1-based text row and
// column in a console font, saving and restoring a rectangle). A model only:
// a PNG writer or a terminal display shows it. Needs no terminal.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "graphics/console_font.h"

namespace tolmar::graphics {

// Colour numbers of the 16-colour PC palette.
constexpr uint8_t kBlack = 0;
constexpr uint8_t kBlue = 1;
constexpr uint8_t kBrightWhite = 15;
constexpr int kPaletteSize = 16;

struct Rgb {
    uint8_t r, g, b;
};
// The 16 colours as the EGA shows them.
Rgb palette_colour(uint8_t colour);

constexpr uint16_t kSolidLine = 0xFFFF;

// A rectangle of pixels with inclusive corners.
struct PixelRect {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left || bottom < top; }
};

// A copy of a screen rectangle, for putting back later.
struct SavedRect {
    PixelRect area;
    std::vector<uint8_t> pixels;  // row by row; pixels off the screen read as the background
};

class Framebuffer {
  public:
    // A screen of width x height pixels cleared to black, whose text grid is
    // width / font width columns by height / font height rows. The font
    // must outlive the framebuffer.
    Framebuffer(int width, int height, const ConsoleFont& font);

    int width() const { return width_; }
    int height() const { return height_; }
    int text_rows() const { return text_rows_; }
    int text_cols() const { return text_cols_; }
    const ConsoleFont& font() const { return *font_; }

    // Pixels off the screen read as the background colour and are never written.
    uint8_t pixel(int x, int y) const;
    void set_pixel(int x, int y, uint8_t colour);
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Fills the whole screen with the colour, which becomes the background
    // that text cells are painted in.
    void set_background(uint8_t colour);
    uint8_t background() const { return background_; }

    // The pattern lines are drawn with: bit 15 for the first pixel, then
    // bit 14 and so on, starting again after 16 pixels. kSolidLine draws every pixel.
    void set_line_style(uint16_t pattern) { line_style_ = pattern; }
    // A straight line between two pixels, both ends included, in colour.
    void line(int x1, int y1, int x2, int y2, uint8_t colour);
    void rectangle(int left, int top, int right, int bottom, uint8_t colour);

    // Text in the console font at a 1-based text row and column: each
    // character paints its whole cell, the glyph in colour on the
    // background. Characters beyond the screen's edge are not drawn.
    void text(int row, int col, std::string_view text, uint8_t colour);

    // A copy of the rectangle; putting it back restores exactly those pixels.
    SavedRect save(const PixelRect& area) const;
    void restore(const SavedRect& saved);

  private:
    int width_;
    int height_;
    int text_rows_;
    int text_cols_;
    const ConsoleFont* font_;
    std::vector<uint8_t> pixels_;
    uint8_t background_ = kBlack;
    uint16_t line_style_ = kSolidLine;
};

}  // namespace tolmar::graphics

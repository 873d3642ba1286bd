// The indexed-colour framebuffer and its drawing operations.
#include "platform/graphics/framebuffer.h"

#include <algorithm>
#include <cstdlib>

namespace tolmar::graphics {

// Keeps a picture as one palette index per pixel, row by row, and draws lines, rectangles and text
// into it. Drawing goes through set_pixel, which drops whatever falls outside, while reads outside
// give the background colour. Colours become RGB only here, where an index past the palette wraps
// round.
Rgb palette_colour(uint8_t colour) {
    static constexpr Rgb kEga[kPaletteSize] = {
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
    return kEga[colour % kPaletteSize];
}

// Negative sizes become 0. The font is kept by address, so it must outlive the framebuffer.
Framebuffer::Framebuffer(int width, int height, const ConsoleFont& font)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      text_rows_(font.height() > 0 ? height_ / font.height() : 0),
      text_cols_(font.width() > 0 ? width_ / font.width() : 0),
      font_(&font),
      pixels_(size_t(width_) * size_t(height_), kBlack) {}

uint8_t Framebuffer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return background_;
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void Framebuffer::set_pixel(int x, int y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[size_t(y) * size_t(width_) + size_t(x)] = colour;
}

// Overwrites the whole picture, so it has to come before any drawing that should stay.
void Framebuffer::set_background(uint8_t colour) {
    background_ = colour;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            set_pixel(x, y, colour);
}

// Bresenham's line, stepping along the longer axis; the style pattern
// advances one bit per pixel drawn or skipped.
void Framebuffer::line(int x1, int y1, int x2, int y2, uint8_t colour) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    // The error term decides which axes move. From (0,0) to (4,2), dx is 4, dy is -2 and error
    // starts at 2, giving (0,0), (1,1), (2,1), (3,2), (4,2).
    int error = dx + dy;
    int step = 0;
    for (;;) {
        if (line_style_ & (0x8000 >> (step % 16))) set_pixel(x1, y1, colour);
        ++step;
        // Tested after drawing, so both ends are included and a line of zero length still draws
        // one pixel.
        if (x1 == x2 && y1 == y2) break;
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x1 += sx;
        }
        if (doubled <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

// Both corners are inclusive. Each side is a line of its own, so the style pattern starts afresh
// at each corner.
void Framebuffer::rectangle(int left, int top, int right, int bottom, uint8_t colour) {
    line(left, top, right, top, colour);
    line(right, top, right, bottom, colour);
    line(right, bottom, left, bottom, colour);
    line(left, bottom, left, top, colour);
}

void Framebuffer::text(int row, int col, std::string_view text, uint8_t colour) {
    const int w = font_->width();
    const int h = font_->height();
    // Rows and columns count from 1: with a 14-pixel font, row 2 starts at y = 14.
    const int top = (row - 1) * h;
    for (size_t i = 0; i < text.size(); ++i) {
        const int left = (col - 1 + int(i)) * w;
        // Characters left of the edge are skipped since later ones may be visible; past the right
        // edge none can be, so the loop ends.
        if (left < 0) continue;
        if (left + w > width_ || top < 0 || top + h > height_) break;
        // Going through unsigned char keeps bytes above 0x7F from turning into huge code points.
        const char32_t ch = static_cast<unsigned char>(text[i]);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                set_pixel(left + x, top + y, font_->glyph_pixel(ch, x, y) ? colour : background_);
    }
}

SavedRect Framebuffer::save(const PixelRect& area) const {
    SavedRect saved{area, {}};
    if (area.empty()) return saved;
    saved.pixels.reserve(size_t(area.right - area.left + 1) * size_t(area.bottom - area.top + 1));
    // Pixels beyond the screen are stored as background, so the count matches the area and restore
    // can walk it in the same order.
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
            saved.pixels.push_back(pixel(x, y));
    return saved;
}

void Framebuffer::restore(const SavedRect& saved) {
    size_t i = 0;
    if (saved.area.empty()) return;
    for (int y = saved.area.top; y <= saved.area.bottom; ++y)
        for (int x = saved.area.left; x <= saved.area.right; ++x)
            if (i < saved.pixels.size()) set_pixel(x, y, saved.pixels[i++]);
}

}  // namespace tolmar::graphics

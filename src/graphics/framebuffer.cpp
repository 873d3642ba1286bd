// The indexed-colour framebuffer and its drawing operations.
#include "graphics/framebuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace tolmar::graphics {

Rgb palette_colour(uint8_t colour) {
    static constexpr Rgb kEga[kPaletteSize] = {
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
    return kEga[colour % kPaletteSize];
}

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

void Framebuffer::set_background(uint8_t colour) {
    background_ = colour;
    std::fill(pixels_.begin(), pixels_.end(), colour);
}

// Bresenham's line, stepping along the longer axis; the style pattern
// advances one bit per pixel drawn or skipped. Step i of n along the longer
// axis lies (2 i m + n) / (2 n) steps along the shorter one (m its length),
// so only the steps inside the screen are walked: a line of any length
// costs at most the screen's width or height.
void Framebuffer::line(int x1, int y1, int x2, int y2, uint8_t colour) {
    const int64_t dx = int64_t(x2) - x1;
    const int64_t dy = int64_t(y2) - y1;
    const bool x_major = std::abs(dx) >= std::abs(dy);
    const int64_t n = x_major ? std::abs(dx) : std::abs(dy);
    const int64_t m = x_major ? std::abs(dy) : std::abs(dx);
    const int64_t major_start = x_major ? x1 : y1;
    const int64_t minor_start = x_major ? y1 : x1;
    const int major_sign = (x_major ? dx : dy) < 0 ? -1 : 1;
    const int minor_sign = (x_major ? dy : dx) < 0 ? -1 : 1;
    const int64_t major_size = x_major ? width_ : height_;
    const int64_t minor_size = x_major ? height_ : width_;

    // The steps whose coordinate along an axis lies in [0, size): offset
    // start + sign * k for k in [low, high].
    auto steps_inside = [](int64_t start, int sign, int64_t size, int64_t& low, int64_t& high) {
        low = sign > 0 ? -start : start - (size - 1);
        high = sign > 0 ? size - 1 - start : start;
    };
    int64_t first = 0;
    int64_t last = n;
    int64_t major_low, major_high;
    steps_inside(major_start, major_sign, major_size, major_low, major_high);
    first = std::max(first, major_low);
    last = std::min(last, major_high);
    // The shorter axis's offset grows with the step, so its window of
    // offsets is a window of steps: the first step reaching an offset q is
    // ceil((2 q n - n) / (2 m)).
    int64_t minor_low, minor_high;
    steps_inside(minor_start, minor_sign, minor_size, minor_low, minor_high);
    auto offset = [&](int64_t i) {
        return n == 0 ? 0 : int64_t((__int128(2) * i * m + n) / (2 * n));
    };
    if (m > 0) {
        auto first_reaching = [&](int64_t q) -> int64_t {
            const __int128 numerator = __int128(2) * q * n - n;
            if (numerator <= 0) return 0;
            return int64_t((numerator + 2 * m - 1) / (2 * m));
        };
        first = std::max(first, first_reaching(minor_low));
        if (minor_high < offset(n)) last = std::min(last, first_reaching(minor_high + 1) - 1);
    } else if (minor_low > 0 || minor_high < 0) {
        return;
    }
    for (int64_t i = first; i <= last; ++i) {
        if (!(line_style_ & (0x8000 >> (i % 16)))) continue;
        const int64_t major = major_start + major_sign * i;
        const int64_t minor = minor_start + minor_sign * offset(i);
        if (x_major)
            set_pixel(int(major), int(minor), colour);
        else
            set_pixel(int(minor), int(major), colour);
    }
}

void Framebuffer::rectangle(int left, int top, int right, int bottom, uint8_t colour) {
    line(left, top, right, top, colour);
    line(right, top, right, bottom, colour);
    line(right, bottom, left, bottom, colour);
    line(left, bottom, left, top, colour);
}

void Framebuffer::text(int row, int col, std::string_view text, uint8_t colour) {
    const int w = font_->width();
    const int h = font_->height();
    const int top = (row - 1) * h;
    for (size_t i = 0; i < text.size(); ++i) {
        const int left = (col - 1 + int(i)) * w;
        if (left < 0) continue;
        if (left + w > width_ || top < 0 || top + h > height_) break;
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

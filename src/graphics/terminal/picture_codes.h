// The bytes a terminal is sent for a picture: sixel images, kitty graphics
// commands (zlib-compressed RGB, in place of an image or as an edit of the
// image shown) and the block characters of the symbol form. Pure: pixels
// in, bytes out; where they are placed is the display's affair.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/framebuffer.h"

namespace tolmar::graph_terminal {

// A rectangle of a screen's pixels as colour numbers of the 16-colour
// palette, row by row.
struct PixelBlock {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> colours;
};

// The width x height pixels of the screen from (left, top); those beyond
// its edge are its background colour.
PixelBlock pixel_block(const graphics::Framebuffer& screen, int left, int top, int width,
                       int height);

// The block as one sixel image drawn one to one from the cursor's cell:
// its raster attributes give its size, only the colours it uses are
// defined, and every pixel is drawn (none is left to the terminal's
// background). The height should be a multiple of six: the last band of
// six rows then ends exactly at the block's last row.
std::string sixel_image(const PixelBlock& block);

// Kitty graphics commands, each asking the terminal for no reply (a reply
// would arrive among the keys). The block as image `id`, shown from the
// cursor's cell without moving the cursor; an image of that id already
// there is replaced, so the terminal keeps one.
std::string kitty_transmit(uint32_t id, const PixelBlock& block);
// The block written over the shown image `id` at pixel (x, y), in place.
std::string kitty_edit(uint32_t id, int x, int y, const PixelBlock& block);
// Image `id` taken off the screen, its data freed.
std::string kitty_delete(uint32_t id);

// The block element of a cell split in 2 x 2 parts; bit 0 is the top left
// part, bit 1 the top right, bit 2 the bottom left, bit 3 the bottom right.
char32_t quadrant_character(unsigned parts);
// The same for 2 x 3 parts (sextants), the bits row by row from the top
// left: bits 0 and 1 the top row, 2 and 3 the middle, 4 and 5 the bottom.
char32_t sextant_character(unsigned parts);

}  // namespace tolmar::graph_terminal

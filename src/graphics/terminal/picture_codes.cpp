// Sixel images, kitty graphics commands and block characters.
#include "graphics/terminal/picture_codes.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace tolmar::graph_terminal {
namespace {

constexpr int kSixelBand = 6;
constexpr char kSixelOffset = '?';  // a sixel's six bits are sent as '?' + bits
constexpr int kSixelMinRepeat = 4;  // shorter runs cost no more written out
constexpr size_t kKittyChunk = 4096;

void append_number(std::string& out, int value) {
    out += std::to_string(value);
}

// Writes `count` sixels of one value, as a repeat where that is shorter.
void append_sixels(std::string& out, char sixel, int count) {
    if (count >= kSixelMinRepeat) {
        out += '!';
        append_number(out, count);
        out += sixel;
    } else {
        out.append(size_t(count), sixel);
    }
}

// A colour channel in the percent sixel colour definitions take.
int percent(uint8_t channel) {
    return (channel * 100 + 127) / 255;
}

std::string base64(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t group = uint32_t(bytes[i]) << 16 |
                               (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                               (i + 2 < bytes.size() ? uint32_t(bytes[i + 2]) : 0);
        out += kDigits[group >> 18 & 63];
        out += kDigits[group >> 12 & 63];
        out += i + 1 < bytes.size() ? kDigits[group >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
    }
    return out;
}

// The block as RGB bytes, deflated.
std::vector<uint8_t> compressed_rgb(const PixelBlock& block) {
    std::vector<uint8_t> rgb;
    rgb.reserve(block.colours.size() * 3);
    for (uint8_t colour : block.colours) {
        const graphics::Rgb c = graphics::palette_colour(colour);
        rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
    uLongf size = compressBound(uLong(rgb.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, rgb.data(), uLong(rgb.size()), Z_DEFAULT_COMPRESSION) !=
        Z_OK)
        return {};
    packed.resize(size);
    return packed;
}

// One graphics command with its payload, in chunks the protocol allows:
// the keys go with the first, the others carry only whether more follow.
std::string kitty_command(const std::string& keys, const PixelBlock& block) {
    const std::string payload = base64(compressed_rgb(block));
    std::string out;
    for (size_t at = 0; at < payload.size() || at == 0; at += kKittyChunk) {
        const bool more = at + kKittyChunk < payload.size();
        out += "\x1b_G";
        if (at == 0) out += keys + ",";
        out += more ? "m=1;" : "m=0;";
        out.append(payload, at, kKittyChunk);
        out += "\x1b\\";
    }
    return out;
}

std::string kitty_block_keys(const PixelBlock& block) {
    return ",s=" + std::to_string(block.width) + ",v=" + std::to_string(block.height) +
           ",f=24,o=z,q=2";
}

}  // namespace

PixelBlock pixel_block(const graphics::Framebuffer& screen, int left, int top, int width,
                       int height) {
    PixelBlock block{width, height, {}};
    block.colours.reserve(size_t(width) * size_t(height));
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            block.colours.push_back(screen.pixel(x, y));
    return block;
}

std::string sixel_image(const PixelBlock& block) {
    // P2 = 1: pixels of colour 0 are not painted in the terminal's own
    // background; every pixel here is drawn in its colour anyway.
    std::string out = "\x1bP0;1;0q\"1;1;";
    append_number(out, block.width);
    out += ';';
    append_number(out, block.height);
    std::array<bool, graphics::kPaletteSize> used{};
    for (uint8_t colour : block.colours)
        used[colour % graphics::kPaletteSize] = true;
    for (int colour = 0; colour < graphics::kPaletteSize; ++colour) {
        if (!used[size_t(colour)]) continue;
        const graphics::Rgb rgb = graphics::palette_colour(uint8_t(colour));
        out += '#' + std::to_string(colour) + ";2;" + std::to_string(percent(rgb.r)) + ';' +
               std::to_string(percent(rgb.g)) + ';' + std::to_string(percent(rgb.b));
    }
    std::vector<char> sixels(size_t(block.width));
    for (int top = 0; top < block.height; top += kSixelBand) {
        if (top > 0) out += '-';
        std::array<bool, graphics::kPaletteSize> in_band{};
        const int rows = std::min(kSixelBand, block.height - top);
        for (int y = top; y < top + rows; ++y)
            for (int x = 0; x < block.width; ++x)
                in_band[block.colours[size_t(y) * size_t(block.width) + size_t(x)] %
                        graphics::kPaletteSize] = true;
        bool first = true;
        for (int colour = 0; colour < graphics::kPaletteSize; ++colour) {
            if (!in_band[size_t(colour)]) continue;
            if (!first) out += '$';
            first = false;
            out += '#' + std::to_string(colour);
            std::fill(sixels.begin(), sixels.end(), 0);
            for (int row = 0; row < rows; ++row) {
                const uint8_t* line =
                    block.colours.data() + size_t(top + row) * size_t(block.width);
                for (int x = 0; x < block.width; ++x)
                    if (line[x] % graphics::kPaletteSize == colour) sixels[size_t(x)] |= 1 << row;
            }
            // Runs of one sixel; a run of nothing at the line's end is left out.
            int start = 0;
            for (int x = 1; x <= block.width; ++x) {
                if (x < block.width && sixels[size_t(x)] == sixels[size_t(start)]) continue;
                if (x < block.width || sixels[size_t(start)] != 0)
                    append_sixels(out, char(kSixelOffset + sixels[size_t(start)]), x - start);
                start = x;
            }
        }
    }
    out += "\x1b\\";
    return out;
}

std::string kitty_transmit(uint32_t id, const PixelBlock& block) {
    return kitty_command("a=T,i=" + std::to_string(id) + ",C=1" + kitty_block_keys(block), block);
}

std::string kitty_edit(uint32_t id, int x, int y, const PixelBlock& block) {
    return kitty_command("a=f,r=1,X=1,i=" + std::to_string(id) + ",x=" + std::to_string(x) +
                             ",y=" + std::to_string(y) + kitty_block_keys(block),
                         block);
}

std::string kitty_delete(uint32_t id) {
    return "\x1b_Ga=d,d=I,i=" + std::to_string(id) + ",q=2\x1b\\";
}

char32_t quadrant_character(unsigned parts) {
    static constexpr char32_t kQuadrants[16] = {
        U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
        U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};
    return kQuadrants[parts & 15];
}

char32_t sextant_character(unsigned parts) {
    // The sextant block runs through every pattern in order but four that
    // other characters already are: none, the left half, the right half
    // and the full block.
    constexpr unsigned kLeft = 0x15;
    constexpr unsigned kRight = 0x2A;
    parts &= 63;
    if (parts == 0) return U' ';
    if (parts == kLeft) return U'\u258C';
    if (parts == kRight) return U'\u2590';
    if (parts == 63) return U'\u2588';
    return char32_t(0x1FB00 + parts - 1 - (parts > kLeft ? 1 : 0) - (parts > kRight ? 1 : 0));
}

}  // namespace tolmar::graph_terminal

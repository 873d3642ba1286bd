// The picture's bytes, read back the way a terminal reads them.
#include "graphics/terminal/picture_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/picture_replay.h"

namespace tolmar::graph_terminal {
namespace {

using testing::PictureReplay;
using testing::Pixel;

// Feeds the encoders' output to a replay terminal and compares the pixels it ends up with against
// the block that was encoded. pattern makes the blocks, and through_percent and exactly give the
// colour expected from each protocol: sixel colours pass through whole percents, Kitty colours
// arrive unchanged. The Kitty test also looks at the keys and sizes of the commands themselves.
// The block character tests need no terminal and check the mapping from part bits to characters
// directly.
constexpr int kCell = 10;

// A block of width x height whose colours change from pixel to pixel.
PixelBlock pattern(int width, int height, int colours) {
    PixelBlock block{width, height, {}};
    // Filled row by row, so the tests find a pixel at y * width + x. For x = 4, y = 2 and 16
    // colours the value is (1 + 14 + 8) % 16 = 7.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            block.colours.push_back(uint8_t((x / 3 + y * 7 + x * y) % colours));
    return block;
}

// A palette colour as a sixel terminal has it: through the percent the
// definition takes.
Pixel through_percent(uint8_t colour) {
    const graphics::Rgb rgb = graphics::palette_colour(colour);
    // The integer divisions round to a percent and back, and their order matters: 170 becomes 67
    // percent, which returns as 171.
    auto channel = [](uint8_t v) { return ((v * 100 + 127) / 255 * 255 + 50) / 100; };
    return Pixel{channel(rgb.r), channel(rgb.g), channel(rgb.b)};
}

Pixel exactly(uint8_t colour) {
    const graphics::Rgb rgb = graphics::palette_colour(colour);
    return Pixel{rgb.r, rgb.g, rgb.b};
}

TEST(SixelImage, DrawsEveryPixelOfTheBlockInWholeBandsAndNothingBelow) {
    const struct {
        const char* name;
        PixelBlock block;
    } cases[] = {
        {"one band of one colour", pattern(1, 6, 1)},
        {"two colours across a whole row of cells", pattern(640, 12, 2)},
        {"sixteen colours, long runs and short", pattern(37, 60, 16)},
    };
    for (const auto& c : cases) {
        PictureReplay terminal(80, 4, kCell, 20);
        // The cursor address counts from 1 and the replay from 0, so row 2, column 3 puts the
        // image at pixel (20, 20) and in row 1.
        terminal.feed("\x1b[2;3H" + sixel_image(c.block));
        ASSERT_EQ(terminal.sixels().size(), 1u) << c.name;
        const testing::SixelImage& image = terminal.sixels()[0];
        EXPECT_EQ(image.row, 1) << c.name;
        EXPECT_EQ(image.width, c.block.width) << c.name;
        EXPECT_EQ(image.height, c.block.height) << c.name;
        EXPECT_EQ(image.bands * 6, c.block.height) << c.name;
        EXPECT_FALSE(image.painted_beyond_height) << c.name;
        // Reading six rows and two columns past the block catches paint that spills over; those
        // pixels must still be untouched.
        for (int y = 0; y < c.block.height + 6; ++y)
            for (int x = 0; x < c.block.width + 2; ++x) {
                const Pixel expected =
                    y < c.block.height && x < c.block.width
                        ? through_percent(c.block.colours[size_t(y * c.block.width + x)])
                        : Pixel{};
                ASSERT_EQ(terminal.pixel(2 * kCell + x, 20 + y), expected)
                    << c.name << " at " << x << "," << y;
            }
    }
}

TEST(KittyGraphics, OneImageReplacedInPlaceAndEditedCompressedWithoutReplies) {
    PictureReplay terminal(80, 25, kCell, 20);
    const PixelBlock whole = pattern(640, 350, 16);  // noise: the payload needs chunks
    const PixelBlock band = pattern(30, 20, 2);
    terminal.feed("\x1b[1;1H" + kitty_transmit(7, whole) + kitty_transmit(7, whole) +
                  kitty_edit(7, 100, 40, band));
    EXPECT_EQ(terminal.kitty_images(), std::vector<uint32_t>{7});
    // The large payloads travel in several chunks, yet each transmission counts as one command
    // here.
    ASSERT_EQ(terminal.kitty_commands().size(), 3u);
    for (const testing::KittyCommand& command : terminal.kitty_commands()) {
        EXPECT_TRUE(command.decoded);
        EXPECT_EQ(command.key("i"), "7");
        EXPECT_EQ(command.key("q"), "2");  // no answer among the keys
        EXPECT_EQ(command.key("o"), "z");
    }
    EXPECT_EQ(terminal.kitty_commands()[0].key("C"), "1");  // the cursor stays
    EXPECT_EQ(terminal.kitty_commands()[2].key("a"), "f");
    // The band has 600 pixels, so even one byte for each would exceed 200; only compression brings
    // it under.
    EXPECT_LT(terminal.kitty_commands()[2].payload_bytes, 200u);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool in_band = x >= 100 && x < 130 && y >= 40 && y < 60;
            // The band is indexed from its own corner: screen pixel (129, 59) is 19 * 30 + 29 =
            // 599, its last entry.
            const uint8_t colour = in_band ? band.colours[size_t((y - 40) * 30 + x - 100)]
                                           : whole.colours[size_t(y * 640 + x)];
            ASSERT_EQ(terminal.pixel(x, y), exactly(colour)) << x << "," << y;
        }
    // Every chunk within the protocol's 4096 bytes of payload.
    const std::string bytes = kitty_transmit(7, whole);
    // One ';' parts the keys from the payload in each chunk, and base64 has no ';' of its own. The
    // next escape byte ends the payload, so the distance less one is its length.
    for (size_t at = bytes.find(';'); at != std::string::npos; at = bytes.find(';', at + 1))
        EXPECT_LE(bytes.find('\x1b', at) - at - 1, 4096u);
    terminal.feed(kitty_delete(7));
    EXPECT_TRUE(terminal.kitty_images().empty());
}

TEST(BlockCharacters, EachPatternHasACharacterOfItsOwn) {
    const struct {
        // Bits run left to right, then down: 1 and 2 are the upper pair, 4 and 8 the lower. So 5 =
        // 1 + 4 is the left half.
        unsigned parts;
        char32_t quadrant;
    } quadrants[] = {{0, U' '},       {15, U'\u2588'}, {3, U'\u2580'},
                     {12, U'\u2584'}, {5, U'\u258C'},  {10, U'\u2590'},
                     {1, U'\u2598'},  {8, U'\u2597'},  {6, U'\u259E'}};
    for (const auto& c : quadrants)
        EXPECT_EQ(quadrant_character(c.parts), c.quadrant) << c.parts;
    const struct {
        // Three rows of two bits. The sextant range leaves out blank, full and both halves, which
        // exist elsewhere, so codes shift past 21 and 42: 20 is U+1FB00 + 19, 22 is + 20, and 48
        // is + 45.
        unsigned parts;
        char32_t sextant;
    } sextants[] = {{0, U' '},           {63, U'\u2588'},     {21, U'\u258C'},
                    {42, U'\u2590'},     {1, U'\U0001FB00'},  {20, U'\U0001FB13'},
                    {22, U'\U0001FB14'}, {48, U'\U0001FB2D'}, {62, U'\U0001FB3B'}};
    for (const auto& c : sextants)
        EXPECT_EQ(sextant_character(c.parts), c.sextant) << c.parts;
    std::set<char32_t> seen_quadrants, seen_sextants;
    for (unsigned parts = 0; parts < 64; ++parts) {
        seen_sextants.insert(sextant_character(parts));
        // Quadrants have four bits, hence 16 patterns. A set as large as the number of patterns
        // means no two share a character.
        if (parts < 16) seen_quadrants.insert(quadrant_character(parts));
    }
    EXPECT_EQ(seen_quadrants.size(), 16u);
    EXPECT_EQ(seen_sextants.size(), 64u);
}

}  // namespace
}  // namespace tolmar::graph_terminal

// The framebuffer's drawing operations and the console fonts, read back
// pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "graphics/console_font.h"
#include "graphics/framebuffer.h"
#include "graphics/png_file.h"
#include "support/framebuffer_text.h"
#include "support/png_image.h"
#include "support/scratch_folder.h"

namespace tolmar::graphics {
namespace {

using testing::framebuffer_text;
using testing::graph_font;

// Checks console fonts and framebuffer drawing by reading glyph bits and screen pixels back. The
// font tests load small hand-made files from a scratch folder or take the font that graph_font
// gives for a screen height. The drawing tests share a fixture with a fresh 640 x 350 screen: they
// set the background, draw, then compare single pixels, the whole pixel vector or the text read
// back from cells. For lines that leave the screen the expected pixels come from walked_line, a
// slow reference that also steps through the off-screen part.
TEST(ConsoleFont, TheGraphFontsGiveTwentyFiveRowsOnEachScreenHeight) {
    struct Case {
        int height, font_height, rows;
    };
    // Rows are the screen height divided by the font height, rounded down: 350 / 14 and 200 / 8
    // give 25, while 348 / 13 gives 26 with 10 pixel rows left over.
    for (Case c : {Case{350, 14, 25}, Case{200, 8, 25}, Case{348, 13, 26}}) {
        const ConsoleFont& font = graph_font(c.height);
        EXPECT_EQ(font.width(), 8) << c.height;
        EXPECT_EQ(font.height(), c.font_height) << c.height;
        EXPECT_EQ(Framebuffer(640, c.height, font).text_rows(), c.rows) << c.height;
    }
}

TEST(ConsoleFont, ReadsPlainAndCompressedFilesAndRefusesOthers) {
    testing::ScratchFolder folder(testing::ScratchFolder::kEmpty);
    folder.write("not-a-font.psf", "just some text, long enough to be read");
    EXPECT_FALSE(ConsoleFont::load(folder.file("not-a-font.psf")));
    EXPECT_FALSE(ConsoleFont::load(folder.file("missing.psf")));
    // A PSF 1 font cut short in its glyphs.
    folder.write("short.psf", std::string("\x36\x04\x00\x0e", 4) + std::string(100, '\0'));
    EXPECT_FALSE(ConsoleFont::load(folder.file("short.psf")));
    // 256 glyphs of 8 rows without a table: the glyph of a character is its code.
    std::string glyphs(256 * 8, '\0');
    // Each row of a glyph is one byte with the leftmost pixel in the top bit, so 0x81 lights x = 0
    // and x = 7 of row 0. Glyph 65 starts at byte 65 * 8 = 520.
    glyphs['A' * 8] = '\x81';
    // The explicit length 4 keeps the zero byte inside the header; built from the bare literal,
    // the string would stop there.
    folder.write("plain.psf", std::string("\x36\x04\x00\x08", 4) + glyphs);
    const std::optional<ConsoleFont> plain = ConsoleFont::load(folder.file("plain.psf"));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->glyph_pixel(U'A', 0, 0));
    EXPECT_TRUE(plain->glyph_pixel(U'A', 7, 0));
    EXPECT_FALSE(plain->glyph_pixel(U'A', 1, 0));
    EXPECT_FALSE(plain->glyph_pixel(U'B', 0, 0));
}

TEST(ConsoleFont, FindsGlyphsThroughTheUnicodeTable) {
    const ConsoleFont& font = graph_font(350);
    // An 'A' and an 'I' differ; a character without a glyph shows as '?'.
    int differing = 0;
    int as_question = 0;
    for (int y = 0; y < font.height(); ++y)
        for (int x = 0; x < font.width(); ++x) {
            differing += font.glyph_pixel(U'A', x, y) != font.glyph_pixel(U'I', x, y);
            // Each comparison adds 0 or 1, so the sum reaches 8 * 14 = 112 only if the fallback
            // glyph matches '?' in every pixel.
            as_question += font.glyph_pixel(U'\x4E00', x, y) == font.glyph_pixel(U'?', x, y);
        }
    EXPECT_GT(differing, 10);
    EXPECT_EQ(as_question, font.width() * font.height());
}

class FramebufferTest : public ::testing::Test {
  protected:
    // Built anew for each test, so a line style or drawing left by one test cannot reach another.
    Framebuffer screen{640, 350, graph_font(350)};
};

TEST_F(FramebufferTest, LinesFollowTheStylePatternFromItsTopBit) {
    screen.set_background(kBlue);
    screen.set_line_style(0xCCCC);
    screen.line(10, 5, 25, 5, kBrightWhite);
    std::string drawn;
    // The 16 pixels from x = 10 to 25 use each pattern bit once: 0xCCCC is 1100 four times over,
    // read from the top bit.
    for (int x = 10; x <= 25; ++x)
        drawn += screen.pixel(x, 5) == kBrightWhite ? '#' : '.';
    EXPECT_EQ(drawn, "##..##..##..##..");
    // The style stays set between lines. Under 0xCCCC the four-pixel diagonal below would lose its
    // last two pixels.
    screen.set_line_style(kSolidLine);
    screen.line(3, 3, 0, 0, kBrightWhite);  // diagonal, drawn backwards
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(screen.pixel(i, i), kBrightWhite);
    EXPECT_EQ(screen.pixel(1, 0), kBlue);
}

TEST_F(FramebufferTest, RectanglesAreOutlinesAndTheEdgesClip) {
    screen.set_background(kBlue);
    screen.rectangle(100, 20, 599, 258, kBrightWhite);
    EXPECT_EQ(screen.pixel(100, 20), kBrightWhite);
    EXPECT_EQ(screen.pixel(599, 258), kBrightWhite);
    EXPECT_EQ(screen.pixel(350, 258), kBrightWhite);
    // One pixel in from the corner is still background, which tells an outline from a filled box.
    EXPECT_EQ(screen.pixel(101, 21), kBlue);
    screen.line(-20, 349, 700, 349, kBrightWhite);  // off both sides: the part on the screen
    EXPECT_EQ(screen.pixel(0, 349), kBrightWhite);
    EXPECT_EQ(screen.pixel(639, 349), kBrightWhite);
    // Column 640 is one past the right edge; reading it gives blue, not the white of the clipped
    // line.
    EXPECT_EQ(screen.pixel(640, 349), kBlue);
}

// Every pixel of a line walked one step at a time, kept where it lies on
// the screen: what a clipped line must still draw, pattern phase included.
std::vector<uint8_t> walked_line(int width, int height, int x1, int y1, int x2, int y2,
                                 uint16_t pattern) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height), kBlue);
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // Integer line stepping with dy held negative: error starts at dx + dy, and the tests in the
    // loop decide whether x, y or both move.
    int error = dx + dy;
    for (int step = 0;; ++step) {
        // The pattern bit follows the step count, not the pixels drawn, so steps off the screen
        // use up pattern bits too. A line entering at its step 20 starts with bit 20 % 16 = 4 from
        // the top.
        if ((pattern & (0x8000 >> (step % 16))) && x1 >= 0 && x1 < width && y1 >= 0 && y1 < height)
            pixels[size_t(y1) * size_t(width) + size_t(x1)] = kBrightWhite;
        // Leaving only after the pixel is drawn includes the end point, and lets a line of one
        // point draw that point.
        if (x1 == x2 && y1 == y2) break;
        // Taken once before both tests, since the first may change error. From (3,3) to (0,0)
        // error is 0, both tests pass, and x and y move together.
        const int doubled = 2 * error;
        if (doubled >= dy) error += dy, x1 += sx;
        if (doubled <= dx) error += dx, y1 += sy;
    }
    return pixels;
}

TEST_F(FramebufferTest, LinesCrossingTheEdgesDrawWhatAFullWalkWould) {
    struct Case {
        int x1, y1, x2, y2;
        uint16_t pattern;
    };
    const Case cases[] = {
        {-500, -300, 1200, 700, kSolidLine}, {1200, 700, -500, -300, 0xCCCC},
        {-3000, 10, 3000, 340, 0xF0F0},      {320, -2000, 300, 2000, 0xAAAA},
        {-10, 400, 700, -60, kSolidLine},    {5, 5, 5, -900, 0x8888},
        {-100, -100, -1, 500, kSolidLine},   {639, 349, 2000, 360, 0xFF00},
        {700, 10, 900, 300, kSolidLine},     {-7, -3, 13, 360, 0xE38E},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // The fixed seed repeats the same lines from run to run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-3000, 3000);
    for (int i = 0; i < 200; ++i)
        all.push_back({coordinate(random), coordinate(random), coordinate(random),
                       coordinate(random), uint16_t(random())});
    for (const Case& c : all) {
        // This has to repaint the whole screen: walked_line starts all blue, and the previous
        // case's line would otherwise remain in the comparison.
        screen.set_background(kBlue);
        screen.set_line_style(c.pattern);
        screen.line(c.x1, c.y1, c.x2, c.y2, kBrightWhite);
        EXPECT_EQ(screen.pixels(), walked_line(640, 350, c.x1, c.y1, c.x2, c.y2, c.pattern))
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST_F(FramebufferTest, AbsurdLinesCostNoMoreThanTheScreen) {
    // Lines from one end of int to the other: walked step by step these
    // would take minutes; clipped they are drawn at once.
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    screen.set_background(kBlue);
    // The span from kMin to kMax is 2^32 - 1, which does not fit in an int, so the clipping needs
    // wider arithmetic for its differences.
    screen.line(kMin, kMin, kMax, kMax, kBrightWhite);
    // Here x + y is -1 all along, so this diagonal passes just outside the top left corner and
    // lights no pixel of the screen.
    screen.line(kMax, kMin, kMin, kMax, kBrightWhite);
    screen.line(kMin, 175, kMax, 175, kBrightWhite);
    screen.line(kMin, kMin, kMin, kMax, kBrightWhite);  // wholly off the screen
    EXPECT_EQ(screen.pixel(0, 175), kBrightWhite);
    EXPECT_EQ(screen.pixel(639, 175), kBrightWhite);
    EXPECT_EQ(screen.pixel(0, 0), kBrightWhite);  // the diagonal through the origin
    EXPECT_EQ(screen.pixel(1, 1), kBrightWhite);
}

TEST_F(FramebufferTest, TextPaintsWholeCellsAtOneBasedRowsAndColumns) {
    screen.set_background(kBlue);
    screen.line(0, 0, 639, 0, kBrightWhite);
    screen.text(1, 1, "Hi", kBrightWhite);
    // The cells drawn hide the line; the one beyond still shows it.
    EXPECT_EQ(framebuffer_text(screen, 1, 1, 3), std::string("Hi") + testing::kUnreadable);
    // 640 / 8 gives 80 columns, so 'a' and 'b' take columns 79 and 80 and 'c' is dropped.
    screen.text(25, 79, "abc", kBrightWhite);  // the third character is beyond the edge
    EXPECT_EQ(framebuffer_text(screen, 25, 79, 2), "ab");
    // Blanks paint over what was there.
    screen.text(1, 1, "  ", kBrightWhite);
    EXPECT_EQ(screen.pixel(0, 0), kBlue);
    // Columns 1 and 2 cover x = 0 to 15; x = 16 is the first pixel the two blanks must leave
    // alone.
    EXPECT_EQ(screen.pixel(16, 0), kBrightWhite);
}

TEST_F(FramebufferTest, ARestoredRectangleIsExactlyWhatWasSaved) {
    screen.set_background(kBlue);
    screen.line(0, 0, 20, 20, kBrightWhite);
    const PixelRect area{-4, -3, 12, 9};  // partly off the screen
    const std::vector<uint8_t> before = screen.pixels();
    const SavedRect saved = screen.save(area);
    // These lines fill x 0 to 12 and y 0 to 9, the on-screen part of the area with its last column
    // and row included.
    for (int y = 0; y <= 9; ++y)
        screen.line(0, y, 12, y, kBrightWhite);
    screen.restore(saved);
    EXPECT_EQ(screen.pixels(), before);
}

TEST_F(FramebufferTest, APngHoldsEveryPixelInItsPaletteColour) {
    testing::ScratchFolder folder(testing::ScratchFolder::kEmpty);
    screen.set_background(kBlue);
    // Only the last pixel differs, so the first and last bytes of the image show that both ends of
    // the screen were written.
    screen.set_pixel(639, 349, kBrightWhite);
    ASSERT_TRUE(write_png(folder.file("screen.png"), screen));
    const std::optional<testing::PngImage> image = testing::read_png(folder.file("screen.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 350);
    EXPECT_EQ(image->rgb[0], 0x00);
    EXPECT_EQ(image->rgb[2], 0xAA);  // blue
    EXPECT_EQ(image->rgb.back(), 0xFF);
    EXPECT_FALSE(write_png(folder.file("no-such-folder/screen.png"), screen));
}

}  // namespace
}  // namespace tolmar::graphics

// The code page 437 glyph table: spot checks of the glyphs the program
// draws with, and that no byte reaches the terminal as a control character.
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace tolmar::platform {
namespace {

struct Glyph {
    uint8_t byte;
    char32_t glyph;
};

constexpr Glyph kSpotChecks[] = {
    // Double and single borders, and the mixed corners.
    {0xC9, U'╔'},
    {0xCD, U'═'},
    {0xBB, U'╗'},
    {0xBA, U'║'},
    {0xC8, U'╚'},
    {0xBC, U'╝'},
    {0xDA, U'┌'},
    {0xC4, U'─'},
    {0xBF, U'┐'},
    {0xB3, U'│'},
    {0xC0, U'└'},
    {0xD9, U'┘'},
    {0xD5, U'╒'},
    {0xB8, U'╕'},
    {0xD4, U'╘'},
    {0xBE, U'╛'},
    // Pictures of the control codes.
    {0x01, U'☺'},
    {0x11, U'◄'},
    {0x18, U'↑'},
    {0x19, U'↓'},
    {0x1A, U'→'},
    {0x1B, U'←'},
    {0x1F, U'▼'},
    {0x7F, U'⌂'},
    // Letters, shades, blocks and symbols of the upper half.
    {0x80, U'Ç'},
    {0x81, U'ü'},
    {0x82, U'é'},
    {0x9E, U'₧'},
    {0xA8, U'¿'},
    {0xB0, U'░'},
    {0xB2, U'▓'},
    {0xDB, U'█'},
    {0xDF, U'▀'},
    {0xE0, U'α'},
    {0xE1, U'ß'},
    {0xE6, U'µ'},
    {0xF8, U'°'},
    {0xFB, U'√'},
    {0xFD, U'²'},
    {0xFE, U'■'},
};

TEST(Cp437, SpotChecksBothWays) {
    for (const Glyph& g : kSpotChecks) {
        EXPECT_EQ(cp437_to_unicode(g.byte), g.glyph) << "byte " << int(g.byte);
        EXPECT_EQ(unicode_to_cp437(g.glyph), g.byte) << "byte " << int(g.byte);
    }
}

TEST(Cp437, PrintableAsciiIsItself) {
    for (int byte = 0x20; byte < 0x7F; ++byte) {
        EXPECT_EQ(cp437_to_unicode(uint8_t(byte)), char32_t(byte));
        EXPECT_EQ(unicode_to_cp437(char32_t(byte)), byte);
    }
}

TEST(Cp437, BlanksShowAsBlanks) {
    EXPECT_EQ(cp437_to_unicode(0x00), U' ');
    EXPECT_EQ(cp437_to_unicode(0xFF), U'\u00A0');
    EXPECT_EQ(unicode_to_cp437(U' '), 0x20);
    EXPECT_EQ(unicode_to_cp437(U'\u00A0'), 0xFF);
}

TEST(Cp437, NoByteShowsAsAControlCharacter) {
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t glyph = cp437_to_unicode(uint8_t(byte));
        EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "byte " << byte;
    }
}

TEST(Cp437, EveryByteButTheNulIsTheInverseOfItsGlyph) {
    for (int byte = 1; byte < 256; ++byte)
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(uint8_t(byte))), byte) << "byte " << byte;
}

TEST(Cp437, GlyphsOutsideTheCodePageHaveNoByte) {
    EXPECT_EQ(unicode_to_cp437(U'€'), -1);
    EXPECT_EQ(unicode_to_cp437(U'ő'), -1);
    EXPECT_EQ(unicode_to_cp437(char32_t(0x01)), -1);
    EXPECT_EQ(unicode_to_cp437(char32_t(0x1F600)), -1);
}

}  // namespace
}  // namespace tolmar::platform

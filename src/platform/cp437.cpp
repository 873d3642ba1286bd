// The code page 437 glyph table: the IBM PC set, with the pictures the PC
// shows for the control codes 0x01-0x1F and 0x7F.
#include "platform/cp437.h"

#include <array>

namespace tolmar::platform {
namespace {

// Glyphs of 0x00-0x1F; 0x00 shows as a blank.
constexpr std::array<char32_t, 32> kLowGlyphs = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

// Glyphs of 0x80-0xFF; 0xFF is the no-break space.
constexpr std::array<char32_t, 128> kHighGlyphs = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',      U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä',
    U'Å', U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û',      U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥',
    U'₧', U'ƒ', U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ',      U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼',
    U'¡', U'«', U'»', U'░', U'▒', U'▓', U'│', U'┤',      U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗',
    U'╝', U'╜', U'╛', U'┐', U'└', U'┴', U'┬', U'├',      U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩',
    U'╦', U'╠', U'═', U'╬', U'╧', U'╨', U'╤', U'╥',      U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘',
    U'┌', U'█', U'▄', U'▌', U'▐', U'▀', U'α', U'ß',      U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ',
    U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩', U'≡',      U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈',
    U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

}  // namespace

char32_t cp437_to_unicode(uint8_t byte) {
    if (byte < 0x20) return kLowGlyphs[byte];
    if (byte == 0x7F) return U'⌂';
    if (byte < 0x80) return byte;
    return kHighGlyphs[byte - 0x80];
}

int cp437_utf8_length(uint8_t byte) {
    const char32_t glyph = cp437_to_unicode(byte);
    return glyph < 0x80 ? 1 : glyph < 0x800 ? 2 : 3;
}

int unicode_to_cp437(char32_t glyph) {
    if (glyph >= 0x20 && glyph < 0x7F) return int(glyph);
    // Byte 0x00 is skipped: its blank is the space's.
    for (int byte = 1; byte < 256; ++byte)
        if (cp437_to_unicode(uint8_t(byte)) == glyph) return byte;
    return -1;
}

}  // namespace tolmar::platform

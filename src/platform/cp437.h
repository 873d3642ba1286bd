// Code page 437, the character set of the PC text screen: the glyph each
// byte shows and, for typed characters, the byte that shows a glyph.
#pragma once

#include <cstdint>

namespace tolmar::platform {

// The glyph the PC shows for a screen byte. Every byte maps to a visible
// character (never a control character); 0x00 shows as a blank.
char32_t cp437_to_unicode(uint8_t byte);

// The bytes of the UTF-8 form of the glyph the PC shows for a screen byte.
int cp437_utf8_length(uint8_t byte);

// The byte that shows the glyph, or -1 when code page 437 has none.
// A blank maps to 0x20, never to 0x00.
int unicode_to_cp437(char32_t glyph);

}  // namespace tolmar::platform

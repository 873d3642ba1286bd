// The framebuffer as a PNG file: 8-bit indexed colour with the 16-colour
// palette, so every pixel keeps its colour number.
#pragma once

#include <string>

#include "platform/graphics/framebuffer.h"

namespace tolmar::graphics {

// Writes the whole screen. False when the file cannot be created or
// written; a file left half-written is removed.
bool write_png(const std::string& path, const Framebuffer& screen);

}  // namespace tolmar::graphics

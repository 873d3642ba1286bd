// The framebuffer as a PNG file: 8-bit indexed colour with the 16-colour
// palette, so every pixel keeps its colour number.
#pragma once

#include <string>

#include "graphics/framebuffer.h"
#include "platform/files.h"

namespace tolmar::graphics {

// Writes the whole screen into the open file, which the caller commits.
// False when a write failed (the file's reason() says why) or the screen
// has no pixels.
bool write_png(platform::AtomicFile& file, const Framebuffer& screen);

// Writes the whole screen as the file at path, replacing an older one only
// once the new one is complete. False, with why in *reason when given,
// when the file cannot be created or written; the old file then stays.
bool write_png(const std::string& path, const Framebuffer& screen, std::string* reason = nullptr);

}  // namespace tolmar::graphics

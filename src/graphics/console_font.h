// A console font read from a PSF file (version 1 or 2, plain or gzip
// compressed, as the Debian console font packages ship them), with its
// Unicode table so that a character finds its glyph whatever the font's
// glyph order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tolmar::graphics {

class ConsoleFont {
  public:
    // The font of a PSF file; nothing when the file cannot be read, is not
    // a PSF font, or is cut short.
    static std::optional<ConsoleFont> load(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    // Whether the pixel (x, y) of the character's glyph is set; a character
    // the font lacks shows as its '?' (or as glyph 0 when it has none).
    bool glyph_pixel(char32_t ch, int x, int y) const;

  private:
    int width_ = 0;
    int height_ = 0;
    int bytes_per_row_ = 0;
    std::vector<uint8_t> glyphs_;  // each glyph height rows of bytes_per_row bytes
    size_t glyph_count_ = 0;
    std::unordered_map<char32_t, size_t> glyph_of_;  // empty: glyph index is the code
    size_t glyph_index(char32_t ch) const;
};

// The file names of the console fonts the graph uses, tallest first, with
// the height of each: an 8 x 14 font for 25 rows on 350 pixels, 8 x 13 for
// 348, 8 x 8 for 200.
struct FontChoice {
    const char* file_name;
    int height;
};
inline constexpr FontChoice kGraphFonts[] = {
    {"Lat15-VGA14.psf.gz", 14}, {"Lat15-Fixed13.psf.gz", 13}, {"Lat15-VGA8.psf.gz", 8}};
// Where Debian's console-setup-linux package puts them.
inline constexpr const char* kSystemFontFolder = "/usr/share/consolefonts/";

// The tallest font that gives a screen height at least 25 text rows (the
// shortest font when none does), looked for in each folder in turn and then
// in kSystemFontFolder. Each folder is empty or ends in "/". Nothing when no
// folder holds a readable font of that choice.
std::optional<ConsoleFont> load_graph_font(int screen_height,
                                           const std::vector<std::string>& folders);

}  // namespace tolmar::graphics

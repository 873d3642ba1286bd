// The pixels a terminal shows for the bytes a program wrote, as far as the
// graph's pixel forms use them: cursor addressing, the background colour
// (SGR 48;2 and 0) with clear screen, sixel images and kitty graphics
// commands (transmit, frame edit, delete; RGB or RGBA, zlib or not, in
// chunks). Every image is also recorded, so that tests can check what was
// sent as well as what it shows. Text is not drawn.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tolmar::testing {

struct Pixel {
    int r = -1, g = -1, b = -1;  // -1: nothing has painted the pixel
    bool operator==(const Pixel&) const = default;
};

// One sixel image: the cell it started in, its raster attributes and the
// pixel rows its bands reached.
struct SixelImage {
    int row = 0, col = 0;  // 0-based cell
    int width = 0, height = 0;
    int bands = 0;
    bool painted_beyond_height = false;  // a band set a pixel below the declared height
};

// One kitty graphics command, its chunks put together.
struct KittyCommand {
    std::map<std::string, std::string> keys;  // of the first chunk
    size_t payload_bytes = 0;                 // base64 text, all chunks
    bool decoded = false;                     // the payload gave the pixels its keys promise
    std::string key(const std::string& name) const {
        const auto found = keys.find(name);
        return found == keys.end() ? std::string() : found->second;
    }
};

class PictureReplay {
  public:
    // A terminal of cols x rows cells of cell_width x cell_height pixels.
    PictureReplay(int cols, int rows, int cell_width, int cell_height);

    // Takes more output; sequences may be split between calls.
    void feed(std::string_view bytes);

    int width() const { return width_; }
    int height() const { return height_; }
    Pixel pixel(int x, int y) const;

    const std::vector<SixelImage>& sixels() const { return sixels_; }
    const std::vector<KittyCommand>& kitty_commands() const { return kitty_; }
    // The ids of the kitty images the terminal holds: sent and not deleted.
    std::vector<uint32_t> kitty_images() const;

  private:
    struct KittyImage {
        int width = 0, height = 0;
        std::vector<Pixel> pixels;
        int row = -1, col = -1;  // where it is shown; -1: not shown
    };
    int cell_w_, cell_h_, width_, height_;
    std::vector<Pixel> canvas_;
    std::string pending_;  // an unfinished sequence
    int row_ = 0, col_ = 0;
    Pixel background_;  // -1: the terminal's own
    std::vector<SixelImage> sixels_;
    std::vector<KittyCommand> kitty_;
    std::map<uint32_t, KittyImage> images_;
    KittyCommand chunked_;  // a command whose chunks are still arriving
    std::string chunked_payload_;
    bool chunking_ = false;

    void paint(int x, int y, Pixel colour);
    void csi(std::string_view params, char final_byte);
    void sixel(std::string_view body);
    void kitty(std::string_view body);
    void run_kitty(const KittyCommand& command, const std::string& payload);
    void show(const KittyImage& image);
};

}  // namespace tolmar::testing

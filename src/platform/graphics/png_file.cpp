// PNG output through libpng. libpng reports errors by longjmp, so nothing
// with a destructor is made between setjmp and the end of the write.
#include "platform/graphics/png_file.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace tolmar::graphics {
namespace {

// Borrows the open file and leaves closing it to the caller. True is returned only after the end
// of the PNG has been written.
bool write_rows(std::FILE* file, const Framebuffer& screen, png_bytepp rows, png_colorp palette) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 on the first pass. A libpng error in any call below comes back here with a
    // nonzero value, so this one branch frees both structs for every failure.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(screen.width()), png_uint_32(screen.height()), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, kPaletteSize);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png(const std::string& path, const Framebuffer& screen) {
    // Tested before fopen, so an empty screen neither creates nor truncates a file.
    if (screen.width() <= 0 || screen.height() <= 0) return false;
    std::vector<png_color> palette(kPaletteSize);
    for (int i = 0; i < kPaletteSize; ++i) {
        const Rgb colour = palette_colour(uint8_t(i));
        palette[size_t(i)] = {colour.r, colour.g, colour.b};
    }
    // libpng takes non-const row pointers, so the rows point into this copy, which must stay alive
    // and unresized until write_rows returns.
    std::vector<uint8_t> pixels = screen.pixels();
    std::vector<png_bytep> rows(size_t(screen.height()));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = pixels.data() + y * size_t(screen.width());

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = write_rows(file, screen, rows.data(), palette.data());
    // Closing flushes buffered bytes, so a write error may first show here. The file is closed
    // after a failed write too, before it is removed.
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    std::remove(path.c_str());
    return false;
}

}  // namespace tolmar::graphics

// PNG output through libpng, into a file being replaced: libpng hands its
// bytes to a write function of ours. libpng reports errors by longjmp, so
// nothing with a destructor is made between setjmp and the end of the
// write, and a failed write of ours is one such error.
#include "graphics/png_file.h"

#include <png.h>

#include <vector>

namespace tolmar::graphics {
namespace {

void write_bytes(png_structp png, png_bytep data, png_size_t size) {
    auto* file = static_cast<platform::AtomicFile*>(png_get_io_ptr(png));
    if (!file->write({reinterpret_cast<const char*>(data), size})) png_error(png, "write failed");
}

void flush_nothing(png_structp) {}

bool write_rows(platform::AtomicFile& file, const Framebuffer& screen, png_bytepp rows,
                png_colorp palette) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &file, write_bytes, flush_nothing);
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

bool write_png(platform::AtomicFile& file, const Framebuffer& screen) {
    if (screen.width() <= 0 || screen.height() <= 0) return false;
    std::vector<png_color> palette(kPaletteSize);
    for (int i = 0; i < kPaletteSize; ++i) {
        const Rgb colour = palette_colour(uint8_t(i));
        palette[size_t(i)] = {colour.r, colour.g, colour.b};
    }
    std::vector<uint8_t> pixels = screen.pixels();
    std::vector<png_bytep> rows(size_t(screen.height()));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = pixels.data() + y * size_t(screen.width());
    return write_rows(file, screen, rows.data(), palette.data());
}

bool write_png(const std::string& path, const Framebuffer& screen, std::string* reason) {
    platform::AtomicFile file;
    if (file.open(path) && write_png(file, screen) && file.commit()) return true;
    if (reason != nullptr) *reason = file.reason();
    return false;
}

}  // namespace tolmar::graphics

// PNG reading through libpng's simplified API.
#include "support/png_image.h"

#include <png.h>

#include <cstring>

namespace tolmar::testing {

std::optional<PngImage> read_png(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    // This must stand between the two libpng calls: the first fills in the file's own format, and
    // the buffer size and the second both go by this one. A 2 by 2 picture then takes 12 bytes.
    image.format = PNG_FORMAT_RGB;
    PngImage result;
    result.width = int(image.width);
    result.height = int(image.height);
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr)) return std::nullopt;
    return result;
}

}  // namespace tolmar::testing

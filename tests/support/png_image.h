// Reads a PNG file back as RGB pixels, for comparing pictures pixel for
// pixel in tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolmar::testing {

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // three bytes a pixel, row by row
    bool operator==(const PngImage&) const = default;
};

// Any PNG as 8-bit RGB; nothing when the file is missing or not a PNG.
std::optional<PngImage> read_png(const std::string& path);

}  // namespace tolmar::testing

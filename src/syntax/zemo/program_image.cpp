// The program image, its append position and whether it is valid.
#include "syntax/zemo/program_image.h"

#include <algorithm>
#include <cstring>

namespace tolmar::zemo {
namespace {

struct Image {
    char text[kImageSize];
    size_t position;
    bool valid;
};

Image g;

}  // namespace

void zemo_image_clear() {
    std::memset(g.text, ' ', kImageSize);
    g.position = 0;
    g.valid = false;
}

bool zemo_append(std::string_view text) {
    if (!text.empty() && text.front() == '\n') text = text.substr(0, 1);
    if (text.size() > kImageTextCapacity - g.position) return false;
    std::memcpy(g.text + g.position, text.data(), text.size());
    g.position += text.size();
    g.valid = false;
    return true;
}

size_t zemo_image_position() {
    return g.position;
}

void zemo_image_write_at(size_t position, std::string_view text) {
    if (position >= kImageSize) return;
    const size_t n = std::min(text.size(), kImageSize - position);
    std::memcpy(g.text + position, text.data(), n);
}

void zemo_image_terminate() {
    g.text[g.position] = '\0';
}

std::string_view zemo_image_text() {
    return std::string_view(g.text, strnlen(g.text, kImageSize));
}

bool zemo_image_valid() {
    return g.valid;
}

void zemo_image_set_valid(bool valid) {
    g.valid = valid;
}

}  // namespace tolmar::zemo

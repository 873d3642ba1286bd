// The program image, its append position and whether it is valid.
#include "syntax/zemo/program_image.h"

#include <algorithm>
#include <cstring>

namespace tolmar::zemo {

void zemo_image_clear(ProgramImage& image) {
    // Blanks also overwrite the NUL of an earlier text, so the new text has no end until
    // zemo_image_terminate sets one.
    std::memset(image.text, ' ', kImageSize);
    image.position = 0;
    image.valid = false;
}

bool zemo_append(ProgramImage& image, std::string_view text) {
    if (!text.empty() && text.front() == '\n') text = text.substr(0, 1);
    // The position grows only past this test and so stays at 999 or below, which keeps the
    // subtraction from wrapping. At position 995 four characters fit and five are refused, leaving
    // the last place for the NUL.
    if (text.size() > kImageTextCapacity - image.position) return false;
    std::memcpy(image.text + image.position, text.data(), text.size());
    image.position += text.size();
    image.valid = false;
    return true;
}

size_t zemo_image_position(const ProgramImage& image) {
    return image.position;
}

// The append position stays put. A text shorter than its placeholder leaves the remaining blanks
// standing.
void zemo_image_write_at(ProgramImage& image, size_t position, std::string_view text) {
    if (position >= kImageSize) return;
    const size_t n = std::min(text.size(), kImageSize - position);
    std::memcpy(image.text + position, text.data(), n);
}

void zemo_image_terminate(ProgramImage& image) {
    image.text[image.position] = '\0';
}

std::string_view zemo_image_text(const ProgramImage& image) {
    return std::string_view(image.text, strnlen(image.text, kImageSize));
}

bool zemo_image_valid(const ProgramImage& image) {
    return image.valid;
}

void zemo_image_set_valid(ProgramImage& image, bool valid) {
    image.valid = valid;
}

}  // namespace tolmar::zemo

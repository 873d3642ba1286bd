// The program image: the 1000-character text that the ZEMO checker builds
// from a program (commands and operands, labels resolved to addresses) and
// that the 8120/8140 download sends.
#pragma once

#include <cstddef>
#include <string_view>

namespace tolmar::zemo {

constexpr size_t kImageSize = 1000;
// The text of the image ends with a NUL, so it holds one character less.
constexpr size_t kImageTextCapacity = kImageSize - 1;

// The image with its append position. It outlives the check that built it:
// the check hands it to its caller, and the download sends it.
struct ProgramImage {
    char text[kImageSize] = {};  // empty until a check clears it
    size_t position = 0;         // the append position
    bool valid = false;
};

// Fills the image with blanks and puts the append position at its start.
// The image is then not valid.
void zemo_image_clear(ProgramImage& image);

// Appends to the image: a text that begins with a line feed appends that
// one line feed, any other text is appended whole. Returns false, appending
// nothing, when the text does not fit.
bool zemo_append(ProgramImage& image, std::string_view text);

size_t zemo_image_position(const ProgramImage& image);
// Writes the text over the image from the position (a placeholder that was
// appended before); what would pass the image's end is left out.
void zemo_image_write_at(ProgramImage& image, size_t position, std::string_view text);
// Writes the NUL at the append position.
void zemo_image_terminate(ProgramImage& image);

// The text from the start up to its NUL; all 1000 characters when it has none.
std::string_view zemo_image_text(const ProgramImage& image);

// Valid: built by a check without errors and terminated by RESOLVE, and
// unchanged since. The download sends only a valid image.
bool zemo_image_valid(const ProgramImage& image);
void zemo_image_set_valid(ProgramImage& image, bool valid);

}  // namespace tolmar::zemo

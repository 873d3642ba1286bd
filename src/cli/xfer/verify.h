// The comparison of a downloaded program with what the controller lists
// back, after the kind's listing form and the upload's conversions: the
// Vavuvo DUVIR controllers list each line with their own blanks and
// capitals, the 8300 keeps each line from its first B, and the 8120/8140
// lists addresses that turn back into labels, so its program is compared
// as the program image a check of the listed source builds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolmar::xfer {

// The first line that differs, in words ("line 3 differs: sent 'X', the
// controller has 'Y'"), or nothing when the two agree. sent is the program
// as it was sent (the file's text, or the program image for code 3);
// uploaded is the upload's file as it would be written (CR LF line ends).
std::optional<std::string> first_difference(int16_t code, std::string_view sent,
                                            std::string_view uploaded);

}  // namespace tolmar::xfer

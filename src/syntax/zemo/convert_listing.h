// The conversion of an uploaded command-language listing back into a
// source file that can be edited, checked and downloaded again. Both
// conversions build the new text in a program image that the caller hands
// in as their work buffer, and then write it over the file. They show
// nothing: a failure is returned with its message for the caller to show
// (title " SYNTAX CHECKER ERROR ").
#pragma once

#include <string>
#include <string_view>

#include "syntax/zemo/program_image.h"

namespace tolmar::zemo {

constexpr std::string_view kConversionErrorTitle = " SYNTAX CHECKER ERROR ";

struct ConversionResult {
    bool converted = false;    // the file was rewritten
    std::string_view message;  // why not, when it was not
};

// 8120/8140 Series: the program addresses are dropped, and every jump
// target gets a label ":L%03d", written in front of the target line and in
// place of the number in each jump. Not converted when the file could not
// be read, when the converted text does not fit the image (the file then
// stays as uploaded), or when it could not be written. The image holds the
// converted text afterwards, terminated, when it fitted.
ConversionResult convert_listing_code3(const std::string& name, ProgramImage& work);

// 8300 Series and TX100/TX400 with -S3: each line keeps its part from its
// first capital B; lines without one are dropped. Results as the above.
ConversionResult convert_listing_code1(const std::string& name, ProgramImage& work);

}  // namespace tolmar::zemo

// The conversion of an uploaded command-language listing back into a
// source file that can be edited, checked and downloaded again. Both
// conversions build the new text in the program image and then write it
// over the file.
#pragma once

#include <string>

namespace tolmar::zemo {

// 8120/8140 Series: the program addresses are dropped, and every jump
// target gets a label ":L%03d", written in front of the target line and in
// place of the number in each jump. Returns true when the file was
// rewritten; false after a message window (" SYNTAX CHECKER ERROR ") when
// it could not be read, when the converted text does not fit the image (the
// file then stays as uploaded), or when it could not be written.
bool convert_listing_code3(const std::string& name);

// 8300 Series and TX100/TX400 with -S3: each line keeps its part from its
// first capital B; lines without one are dropped. Returns as the above.
bool convert_listing_code1(const std::string& name);

}  // namespace tolmar::zemo

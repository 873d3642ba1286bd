// The conversion of an uploaded command-language listing back into a
// source file that can be edited, checked and downloaded again: of the
// listing's text, and of the uploaded file in place. The file conversions
// show nothing: a failure is returned with its message for the caller to
// show (title " SYNTAX CHECKER ERROR ").
#pragma once

#include <string>
#include <string_view>

#include "syntax/zemo/program_image.h"

namespace tolmar::zemo {

constexpr std::string_view kConversionErrorTitle = " SYNTAX CHECKER ERROR ";

// The text conversions take the listing as text mode reads it from the
// file: lines end in LF (CR LF already read as LF; a CR that no LF follows
// is a character of its line). They take it 79 characters at a time, the
// LF included, as the listing was always read: a longer line is converted
// as several lines, and what follows a NUL in one is left out. The source
// they return has an LF after each line, which text mode writes as CR LF.
// A listing of any length is converted whole.

// 8120/8140 Series: the program addresses are dropped, and every jump
// target gets a label, written in front of the target line and in place of
// the number in each jump. The labels are ":L000", ":L001" and so on in
// the order the jumps first name their targets; after ":L999" they count
// on with more digits (":L1000"). A labelled line begins with its label
// and two blanks, any other line that had an address with seven blanks.
std::string convert_code3_listing(std::string_view listing);

// 8300 Series and TX100/TX400 with -S3: each line keeps its part from its
// first capital B; lines without one are dropped.
std::string convert_code1_listing(std::string_view listing);

struct ConversionResult {
    bool converted = false;    // the file was rewritten
    std::string_view message;  // why not, when it was not
};

// The uploaded file read in text mode, converted whole as above and
// written back in text mode in one replacement, so that a failed write
// leaves it as uploaded. Not converted, with the message, when the file
// could not be read or could not be written.
ConversionResult convert_listing_code3(const std::string& name);
ConversionResult convert_listing_code1(const std::string& name);

}  // namespace tolmar::zemo

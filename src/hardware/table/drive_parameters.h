// The drive parameters of the Vavuvo DUVIR controllers, by hardware code,
// in the order a save writes them. Pure: the save and restore utility walks
// these lists, and the controller simulator answers for the same names.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace tolmar::hardware {

// Hardware code 2 (TX100/TX400 with -S5): 25 parameters.
extern const std::array<std::string_view, 25> kCode2Parameters;
// Hardware code 5 (8610/8710 Series): 19 parameters.
extern const std::array<std::string_view, 19> kCode5Parameters;

// The list of the code; empty for a code without drive parameters.
std::span<const std::string_view> drive_parameter_names(int code);

}  // namespace tolmar::hardware

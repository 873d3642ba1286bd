// The controllers and software packages of the hardware selection, the
// hardware code each choice gives, and the "hard.cfg" record of a choice.
// Pure, like the availability table: the Select Hardware screen builds its
// lists from here, and the controller simulator takes its kinds' codes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "hardware/table/availability.h"

namespace tolmar::hardware {

struct ListEntry {
    std::string_view label;  // what the pick list shows
    std::string_view value;  // what the text buffer receives
};

// Controllers of the selection list, numbered 0 (TX100/TX400), 1 (8120/8140
// Series), 2 (8300 Series) and 3 (8610/8710 Series); the number is also the
// digit at offset 18 of the value string.
constexpr int kControllerCount = 4;
std::span<const ListEntry> controller_entries();
std::span<const ListEntry> package_entries();

// The hardware code that choosing the controller gives (package -S5 for the
// TX100/TX400, -S1 for the others); kNoHardware for a number outside 0 to 3.
int16_t controller_code(int number);

using ConfigRecord = std::array<uint8_t, kConfigSize>;
// The record of a code and the two 40-byte text buffers.
ConfigRecord config_record(int16_t code, const char* controller, const char* package);
// The start-up content of a text buffer: 39 blanks and a NUL, then the
// value string and its NUL over their start.
void fill_text_buffer(char* buffer, std::string_view value);
// The record that Select Hardware writes when the controller is chosen
// after start-up. A number outside 0 to 3 gives the first controller's
// text with code kNoHardware.
ConfigRecord selected_config_record(int number);

}  // namespace tolmar::hardware

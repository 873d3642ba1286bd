// The ASCII control bytes that go over the line to a controller, come back
// from it or stand in files, each under one name for every layer: the
// toolkit, its command-line tools and the simulator. Key codes are another
// matter (platform/keys.h): a key is what the keyboard gives, these are bytes.
#pragma once

#include <cstdint>

namespace tolmar::ascii {

constexpr uint8_t kInterrupt = 0x03;  // ETX, Ctrl-C: stops what the controller runs
constexpr uint8_t kAck = 0x06;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kNak = 0x15;
constexpr uint8_t kEndOfFile = 0x1A;  // SUB, Ctrl-Z: the end of a text file
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kDelete = 0x7F;

}  // namespace tolmar::ascii

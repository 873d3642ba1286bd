// How the controller takes a profile: the 24-bit velocity word of one
// sample, the byte count that heads a download file, the memory a profile
// needs, and the limits within which a profile can be encoded at all.
#pragma once

#include <cstdint>

#include "profile/faults.h"
#include "profile/model.h"

namespace tolmar::profile {

constexpr uint32_t kVelocitySignBit = 0x400000;
constexpr uint32_t kLargestMagnitude = 0x3FFFFF;
constexpr uint32_t kEndOfProfileWord = 0x800000;
// Each sample word takes 3 bytes of the controller's memory and the download file.
constexpr uint32_t kBytesPerSample = 3;

// The velocity of one magnitude step: the 32-bit float with bit pattern
// 3B64E1C1, about 1 / 286.331.
float velocity_unit();

// Whether a velocity is a finite number whose magnitude fits in 3FFFFF steps.
bool velocity_encodable(float v);
// The magnitude in steps, truncated, in bits 0 to 21, and bit 22 when v < 0.
// A velocity that is not encodable is held at the largest magnitude.
uint32_t encode_velocity(float v);

// total * 2930 bytes: 3 bytes for each of 976.5625 samples a second.
double profile_memory_needed(float total);
// The integer part of total / 0.001024 * 3 + 1, kept in 16 bits; 0 when the
// total time is not a number or its count is not within 0 to 2^32 - 1.
uint16_t profile_byte_count(float total);

// None, or why the total time makes no profile whose byte count fits in 16 bits.
ProfileFault check_total_time(float total);
// None, or the first reason the parameters make no profile the controller
// can take: not numbers, the total time, an empty velocity range or one
// without 0, or a minimum or maximum velocity beyond the encoding.
ProfileFault check_parameters(const ProfileParameters& parameters);

}  // namespace tolmar::profile

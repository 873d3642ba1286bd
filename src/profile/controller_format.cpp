// The velocity encoding, the byte count and memory estimate, and the checks
// that keep counts, addresses and sample words within their bits.
#include "profile/controller_format.h"

#include <bit>
#include <cmath>

namespace tolmar::profile {
namespace {

constexpr double kSampleSeconds = 0.001024;
constexpr double kBytesPerSecond = 2930.0;

// total / 0.001024 * 3 + 1, before its integer part is taken.
double byte_count_value(float total) {
    return total / kSampleSeconds * kBytesPerSample + 1.0;
}

// The magnitude in steps, rounded to a 32-bit float as the encoding keeps it.
float magnitude_steps(float v) {
    return float(std::fabs(double(v)) / velocity_unit());
}

}  // namespace

float velocity_unit() {
    return std::bit_cast<float>(uint32_t{0x3B64E1C1});
}

bool velocity_encodable(float v) {
    return std::isfinite(v) && magnitude_steps(v) < float(kLargestMagnitude + 1);
}

uint32_t encode_velocity(float v) {
    const uint32_t magnitude =
        velocity_encodable(v) ? uint32_t(magnitude_steps(v)) : kLargestMagnitude;
    return v < 0.0f ? magnitude | kVelocitySignBit : magnitude;
}

double profile_memory_needed(float total) {
    return total * kBytesPerSecond;
}

uint16_t profile_byte_count(float total) {
    const double count = byte_count_value(total);
    if (!(count >= 0.0 && count < 4294967296.0)) return 0;
    return uint16_t(uint32_t(count));
}

ProfileFault check_total_time(float total) {
    if (!std::isfinite(total)) return ProfileFault::NotANumber;
    if (total <= 0.0f) return ProfileFault::TotalTimeNotPositive;
    if (byte_count_value(total) >= 65536.0) return ProfileFault::TotalTimeTooLong;
    return ProfileFault::None;
}

ProfileFault check_parameters(const ProfileParameters& parameters) {
    const float values[] = {parameters.start_time,       parameters.total_time,
                            parameters.min_velocity,     parameters.max_velocity,
                            parameters.max_acceleration, parameters.max_deceleration};
    for (float value : values)
        if (!std::isfinite(value)) return ProfileFault::NotANumber;
    if (const ProfileFault fault = check_total_time(parameters.total_time);
        fault != ProfileFault::None)
        return fault;
    if (!(parameters.max_velocity > parameters.min_velocity))
        return ProfileFault::VelocityRangeEmpty;
    // The cursor starts on the zero line and the profile ends there.
    if (parameters.min_velocity > 0.0f || parameters.max_velocity < 0.0f)
        return ProfileFault::VelocityRangeWithoutZero;
    if (!velocity_encodable(parameters.min_velocity) ||
        !velocity_encodable(parameters.max_velocity))
        return ProfileFault::VelocityTooLarge;
    return ProfileFault::None;
}

}  // namespace tolmar::profile

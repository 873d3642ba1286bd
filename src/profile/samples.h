// The profile resampled for the controller: one velocity every 1.024 ms,
// with the sample time accumulated as a 32-bit float from 0 for as long as
// it is below the total time.
#pragma once

#include <span>
#include <vector>

#include "profile/model.h"

namespace tolmar::profile {

// The 32-bit float nearest 0.001024 s, added to the sample time each step.
constexpr float kSampleStep = 0.001024f;

// The velocity at time s: a breakpoint's own velocity when s is its time,
// else the straight line through the breakpoints on either side. Before the
// first breakpoint the first one's velocity, beyond the last the last one's,
// and 0 without any breakpoint.
float profile_velocity_at(float s, std::span<const ProfilePoint> points, const PlotRectangle& plot,
                          const ProfileParameters& parameters);

// Every sample in order; none when the total time fails check_total_time.
std::vector<float> profile_samples(std::span<const ProfilePoint> points, const PlotRectangle& plot,
                                   const ProfileParameters& parameters);

}  // namespace tolmar::profile

// Sampling of the piecewise-linear profile. The breakpoints' times and
// velocities are worked out once per sequence; each sample then looks for
// the first breakpoint at or after its time, searching from the first.
#include "profile/samples.h"

#include "profile/controller_format.h"

namespace tolmar::profile {
namespace {

std::vector<TimeVelocity> breakpoints(std::span<const ProfilePoint> points,
                                      const PlotRectangle& plot,
                                      const ProfileParameters& parameters) {
    std::vector<TimeVelocity> result;
    result.reserve(points.size());
    for (const ProfilePoint& point : points)
        result.push_back(point_time_velocity(point, plot, parameters));
    return result;
}

float velocity_at(float s, std::span<const TimeVelocity> knots) {
    if (knots.empty()) return 0.0f;
    size_t j = 0;
    while (j < knots.size() && knots[j].time < s)
        ++j;
    if (j == knots.size()) return knots.back().velocity;
    if (j == 0 || knots[j].time == s) return knots[j].velocity;
    // The previous breakpoint's time is below s and this one's is not, so
    // the two times differ and the slope is defined.
    const TimeVelocity previous = knots[j - 1];
    const TimeVelocity next = knots[j];
    const float slope =
        float((double(previous.velocity) - next.velocity) / (double(previous.time) - next.time));
    const float intercept = float(previous.velocity - double(slope) * previous.time);
    return float(intercept + double(slope) * s);
}

}  // namespace

float profile_velocity_at(float s, std::span<const ProfilePoint> points, const PlotRectangle& plot,
                          const ProfileParameters& parameters) {
    return velocity_at(s, breakpoints(points, plot, parameters));
}

std::vector<float> profile_samples(std::span<const ProfilePoint> points, const PlotRectangle& plot,
                                   const ProfileParameters& parameters) {
    std::vector<float> samples;
    if (check_total_time(parameters.total_time) != ProfileFault::None) return samples;
    const std::vector<TimeVelocity> knots = breakpoints(points, plot, parameters);
    for (float s = 0.0f; s < parameters.total_time; s += kSampleStep)
        samples.push_back(velocity_at(s, knots));
    return samples;
}

}  // namespace tolmar::profile

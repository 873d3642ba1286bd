// Segment checks against the maximum acceleration and deceleration, and the
// breakpoint rules built on them.
#include "profile/kinematics.h"

#include <cmath>
#include <utility>

namespace tolmar::profile {

// The ends may come in either time order. They are sorted by time first, because the sign of the
// result depends on which velocity is the later one; check_moved_breakpoint relies on this.
SegmentCheck check_segment(float ta, float va, float tb, float vb, int16_t zero, float amax,
                           float dmax) {
    if (ta > tb) {
        std::swap(ta, tb);
        std::swap(va, vb);
    }
    const double duration = double(tb) - ta;
    float a = duration != 0.0 ? float(std::fabs((double(vb) - va) / duration)) : 0.0f;
    // Ending nearer the reference level than it starts: slowing down. A zero
    // stays +0 so that it never shows as "-0.000".
    if (a != 0.0f && std::fabs(double(vb) - zero) < std::fabs(double(va) - zero)) a = -a;

    SegmentCheck check{true, a};
    // A slope of 0 comes from a level segment or from one without duration. Comparing the
    // velocities lets the level one pass and refuses a jump.
    if (a == 0.0f) {
        check.ok = va == vb;
    } else if ((va < zero && vb > zero) || (va > zero && vb < zero)) {
        // A segment that crosses the reference level slows down and then speeds up, so it must
        // meet both limits and is shown as positive. From -100 to 50 in 1 s, the sign step above
        // gives -150, which becomes 150 here.
        check.acceleration = std::fabs(a);
        check.ok = check.acceleration <= amax && check.acceleration <= dmax;
    } else if (a < 0.0f) {
        check.ok = -a <= dmax;
    } else {
        check.ok = a <= amax;
    }
    return check;
}

namespace {

bool segment_ok(TimeVelocity from, TimeVelocity to, const ProfileParameters& parameters) {
    return check_segment(from.time, from.velocity, to.time, to.velocity, 0,
                         parameters.max_acceleration, parameters.max_deceleration)
        .ok;
}

}  // namespace

BreakpointCheck check_next_breakpoint(TimeVelocity last, TimeVelocity candidate,
                                      const ProfileParameters& parameters) {
    if (!segment_ok(last, candidate, parameters)) return BreakpointCheck::TooSteep;
    // At the total time itself the ramp has no duration, so check_segment accepts such a candidate
    // only when its velocity is already 0.
    if (!segment_ok(candidate, {parameters.total_time, 0.0f}, parameters))
        return BreakpointCheck::CannotDecelerate;
    return BreakpointCheck::Admissible;
}

bool check_moved_breakpoint(TimeVelocity left, TimeVelocity moved, TimeVelocity right,
                            const ProfileParameters& parameters) {
    return segment_ok(moved, left, parameters) && segment_ok(moved, right, parameters);
}

const char* breakpoint_refusal_text(BreakpointCheck check) {
    switch (check) {
        case BreakpointCheck::Admissible:
            return "";
        case BreakpointCheck::TooSteep:
            return "Acelleration/Decelleration Too Great!!";
        case BreakpointCheck::CannotDecelerate:
            return "Cannot Decellerate in Time !!";
    }
    return "";
}

}  // namespace tolmar::profile

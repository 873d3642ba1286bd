// The acceleration rule every segment of a profile obeys, and the rules for
// where the next breakpoint may go while a profile is drawn and where a
// breakpoint between two others may be moved.
#pragma once

#include <cstdint>

#include "profile/model.h"

namespace tolmar::profile {

struct SegmentCheck {
    bool ok = true;
    // Positive away from the reference level, negative towards it.
    float acceleration = 0.0f;
};

// Whether the straight segment from (ta, va) to (tb, vb) keeps within the
// limits, and the acceleration to show. zero is the reference level (0 for
// times and velocities). A jump (no time, different velocities) is never ok;
// a segment exactly at a limit is.
SegmentCheck check_segment(float ta, float va, float tb, float vb, int16_t zero, float amax,
                           float dmax);

enum class BreakpointCheck {
    Admissible,
    TooSteep,          // the segment from the last breakpoint exceeds a limit
    CannotDecelerate,  // no straight ramp to zero velocity at the total time keeps within
};

// Whether a candidate at (t, v) may follow the last placed breakpoint. A
// candidate on the right edge of the plot belongs on the zero row before it
// is checked.
BreakpointCheck check_next_breakpoint(TimeVelocity last, TimeVelocity candidate,
                                      const ProfileParameters& parameters);
// Whether a breakpoint moved to moved keeps both its segments, against its
// left and its right neighbour, within the limits.
bool check_moved_breakpoint(TimeVelocity left, TimeVelocity moved, TimeVelocity right,
                            const ProfileParameters& parameters);

// The editor's words for a refused candidate; empty for an admissible one.
const char* breakpoint_refusal_text(BreakpointCheck check);

}  // namespace tolmar::profile

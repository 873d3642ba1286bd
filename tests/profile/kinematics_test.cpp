// Segment checks against the acceleration limits and the breakpoint rules.
#include "profile/kinematics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolmar::profile {
namespace {

// Checks the rules that decide whether a change of velocity is allowed. check_segment judges one
// straight segment between two time and velocity pairs. check_next_breakpoint, for a point added
// at the end, also asks whether zero can still be reached by the total time, while
// check_moved_breakpoint judges the segments on both sides of a point that moves. Several cases
// lie on a limit and just beyond it, so the comparison at the limit itself is covered.
struct SegmentCase {
    const char* what;
    float ta, va, tb, vb;
    float amax, dmax;
    bool ok;
    float acceleration;
};

TEST(CheckSegment, JudgesEachSegmentAgainstItsLimit) {
    // The sign of the result tells speeding up from slowing down, not the direction of the
    // velocity: -200 to -500 in 0.1 s gives +3000. Movement away from zero is held to amax,
    // movement towards it to dmax, and a crossing to both.
    const SegmentCase cases[] = {
        {"speeding up within the limit", 0.0f, 0, 0.1f, 500, 10000, 10000, true, 5000},
        {"speeding up beyond the limit", 0.0f, 0, 0.1f, 500, 4000, 10000, false, 5000},
        {"exactly at the limit", 0.0f, 0, 0.1f, 500, 5000, 10000, true, 5000},
        {"the points in either order", 0.1f, 500, 0.0f, 0, 10000, 10000, true, 5000},
        {"slowing down within dmax", 0.1f, 500, 0.2f, 0, 100, 5000, true, -5000},
        {"slowing down beyond dmax", 0.1f, 500, 0.2f, 0, 100000, 4000, false, -5000},
        {"crossing zero within both", 0.0f, -300, 0.1f, 300, 6000, 6000, true, 6000},
        {"crossing zero beyond amax", 0.0f, -300, 0.1f, 300, 5999, 6000, false, 6000},
        {"crossing zero beyond dmax", 0.0f, -300, 0.1f, 300, 6000, 5999, false, 6000},
        {"negative, slowing down within dmax", 0.1f, -500, 0.2f, -200, 100, 3000, true, -3000},
        {"negative, slowing down beyond dmax", 0.1f, -500, 0.2f, -200, 100000, 2999, false, -3000},
        {"negative, speeding up", 0.1f, -200, 0.2f, -500, 3000, 100, true, 3000},
        {"a jump at one instant", 0.5f, 0, 0.5f, 100, 100000, 100000, false, 0},
        {"two identical points", 0.5f, 100, 0.5f, 100, 1, 1, true, 0},
        {"a flat segment", 0.0f, 100, 0.5f, 100, 0, 0, true, 0},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SegmentCheck check = check_segment(c.ta, c.va, c.tb, c.vb, 0, c.amax, c.dmax);
        EXPECT_EQ(check.ok, c.ok);
        // Exact equality works because 0.2f is exactly twice 0.1f, so these durations are 0.1f and
        // 500 / 0.1f rounds to 5000.
        EXPECT_EQ(check.acceleration, c.acceleration);
        // A negative zero compares equal to 0, so the check above cannot see it.
        EXPECT_FALSE(std::signbit(check.acceleration) && check.acceleration == 0.0f);
    }
}

TEST(CheckSegment, DirectionIsJudgedAgainstTheReferenceLevel) {
    // Towards 400 from 500 is slowing down towards the reference level.
    const SegmentCheck towards = check_segment(0.0f, 500, 0.1f, 450, 400, 100, 1000);
    EXPECT_TRUE(towards.ok);
    EXPECT_EQ(towards.acceleration, -500.0f);
    // From 300 to 500 crosses the reference level 400.
    const SegmentCheck across = check_segment(0.0f, 300, 0.1f, 500, 400, 2000, 1999);
    // 200 units in 0.1 s is 2000, within amax but over dmax 1999, and a crossing has to meet both.
    EXPECT_FALSE(across.ok);
    EXPECT_EQ(across.acceleration, 2000.0f);
}

ProfileParameters limits(float amax, float dmax) {
    ProfileParameters parameters;
    parameters.max_acceleration = amax;
    parameters.max_deceleration = dmax;
    return parameters;
}

TEST(NextBreakpoint, MustKeepWithinTheLimitsFromTheLastOne) {
    const ProfileParameters parameters = limits(10000, 10000);
    EXPECT_EQ(check_next_breakpoint({0, 0}, {0.1f, 500}, parameters), BreakpointCheck::Admissible);
    EXPECT_EQ(check_next_breakpoint({0, 0}, {0.01f, 500}, parameters), BreakpointCheck::TooSteep);
    // A velocity step at the same time as the last breakpoint.
    EXPECT_EQ(check_next_breakpoint({0.2f, 0}, {0.2f, 1}, parameters), BreakpointCheck::TooSteep);
}

TEST(NextBreakpoint, MustLeaveTimeToSlowDownToZeroByTheTotalTime) {
    const ProfileParameters parameters = limits(100000, 1000);
    // At 0.9 s there is 0.1 s left, so 100 units need exactly 1000 a second, and 101 need 1010.
    // The high max_acceleration keeps the steepness rule out of the way.
    EXPECT_EQ(check_next_breakpoint({0.8f, 100}, {0.9f, 100}, parameters),
              BreakpointCheck::Admissible);
    EXPECT_EQ(check_next_breakpoint({0.8f, 100}, {0.9f, 101}, parameters),
              BreakpointCheck::CannotDecelerate);
    // At the total time no time is left, but a velocity of 0 needs none.
    EXPECT_EQ(check_next_breakpoint({0, 0}, {1.0f, 0}, parameters), BreakpointCheck::Admissible);
}

TEST(NextBreakpoint, RefusalsHaveTheEditorsWords) {
    EXPECT_STREQ(breakpoint_refusal_text(BreakpointCheck::TooSteep),
                 "Acelleration/Decelleration Too Great!!");
    EXPECT_STREQ(breakpoint_refusal_text(BreakpointCheck::CannotDecelerate),
                 "Cannot Decellerate in Time !!");
    EXPECT_STREQ(breakpoint_refusal_text(BreakpointCheck::Admissible), "");
}

// The last case ends at 800 units with 0.05 s left, which would need 16000 a second, and is still
// accepted.
TEST(MovedBreakpoint, BothOfItsSegmentsMustKeepWithinTheLimits) {
    const ProfileParameters parameters = limits(5000, 5000);
    EXPECT_TRUE(check_moved_breakpoint({0, 0}, {0.1f, 500}, {0.2f, 0}, parameters));
    EXPECT_FALSE(check_moved_breakpoint({0, 0}, {0.1f, 500}, {0.15f, 0}, parameters));
    EXPECT_FALSE(check_moved_breakpoint({0.05f, 0}, {0.1f, 500}, {0.2f, 0}, parameters));
    // The rule against the total time is not applied to a moved breakpoint.
    EXPECT_TRUE(check_moved_breakpoint({0, 0}, {0.9f, 900}, {0.95f, 800}, parameters));
}

}  // namespace
}  // namespace tolmar::profile

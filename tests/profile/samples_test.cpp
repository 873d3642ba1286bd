// Resampling a profile every 1.024 ms with the sample time accumulated as a
// 32-bit float.
#include "profile/samples.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolmar::profile {
namespace {

const PlotRectangle kPlot = *plot_rectangle(640, 350);  // L 100, T 20, R 599, B 258

ProfileParameters with_total(float total) {
    ProfileParameters parameters;
    parameters.total_time = total;
    return parameters;
}

// A triangle: zero at the left edge, the maximum velocity half-way, zero at the right edge.
const std::vector<ProfilePoint> kTriangle = {{100, 258}, {349.5f, 20}, {599, 258}};

TEST(SampleSequence, OneSampleForEveryStepBelowTheTotalTime) {
    const struct {
        float total;
        size_t samples;
    } cases[] = {
        {1.0f, 977}, {22.0f, 21482},  // accumulated in float: k * step would give 21485
        {0.01f, 10}, {0.004f, 4},    {0.000001f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(profile_samples(kTriangle, kPlot, with_total(c.total)).size(), c.samples);
    }
}

TEST(SampleSequence, NoneForATotalTimeOutsideTheCount) {
    EXPECT_TRUE(profile_samples(kTriangle, kPlot, with_total(0.0f)).empty());
    EXPECT_TRUE(profile_samples(kTriangle, kPlot, with_total(23.0f)).empty());
}

TEST(SampleSequence, FollowsTheSegmentsBetweenTheBreakpoints) {
    const std::vector<float> samples = profile_samples(kTriangle, kPlot, with_total(1.0f));
    EXPECT_EQ(samples.front(), 0.0f);
    // Sample 244 at 0.249856 s on the rising segment of 2000 units a second.
    EXPECT_NEAR(samples[244], 499.712f, 0.2f);
    // Sample 732 at 0.749568 s on the falling segment.
    EXPECT_NEAR(samples[732], 500.864f, 0.2f);
    EXPECT_NEAR(samples.back(), 1.152f, 0.2f);
}

TEST(VelocityAt, ASampleOnABreakpointTakesItsVelocity) {
    const ProfileParameters parameters = with_total(1.024f);
    // A breakpoint at exactly 0.512 s, which is the sample time 500 * step.
    float s = 0.0f;
    for (int k = 0; k < 500; ++k)
        s += kSampleStep;
    const float x = 100.0f + s / 1.024f * 499.0f;
    const std::vector<ProfilePoint> points = {{100, 258}, {x, 20}, {599, 258}};
    ASSERT_EQ(pixel_to_time(x, 100, 599, 0.0f, 1.024f), s);
    EXPECT_EQ(profile_velocity_at(s, points, kPlot, parameters), 1000.0f);
    EXPECT_EQ(profile_samples(points, kPlot, parameters)[500], 1000.0f);
}

TEST(VelocityAt, BetweenBreakpointsTheLineThroughThem) {
    const ProfileParameters parameters = with_total(1.0f);
    EXPECT_EQ(profile_velocity_at(0.25f, kTriangle, kPlot, parameters), 500.0f);
    EXPECT_EQ(profile_velocity_at(0.75f, kTriangle, kPlot, parameters), 500.0f);
}

TEST(VelocityAt, BeyondTheLastBreakpointTheLastVelocity) {
    const ProfileParameters parameters = with_total(1.0f);
    // The last breakpoint lies left of the right edge, at 0.5 s.
    const std::vector<ProfilePoint> short_profile = {{100, 258}, {349.5f, 139}};
    EXPECT_EQ(profile_velocity_at(0.9f, short_profile, kPlot, parameters), 500.0f);
    const std::vector<float> samples = profile_samples(short_profile, kPlot, parameters);
    EXPECT_EQ(samples.back(), 500.0f);
}

TEST(VelocityAt, BeforeTheFirstBreakpointTheFirstVelocity) {
    ProfileParameters parameters = with_total(1.0f);
    parameters.start_time = 0.5f;  // the graph's left edge is at 0.5 s
    const std::vector<ProfilePoint> points = {{100, 139}, {599, 258}};
    EXPECT_EQ(profile_velocity_at(0.0f, points, kPlot, parameters), 500.0f);
}

TEST(VelocityAt, WithoutBreakpointsZero) {
    EXPECT_EQ(profile_velocity_at(0.5f, {}, kPlot, with_total(1.0f)), 0.0f);
    const std::vector<float> samples = profile_samples({}, kPlot, with_total(0.01f));
    EXPECT_EQ(samples, std::vector<float>(10, 0.0f));
}

}  // namespace
}  // namespace tolmar::profile

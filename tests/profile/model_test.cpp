// The profile model: the plot rectangle of a screen size, the zero row, the
// pixel mappings and the 500-point table.
#include "profile/model.h"

#include <gtest/gtest.h>

namespace tolmar::profile {
namespace {

// Checks how pixels become times and velocities, and the table that holds a profile's points. A
// plot rectangle comes from the screen size, and with the profile's parameters it gives the zero
// row and the time and velocity of a point. Points are kept as pixel positions, so their meaning
// changes with the rectangle. The list tests cover a full table, an empty one and the shifting of
// later points.
struct ScreenCase {
    int width, height;
    int right, bottom;
};

TEST(PlotRectangle, FollowsTheScreenSize) {
    // Left and top stay at 100 and 20; right is the width less 41 and bottom the height less 92,
    // so 320 x 200 gives 279 and 108.
    const ScreenCase cases[] = {
        {640, 350, 599, 258},
        {640, 200, 599, 108},
        {720, 348, 679, 256},
        {320, 200, 279, 108},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        const std::optional<PlotRectangle> plot = plot_rectangle(c.width, c.height);
        ASSERT_TRUE(plot);
        EXPECT_EQ(plot->left, 100);
        EXPECT_EQ(plot->top, 20);
        EXPECT_EQ(plot->right, c.right);
        EXPECT_EQ(plot->bottom, c.bottom);
    }
}

TEST(PlotRectangle, GridStepsOnTheFirstGraphicsMode) {
    const PlotRectangle plot = *plot_rectangle(640, 350);
    EXPECT_EQ(time_grid_step(plot), 49.9f);
    EXPECT_EQ(velocity_grid_step(plot), 47.6f);
}

TEST(PlotRectangle, AScreenWithoutRoomForThePlotHasNone) {
    // 141 - 41 = 100 puts the right edge on the left one, and 112 - 92 = 20 the bottom on the top.
    // One pixel more each way, 142 x 113, is the smallest screen accepted.
    EXPECT_FALSE(plot_rectangle(141, 350));
    EXPECT_FALSE(plot_rectangle(640, 112));
    EXPECT_TRUE(plot_rectangle(142, 113));
    EXPECT_FALSE(plot_is_usable(PlotRectangle{}));
}

TEST(ZeroRow, IsTheBottomEdgeForAMinimumOfZero) {
    const PlotRectangle plot = *plot_rectangle(640, 350);
    const ProfileParameters parameters;
    EXPECT_EQ(zero_row(plot, parameters), 258.0);
    EXPECT_EQ(zero_row_pixel(plot, parameters), 258);
}

TEST(ZeroRow, LiesHalfWayForASymmetricRangeAndIsTruncatedToAPixel) {
    const PlotRectangle plot = *plot_rectangle(640, 350);
    ProfileParameters parameters;
    parameters.min_velocity = -1000.0f;
    EXPECT_EQ(zero_row(plot, parameters), 139.0);
    parameters.min_velocity = -300.0f;
    // 258 - 300 * 238 / 1300 = 203.08
    EXPECT_NEAR(zero_row(plot, parameters), 203.0769, 1e-4);
    EXPECT_EQ(zero_row_pixel(plot, parameters), 203);
}

TEST(ZeroRow, WithoutAVelocityRangeTheBottomEdgeServes) {
    const PlotRectangle plot = *plot_rectangle(640, 350);
    ProfileParameters parameters;
    // Equal limits make the range 0, and the zero row is otherwise found by dividing by that
    // range.
    parameters.min_velocity = parameters.max_velocity;
    EXPECT_EQ(zero_row_pixel(plot, parameters), 258);
}

TEST(PixelMapping, TheEdgesOfThePlotAreTheEdgesOfTheGraph) {
    EXPECT_EQ(pixel_to_time(100, 100, 599, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(pixel_to_time(599, 100, 599, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(pixel_to_time(599, 100, 599, 0.0f, 22.0f), 22.0f);
    EXPECT_EQ(pixel_to_time(349.5f, 100, 599, 0.0f, 1.0f), 0.5f);
    // Rows count downwards, so the bottom edge gives the minimum velocity and the top the maximum.
    EXPECT_EQ(pixel_to_velocity(258, 20, 258, 0.0f, 1000.0f), 0.0f);
    EXPECT_EQ(pixel_to_velocity(20, 20, 258, 0.0f, 1000.0f), 1000.0f);
    EXPECT_EQ(pixel_to_velocity(258, 20, 258, -1000.0f, 1000.0f), -1000.0f);
    EXPECT_EQ(pixel_to_velocity(139, 20, 258, -1000.0f, 1000.0f), 0.0f);
}

TEST(PixelMapping, TheStartTimeEntersTheTimeMapping) {
    EXPECT_EQ(pixel_to_time(100, 100, 599, 0.5f, 1.5f), 0.5f);
    // The last argument is the time at the right edge, not a length: the result is 1.5, not 0.5 +
    // 1.5.
    EXPECT_EQ(pixel_to_time(599, 100, 599, 0.5f, 1.5f), 1.5f);
}

TEST(PixelMapping, APointMapsUnderItsRectangleAndParameters) {
    const PlotRectangle plot = *plot_rectangle(640, 350);
    ProfileParameters parameters;
    parameters.total_time = 2.0f;
    const TimeVelocity tv = point_time_velocity({599, 20}, plot, parameters);
    EXPECT_EQ(tv.time, 2.0f);
    EXPECT_EQ(tv.velocity, 1000.0f);
    // The same point under another screen size means another time and velocity.
    const TimeVelocity other =
        point_time_velocity({599, 20}, *plot_rectangle(720, 348), parameters);
    // The right edge moves to 679, so x = 599 means 499 / 579 of 2 s, about 1.72 s. The top is 20
    // on both screens, so the velocity stays.
    EXPECT_LT(other.time, 2.0f);
    EXPECT_EQ(other.velocity, 1000.0f);
}

TEST(PointList, HoldsFiveHundredPointsAndRefusesTheNext) {
    PointList list;
    for (int i = 0; i < kMaxPoints; ++i)
        ASSERT_TRUE(append_point(list, {float(i), 0.0f}));
    EXPECT_EQ(list.count, 500);
    EXPECT_FALSE(append_point(list, {999.0f, 0.0f}));
    // Place 1 lies inside the list, so the refusal comes from the full table; the checks below
    // look for points moved or overwritten.
    EXPECT_FALSE(insert_point(list, 1, {999.0f, 0.0f}));
    EXPECT_EQ(list.count, 500);
    EXPECT_EQ(points_in_use(list).back().x, 499.0f);
    EXPECT_EQ(list.points[1].x, 1.0f);
}

TEST(PointList, InsertAndRemoveMoveTheLaterPoints) {
    PointList list;
    append_point(list, {100, 258});
    append_point(list, {599, 258});
    ASSERT_TRUE(insert_point(list, 1, {300, 20}));
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.points[1].x, 300.0f);
    EXPECT_EQ(list.points[2].x, 599.0f);
    ASSERT_TRUE(remove_point(list, 0));
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.points[0].x, 300.0f);
    EXPECT_EQ(list.points[1].x, 599.0f);
}

TEST(PointList, PlacesOutsideTheListAreRefused) {
    PointList list;
    EXPECT_FALSE(remove_point(list, 0));
    // The list is empty, so place 1 would leave a gap at 0.
    EXPECT_FALSE(insert_point(list, 1, {}));
    EXPECT_FALSE(insert_point(list, -1, {}));
    append_point(list, {});
    EXPECT_FALSE(remove_point(list, 1));
    EXPECT_FALSE(remove_point(list, -1));
    EXPECT_EQ(list.count, 1);
}

}  // namespace
}  // namespace tolmar::profile

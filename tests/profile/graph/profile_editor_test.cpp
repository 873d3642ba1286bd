// The profile editor driven by key scripts on a 640 x 350 graph: what the
// status and message rows show at each key, the bell, and the points the
// profile ends with.
#include "profile/graph/profile_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "support/framebuffer_text.h"

namespace tolmar::profile {
namespace {

using namespace tolmar::platform;
using testing::framebuffer_text;

constexpr EditorKey kRight{kKeyRight, false};
constexpr EditorKey kLeft{kKeyLeft, false};
constexpr EditorKey kUp{kKeyUp, false};
constexpr EditorKey kShiftRight{kKeyRight, true};
constexpr EditorKey kShiftLeft{kKeyLeft, true};
constexpr EditorKey kShiftUp{kKeyUp, true};
constexpr EditorKey kShiftDown{kKeyDown, true};
constexpr EditorKey kSpace{' ', false};
constexpr EditorKey kDelete{kKeyDel, false};
constexpr EditorKey kEnd{kKeyEnd, false};
constexpr EditorKey kEnter{kKeyEnter, false};
constexpr EditorKey kEsc{kKeyEsc, false};

std::vector<EditorKey> repeat(EditorKey key, int times) {
    return std::vector<EditorKey>(size_t(times), key);
}

class ProfileEditorTest : public ::testing::Test {
  protected:
    graphics::Framebuffer screen{640, 350, testing::graph_font(350)};
    PlotRectangle plot = *plot_rectangle(640, 350);
    ProfileGraph graph{screen, plot};
    ProfileParameters parameters;
    PointList points;
    bool modified = false;
    // What the status and message rows showed as each key was read.
    std::vector<std::string> status;
    std::vector<std::string> messages;
    int bells = 0;

    // Runs the editor on the keys; ESC when they run out.
    void run(std::vector<EditorKey> keys) {
        graph.draw_frame(0);
        size_t next = 0;
        const EditorIo io{[&] {
                              status.push_back(trimmed(graph.layout().status_row));
                              messages.push_back(trimmed(graph.layout().message_row));
                              return next < keys.size() ? keys[next++] : kEsc;
                          },
                          [&] { ++bells; }};
        edit_profile(graph, parameters, points, modified, io);
    }
    std::string trimmed(int row) const {
        std::string text = framebuffer_text(screen, row, 1, 79);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    static std::vector<EditorKey> then(std::vector<EditorKey> a, const std::vector<EditorKey>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    void add(std::initializer_list<ProfilePoint> list) {
        for (ProfilePoint p : list)
            append_point(points, p);
    }
};

TEST_F(ProfileEditorTest, ANewProfileStartsAtTheLeftOnTheZeroRowAndRightMovesOneMillisecond) {
    run({kRight});
    ASSERT_GE(status.size(), 2u);
    EXPECT_EQ(status[0], "Time:0.000 MiliSeconds, Velocity:0.000,Acceleration:0.000");
    EXPECT_EQ(status[1], "Time:0.001 MiliSeconds, Velocity:0.000,Acceleration:0.000");
    // ESC in drawing mode ends the profile at (R, zero row).
    ASSERT_EQ(points.count, 2);
    EXPECT_EQ(points.points[0].x, 100.0f);
    EXPECT_EQ(points.points[0].y, 258.0f);
    EXPECT_EQ(points.points[1].x, 599.0f);
    EXPECT_EQ(points.points[1].y, 258.0f);
    EXPECT_EQ(bells, 0);
    EXPECT_FALSE(modified);
}

TEST_F(ProfileEditorTest, UpAtTheTimeOfTheLastPointIsAJumpAndIsRefused) {
    run({kUp, kRight});
    ASSERT_GE(messages.size(), 3u);
    // The refusal waits for a key with the message shown, then clears it.
    EXPECT_EQ(messages[1], "Acelleration/Decelleration Too Great!!");
    EXPECT_EQ(messages[2], "");
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(status[2], "Time:0.000 MiliSeconds, Velocity:0.000,Acceleration:0.000");
}

TEST_F(ProfileEditorTest, AVelocityThatCannotBeBroughtToZeroByTheEndIsRefused) {
    parameters.max_deceleration = 1000.0f;
    // To x = 550 (0.902 s), then up 10 pixels at a time: 42, 84, then 126
    // velocity units, which would need 1284 units a second to stop.
    run(then(repeat(kShiftRight, 45), {kShiftUp, kShiftUp, kShiftUp, kRight}));
    EXPECT_EQ(messages[48], "Cannot Decellerate in Time !!");
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(status[47].substr(0, 37), "Time:0.902 MiliSeconds, Velocity:84.0");
    EXPECT_EQ(status[49].substr(0, 37), "Time:0.902 MiliSeconds, Velocity:84.0");
}

TEST_F(ProfileEditorTest, TheRightEdgePutsTheCursorOnTheZeroRow) {
    parameters.max_deceleration = 1e6f;
    run(then(then(repeat(kShiftRight, 10), repeat(kShiftUp, 5)), repeat(kShiftRight, 50)));
    EXPECT_EQ(status[15].substr(0, 39), "Time:0.200 MiliSeconds, Velocity:210.08");
    EXPECT_EQ(status.back().substr(0, 38), "Time:1.000 MiliSeconds, Velocity:0.000");
    EXPECT_EQ(bells, 0);
}

TEST_F(ProfileEditorTest, EndAfterAPointAtTheRightEdgeOnlyChangesModeWhileEscAddsAnother) {
    run(then(repeat(kShiftRight, 50), {kSpace, kEnd, kEsc}));
    ASSERT_EQ(points.count, 2);                                          // END appended nothing
    EXPECT_EQ(status.back(), "Time:1.000 MiliSeconds, Velocity:0.000");  // edit mode's status

    points = PointList{};
    status.clear();
    run(then(repeat(kShiftRight, 50), {kSpace, kEsc}));
    ASSERT_EQ(points.count, 3);  // the start, the point at R, and ESC's point at R
    EXPECT_EQ(points.points[1].x, points.points[2].x);
    EXPECT_EQ(points.points[1].y, points.points[2].y);
}

TEST_F(ProfileEditorTest, AReopenedProfileStartsInEditModeAndTheCursorFollowsTheCurve) {
    add({{100, 258}, {349.5f, 20}, {599, 258}});
    run(repeat(kShiftRight, 5));
    EXPECT_EQ(status[0], "Time:0.000 MiliSeconds, Velocity:0.000");
    // 50 pixels along the rising side: 0.1 s and about 200 units; Up changes nothing there.
    EXPECT_EQ(status[5].substr(0, 37), "Time:0.100 MiliSeconds, Velocity:200.");
    EXPECT_FALSE(modified);
}

TEST_F(ProfileEditorTest, SpaceNearAnEndPointMovesOntoItWithoutSelectingTheFirst) {
    add({{100, 258}, {349.5f, 20}, {599, 258}});
    // Near the first point: the cursor goes onto it and nothing follows it.
    run({kRight, kRight, kSpace, kShiftRight, kShiftLeft});
    EXPECT_EQ(status[3], "Time:0.000 MiliSeconds, Velocity:0.000");
    EXPECT_EQ(points.points[0].x, 100.0f);
    EXPECT_EQ(points.count, 3);
}

TEST_F(ProfileEditorTest, TheLastPointSelectedBySpaceIsReleasedByTheNextArrow) {
    add({{100, 258}, {349.5f, 20}, {599, 258}});
    // Two small steps back from the right edge, then SPACE within 6 pixels of the last point.
    run(then(repeat(kShiftRight, 50), {kLeft, kLeft, kSpace, kShiftLeft, kShiftUp}));
    EXPECT_EQ(status[52].substr(0, 23), "Time:0.998 MiliSeconds,");
    EXPECT_EQ(status[53], "Time:1.000 MiliSeconds, Velocity:0.000");
    // Released: the last point stays where it is, the cursor follows the curve.
    EXPECT_EQ(points.points[2].x, 599.0f);
    EXPECT_EQ(points.points[2].y, 258.0f);
    EXPECT_EQ(status[54].substr(0, 23), "Time:0.980 MiliSeconds,");
}

TEST_F(ProfileEditorTest, SpaceOnTheCurveInsertsAPointWithoutChangingItsShape) {
    add({{100, 258}, {349.5f, 20}, {599, 258}});
    graph.draw_frame(0);
    run(then(repeat(kShiftRight, 10), {kSpace, kEnter}));
    ASSERT_EQ(points.count, 4);
    EXPECT_EQ(points.points[1].x, 200.0f);
    // On the line from (100, 258) to (349.5, 20).
    EXPECT_NEAR(points.points[1].y, 258.0f - 100.0f * 238.0f / 249.5f, 0.01f);
    EXPECT_TRUE(modified);
    EXPECT_EQ(bells, 0);
}

TEST_F(ProfileEditorTest, DeleteNearAnEndPointDeletesNothingAndNearAMiddlePointDeletesIt) {
    add({{100, 258}, {349.5f, 20}, {599, 258}});
    run({kDelete});
    EXPECT_EQ(points.count, 3);
    EXPECT_FALSE(modified);

    status.clear();
    // Along the curve to the top point, then DELETE: the cursor lands on the last point.
    run(then(repeat(kShiftRight, 25), {kDelete}));
    ASSERT_EQ(points.count, 2);
    EXPECT_EQ(points.points[1].x, 599.0f);
    EXPECT_TRUE(modified);
    EXPECT_EQ(status.back(), "Time:1.000 MiliSeconds, Velocity:0.000");
}

TEST_F(ProfileEditorTest, ADragThatMakesANeighbouringSegmentTooSteepIsRefused) {
    parameters.max_acceleration = 4000.0f;
    parameters.max_deceleration = 4000.0f;
    // A gentle hump of 400 units over 0.2 s on either side.
    add({{100, 258}, {199.8f, 162.8f}, {299.6f, 258}, {599, 258}});
    // Onto the top point and select it, then up 10 pixels (42 units) at a
    // time: the slopes reach 4000 units a second after 9 steps, and the tenth is refused.
    run(then(then(repeat(kShiftRight, 10), {kSpace}), repeat(kShiftUp, 12)));
    EXPECT_GE(bells, 1);
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         std::string("Acelleration/Decelleration Too Great!!")),
              bells);
    // The point moved while the slope kept within, never beyond.
    const TimeVelocity top = point_time_velocity(points.points[1], plot, parameters);
    EXPECT_LE(top.velocity / top.time, 4000.0f);
    EXPECT_LT(points.points[1].y, 162.8f);
}

TEST_F(ProfileEditorTest, TheTableOfFiveHundredPointsIsNeverOverrun) {
    std::vector<EditorKey> keys;
    for (int i = 0; i < 600; ++i) {
        keys.push_back(kRight);
        keys.push_back(kSpace);
    }
    run(keys);
    ASSERT_EQ(points.count, kMaxPoints);
    EXPECT_EQ(points.points[kMaxPoints - 1].x, 599.0f);
    EXPECT_GE(std::count(messages.begin(), messages.end(), std::string(kProfileFullText)), 1);
    EXPECT_GE(bells, 1);
}

TEST_F(ProfileEditorTest, DeleteInDrawingModeKeepsTheStartPoint) {
    run({kShiftRight, kSpace, kDelete, kDelete, kDelete, kShiftRight, kSpace});
    ASSERT_EQ(points.count, 3);  // start, the point placed again, ESC's end point
    EXPECT_EQ(points.points[0].x, 100.0f);
    EXPECT_EQ(points.points[1].x, 120.0f);
}

}  // namespace
}  // namespace tolmar::profile

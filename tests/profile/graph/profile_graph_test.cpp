// The graph of a profile on each screen size: where the frame, grid,
// labels, status and message rows stand, read off the framebuffer, and the
// whole picture against one golden PNG per screen size.
#include "profile/graph/profile_graph.h"

#include <gtest/gtest.h>

#include <string>

#include "profile/profile_files.h"
#include "support/framebuffer_text.h"
#include "support/png_image.h"
#include "support/pty_harness.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"

namespace tolmar::profile {
namespace {

using graphics::Framebuffer;
using graphics::kBlue;
using graphics::kBrightWhite;
using testing::framebuffer_text;
using testing::graph_font;

// Draws a ProfileGraph into a Framebuffer and compares single pixels and text cells with fixed
// numbers, then runs the profile tool as a separate process and compares its PNG with a stored
// one. The framebuffer tests build the screen first, hand it to the graph with a plot rectangle of
// the same screen size, and call draw_frame before they draw or read anything else. The golden
// tests go through files instead: a profile saved in a scratch folder, the tool's picture beside
// it, and both pictures read back for the comparison. Text rows and columns count from 1.
struct LayoutCase {
    std::string name;
    int width, height;
    // Pixels. In the three cases the plot ends 41 pixels from the screen's width and 92 from its
    // height: 640 - 41 = 599 and 350 - 92 = 258.
    int right, bottom;
    // Text cells, not pixels. The status row and the message row follow directly below the time
    // labels in each case.
    int label_column, time_label_row, status_row, message_row;
    int title_column, free_memory_row, free_memory_column;
};

// GoogleTest's own names take a leading :: here, since plain testing:: is used for the support
// helpers.
class GraphLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(GraphLayoutTest, FrameGridAndTextsStandWhereTheScreenSizePutsThem) {
    const LayoutCase& c = GetParam();
    Framebuffer screen(c.width, c.height, graph_font(c.height));
    const PlotRectangle plot = *plot_rectangle(c.width, c.height);
    EXPECT_EQ(plot.right, c.right);
    EXPECT_EQ(plot.bottom, c.bottom);
    // The graph draws into this very screen, so the pixel reads below see its work; the screen is
    // declared first and so outlives the graph.
    ProfileGraph graph(screen, plot);
    const GraphLayout& layout = graph.layout();
    EXPECT_EQ(layout.label_column, c.label_column);
    EXPECT_EQ(layout.time_label_row, c.time_label_row);
    EXPECT_EQ(layout.status_row, c.status_row);
    EXPECT_EQ(layout.message_row, c.message_row);

    graph.draw_frame(12000);
    // The outline's corners, and the ticks 5 pixels beyond the plot.
    EXPECT_EQ(screen.pixel(100, 20), kBrightWhite);
    EXPECT_EQ(screen.pixel(c.right, c.bottom), kBrightWhite);
    EXPECT_EQ(screen.pixel(100, c.bottom + 5), kBrightWhite);
    EXPECT_EQ(screen.pixel(100, c.bottom + 6), kBlue);
    EXPECT_EQ(screen.pixel(95, 20), kBrightWhite);
    EXPECT_EQ(screen.pixel(94, 20), kBlue);
    // Ticks stick out on the left and at the bottom; to the right of this corner the background
    // begins at once.
    EXPECT_EQ(screen.pixel(c.right + 1, 20), kBlue);
    EXPECT_EQ(framebuffer_text(screen, 1, c.title_column, 18), kGraphTitle);
    // The label takes 26 cells and the number is right-aligned in the next 8, which makes the 34
    // read here.
    EXPECT_EQ(framebuffer_text(screen, c.free_memory_row, c.free_memory_column, 34),
              "Bytes Free on Controller :   12000");

    graph.show_status_row("Time:0.000 MiliSeconds, Velocity:0.000");
    graph.show_editor_message("Cannot Decellerate in Time !!");
    // The text has 38 characters; reading 40 shows that blanks follow it.
    EXPECT_EQ(framebuffer_text(screen, c.status_row, 1, 40),
              "Time:0.000 MiliSeconds, Velocity:0.000  ");
    EXPECT_EQ(framebuffer_text(screen, c.message_row, 1, 29), "Cannot Decellerate in Time !!");
    graph.clear_editor_message();
    EXPECT_EQ(framebuffer_text(screen, c.message_row, 1, 71), std::string(71, ' '));
}

INSTANTIATE_TEST_SUITE_P(
    ScreenSizes, GraphLayoutTest,
    ::testing::Values(LayoutCase{"ega_640x350", 640, 350, 599, 258, 7, 20, 21, 22, 35, 24, 44},
                      LayoutCase{"cga_640x200", 640, 200, 599, 108, 7, 15, 16, 17, 35, 24, 44},
                      LayoutCase{"hercules_720x348", 720, 348, 679, 256, 7, 21, 22, 23, 40, 25,
                                 54}),
    testing::CaseName());

TEST(ProfileGraph, LabelsStandAtTheirRowsAndColumnsOnTheEgaScreen) {
    Framebuffer screen(640, 350, graph_font(350));
    ProfileGraph graph(screen, *plot_rectangle(640, 350));
    const ProfileParameters parameters;
    graph.draw_frame(0);
    graph.draw_axis_labels(parameters);
    // The text grid beside the pixels holds the same texts.
    auto grid_text = [&](int row, int col, int count) {
        // The grid counts from 0 and framebuffer_text from 1, hence the -1 on both row and column.
        std::string text;
        for (int i = 0; i < count; ++i)
            text += graph.text().at(row - 1, col - 1 + i);
        return text;
    };
    // The rows follow from pixel / 14 + 0.9, cut to a whole number. 200.0 lies a fifth of the way
    // up, at 258 - 47.6 = 210.4, and 210.4 / 14 + 0.9 = 15.9 gives row 15.
    const std::pair<int, const char*> velocity_labels[] = {
        {19, " 0.0"}, {15, "200.0"}, {12, "400.0"}, {9, "600.0"}, {5, "800.0"}, {2, "1000.0"}};
    for (auto [row, label] : velocity_labels) {
        const int count = int(std::string(label).size());
        EXPECT_EQ(framebuffer_text(screen, row, 7, count), label) << row;
        EXPECT_EQ(grid_text(row, 7, count), label) << row;
    }
    // Each column is the pixel of its tenth divided by 8 and cut: the second label stands at 100 +
    // 49.9 = 149.9, and 149.9 / 8 = 18.7 gives 18. The steps of 6 and 7 come from that cut.
    const int time_columns[] = {12, 18, 24, 31, 37, 43, 49, 56, 62, 68};
    for (int i = 0; i < 10; ++i) {
        char label[8];
        std::snprintf(label, sizeof label, "%3.2f", double(i) / 10);
        EXPECT_EQ(framebuffer_text(screen, 20, time_columns[i], 4), label) << i;
        EXPECT_EQ(grid_text(20, time_columns[i], 4), label) << i;
    }
    EXPECT_EQ(framebuffer_text(screen, 20, 74, 4), "1.00");
    EXPECT_EQ(grid_text(1, 35, 18), " Velocity Profile ");
    EXPECT_EQ(graph.text().at(10, 40), 0);  // inside the plot: no text
}

TEST(ProfileGraph, ANegativeMinimumGivesTheDashedZeroLineHalfWayUp) {
    Framebuffer screen(640, 350, graph_font(350));
    const PlotRectangle plot = *plot_rectangle(640, 350);
    ProfileGraph graph(screen, plot);
    ProfileParameters parameters;
    parameters.min_velocity = -1000.0f;
    graph.draw_frame(0);
    graph.draw_axis_labels(parameters);
    const int y0 = zero_row_pixel(plot, parameters);
    // Zero is half-way between -1000 and 1000, so the row is 258 - 238 / 2 = 139.
    EXPECT_EQ(y0, 139);
    // Two on, two off from L - 10; the grid lines cross it where they stand.
    std::string dashes;
    for (int x = 90; x < 98; ++x)
        dashes += screen.pixel(x, y0) == kBrightWhite ? '#' : '.';
    EXPECT_EQ(dashes, "##..##..");
    EXPECT_EQ(screen.pixel(606, y0), kBrightWhite);
    // 611 is 521 pixels from the start at 90, and 521 mod 4 = 1 would fall on a lit pixel; blue
    // here means the line has ended, not that this is a gap.
    EXPECT_EQ(screen.pixel(611, y0), kBlue);
    EXPECT_EQ(framebuffer_text(screen, int(y0 / 14.0 + 0.9), 7, 4), " 0.0");
}

TEST(ProfileGraph, TheCursorIsAnArrowBelowItsPointAndHidingPutsBackTheScreen) {
    Framebuffer screen(640, 350, graph_font(350));
    ProfileGraph graph(screen, *plot_rectangle(640, 350));
    graph.draw_frame(0);
    graph.prepare_cursor(100, 258);
    // A full copy taken after prepare_cursor, so the last comparison covers the whole screen and
    // not just the cells under the arrow.
    const std::vector<uint8_t> before = screen.pixels();
    // The fractions are cut, not rounded: 300.7 puts the arrow's axis on column 300.
    graph.show_cursor(300.7f, 100.2f);
    // The apex one pixel below the point, the base of the head 9 wide, the shaft 3.
    EXPECT_EQ(screen.pixel(300, 100), kBlue);
    EXPECT_EQ(screen.pixel(300, 101), kBrightWhite);
    EXPECT_EQ(screen.pixel(299, 101), kBlue);
    for (int x = 296; x <= 304; ++x)
        EXPECT_EQ(screen.pixel(x, 108), kBrightWhite) << x;
    EXPECT_EQ(screen.pixel(299, 112), kBrightWhite);
    EXPECT_EQ(screen.pixel(298, 112), kBlue);
    EXPECT_EQ(screen.pixel(301, 112), kBrightWhite);
    EXPECT_EQ(screen.pixel(300, 113), kBlue);
    graph.hide_cursor_sprite();
    EXPECT_EQ(screen.pixels(), before);
}

// The profile file of a triangle from (L, zero row) up to the top and down to
// (R, zero row) on a 640 x 350 screen, with a zero line: its graph shows
// every kind of element.
void write_golden_profile(const testing::ScratchFolder& folder) {
    ProfileParameters parameters;
    // With -500 to 1500 a quarter of the range lies below zero: 258 - 238 / 4 = 198.5, cut to row
    // 198. The point at row 240 is therefore a negative velocity.
    parameters.min_velocity = -500.0f;
    parameters.max_velocity = 1500.0f;
    PointList points;
    // The first element spells out its type so that the element type of the list can be deduced;
    // the others follow it.
    for (ProfilePoint p : {ProfilePoint{100, 198}, {250, 20}, {400, 198}, {500, 240}, {599, 198}})
        append_point(points, p);
    // ASSERT_ macros return from the function they stand in, which must be void; a failure here
    // ends this helper, not the calling test.
    ASSERT_EQ(save_profile_file(folder.file("GOLDEN.BIN"), parameters, points), ProfileFault::None);
}

// The name is also the file name of the golden picture, so renaming a case means renaming its PNG;
// screen is passed to the tool as it stands.
struct GoldenCase {
    std::string name;
    std::string screen;
};

class GoldenGraphTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenGraphTest, TheDrawnGraphMatchesItsGoldenPicturePixelForPixel) {
    testing::ScratchFolder folder(testing::ScratchFolder::kEmpty);
    write_golden_profile(folder);
    const std::string golden =
        std::string(TOLMAR_TEST_DATA_DIR) + "/graph/" + GetParam().name + ".png";
    const testing::ToolRun run = testing::run_tool(
        TOLMAR_PROFILE_BINARY, {folder.file("GOLDEN.BIN"), "--png", folder.file("out.png"),
                                "--screen", GetParam().screen});
    // Checked before the picture is read, so a failed run reports the tool's own error text.
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::optional<testing::PngImage> drawn = testing::read_png(folder.file("out.png"));
    const std::optional<testing::PngImage> expected = testing::read_png(golden);
    // Both pictures are optional and are dereferenced below, so each must be present first.
    ASSERT_TRUE(drawn);
    ASSERT_TRUE(expected) << golden;
    EXPECT_TRUE(*drawn == *expected) << "compare " << golden << " with a fresh drawing";
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, GoldenGraphTest,
                         ::testing::Values(GoldenCase{"graph_640x350", "640x350"},
                                           GoldenCase{"graph_640x200", "640x200"},
                                           GoldenCase{"graph_720x348", "720x348"}),
                         testing::CaseName());

}  // namespace
}  // namespace tolmar::profile

// The graph as a figure: the SVG that tolmar-profile writes beside the PNG
// of the same profile, and the position plot, whose curve is the velocity
// integrated over time.
#include "profile/graph/graph_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "profile/profile_files.h"
#include "support/framebuffer_text.h"
#include "support/png_image.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"

namespace tolmar::profile {
namespace {

using graphics::Framebuffer;
using graphics::kBrightWhite;
using testing::graph_font;

// The points of the SVG's profile polyline.
std::vector<std::pair<double, double>> polyline_points(const std::string& svg) {
    std::smatch found;
    if (!std::regex_search(svg, found,
                           std::regex("<polyline id=\"profile\"[^>]* points=\"([^\"]*)\"")))
        return {};
    std::vector<std::pair<double, double>> points;
    const std::string list = found[1];
    const std::regex pair("(-?[0-9.]+),(-?[0-9.]+)");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), pair);
         it != std::sregex_iterator(); ++it)
        points.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    return points;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class GraphFigureTest : public ::testing::Test {
  protected:
    testing::ScratchFolder folder{testing::ScratchFolder::kEmpty};
    ProfileParameters parameters;
    PointList points;

    GraphFigureTest() {
        parameters.min_velocity = -500.0f;
        parameters.max_velocity = 1500.0f;
        for (ProfilePoint p :
             {ProfilePoint{100, 198}, {250, 20}, {400, 198}, {500, 240}, {599, 198}})
            append_point(points, p);
        EXPECT_EQ(save_profile_file(folder.file("P.BIN"), parameters, points), ProfileFault::None);
    }
    testing::ToolRun pictures(const std::string& plot) {
        return testing::run_tool(TOLMAR_PROFILE_BINARY,
                                 {folder.file("P.BIN"), "--png", folder.file("P.PNG"), "--svg",
                                  folder.file("P.SVG"), "--plot", plot});
    }
    static bool white_at(const testing::PngImage& png, double x, double y) {
        const size_t at = (size_t(y) * size_t(png.width) + size_t(x)) * 3;
        const graphics::Rgb white = graphics::palette_colour(kBrightWhite);
        return png.rgb[at] == white.r && png.rgb[at + 1] == white.g && png.rgb[at + 2] == white.b;
    }
};

TEST_F(GraphFigureTest, TheSvgHasTheGridLabelsAndTheSegmentsOfThePng) {
    const testing::ToolRun run = pictures("velocity");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string svg = folder.read("P.SVG");
    EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    EXPECT_NE(svg.find("width=\"640\" height=\"350\""), std::string::npos);
    // The outline, 11 + 6 grid lines and the dashed zero line.
    EXPECT_EQ(count_of(svg, "<line "), 4u + 17u + 1u);
    EXPECT_EQ(count_of(svg, "stroke-dasharray"), 1u);
    EXPECT_EQ(count_of(svg, "<text "), count_of(svg, "</text>"));
    for (const char* label :
         {">-500.0<", ">1500.0<", "> 0.0<", ">0.00<", ">1.00<", "> Velocity Profile <"})
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    // Every end point of the SVG's segments is a lit pixel of the PNG, at
    // the profile's points.
    const std::vector<std::pair<double, double>> ends = polyline_points(svg);
    ASSERT_EQ(ends.size(), 5u);
    const std::optional<testing::PngImage> png = testing::read_png(folder.file("P.PNG"));
    ASSERT_TRUE(png);
    const std::span<const ProfilePoint> in_use = points_in_use(points);
    for (size_t i = 0; i < ends.size(); ++i) {
        EXPECT_EQ(ends[i].first, in_use[i].x + 0.5) << i;
        EXPECT_EQ(ends[i].second, in_use[i].y + 0.5) << i;
        EXPECT_TRUE(white_at(*png, ends[i].first, ends[i].second)) << i;
    }
}

TEST_F(GraphFigureTest, ThePositionIsTheVelocityIntegratedOverTime) {
    // A trapezoid from 0 up to 1000 in 0.2 s, held to 0.8 s, down to 0 at
    // 1 s on the default axis (0 to 1000, 0 to 1 s) travels 800 units.
    ProfileParameters trapezoid;
    PointList ramp;
    const PlotRectangle plot = *plot_rectangle(640, 350);
    const float width = float(plot.right - plot.left);
    for (ProfilePoint p : {ProfilePoint{float(plot.left), float(plot.bottom)},
                           {plot.left + 0.2f * width, float(plot.top)},
                           {plot.left + 0.8f * width, float(plot.top)},
                           {float(plot.right), float(plot.bottom)}})
        append_point(ramp, p);
    const Framebuffer screen(640, 350, graph_font(350));
    const GraphFigure figure = graph_figure(PlotKind::Position, screen, plot, trapezoid, ramp);
    EXPECT_EQ(figure.low, 0.0f);
    EXPECT_NEAR(figure.high, 800.0f, 0.01f);
    ASSERT_GE(figure.curve.size(), size_t(plot.right - plot.left));
    EXPECT_EQ(figure.curve.front().y, float(plot.bottom));
    EXPECT_EQ(figure.curve.back().y, float(plot.top));
    // It only rises, and at the end of the ramp, a fifth of the time, it
    // has gone 100 units: an eighth of the way.
    for (size_t i = 1; i < figure.curve.size(); ++i)
        EXPECT_LE(figure.curve[i].y, figure.curve[i - 1].y) << i;
    for (const ProfilePoint& p : figure.curve) {
        if (std::fabs(p.x - (plot.left + 0.2f * width)) < 0.01f) {
            EXPECT_NEAR(p.y, plot.bottom - (plot.bottom - plot.top) / 8.0f, 0.5f);
        }
    }
    bool top_label = false;
    for (const GraphText& text : figure.texts)
        top_label = top_label || text.text == "800.0";
    EXPECT_TRUE(top_label);
}

TEST_F(GraphFigureTest, ASegmentFarBeyondThePlotCostsNoMoreThanThePlotIsWide) {
    // From (L, B) at rest far to the right at the top: the velocity rises
    // linearly, so the position at the end is the mean velocity times the time.
    ProfileParameters axis;
    const PlotRectangle plot = *plot_rectangle(640, 350);
    PointList far;
    for (ProfilePoint p :
         {ProfilePoint{float(plot.left), float(plot.bottom)}, {30000.0f, float(plot.top)}})
        append_point(far, p);
    const Framebuffer screen(640, 350, graph_font(350));
    const GraphFigure figure = graph_figure(PlotKind::Position, screen, plot, axis, far);
    EXPECT_LE(figure.curve.size(), size_t(plot.right - plot.left + 2));
    const TimeVelocity end = point_time_velocity(far.points[1], plot, axis);
    EXPECT_NEAR(figure.high, end.velocity / 2.0f * end.time, 1e-3f * figure.high);
}

TEST_F(GraphFigureTest, ThePositionPngAndSvgDrawTheSameCurve) {
    const testing::ToolRun run = pictures("position");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string svg = folder.read("P.SVG");
    const std::vector<std::pair<double, double>> curve = polyline_points(svg);
    ASSERT_GT(curve.size(), 400u);
    const std::optional<testing::PngImage> png = testing::read_png(folder.file("P.PNG"));
    ASSERT_TRUE(png);
    for (const auto& [x, y] : curve)
        EXPECT_TRUE(white_at(*png, x, y)) << x << "," << y;
    // The dashed zero line is there only when the position goes below 0.
    const Framebuffer screen(640, 350, graph_font(350));
    const GraphFigure figure =
        graph_figure(PlotKind::Position, screen, *plot_rectangle(640, 350), parameters, points);
    EXPECT_EQ(count_of(svg, "stroke-dasharray"), figure.low < 0.0f ? 1u : 0u);
}

}  // namespace
}  // namespace tolmar::profile

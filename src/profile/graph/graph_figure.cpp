/*
 * Builds a velocity or position graph as lists of lines, texts and curve points, then renders
 * those lists on a framebuffer or as SVG text. graph_figure does the computing and settles the
 * value axis first, because the curve's scale, the zero line and the labels depend on its two
 * ends. The two renderers read the finished figure and cut curve coordinates to whole pixels in
 * the same way, so both trace the same points.
 */
#include "profile/graph/graph_figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

namespace tolmar::profile {

using graphics::kBrightWhite;

namespace {

// The position over time of a profile: its velocity integrated segment by
// segment, at every pixel column the segments cross (the velocity is linear
// in between, so the position is exact there). x is in pixels, position
// in velocity units times seconds.
struct PositionSample {
    float x;
    double position;
};

// Positions are relative to the profile's start, which counts as 0; each step adds one trapezoid.
// From velocity 0 to 2 over 1 second in two steps, the areas 0.25 and 0.75 give the same 1.0 as a
// single trapezoid.
std::vector<PositionSample> positions(std::span<const ProfilePoint> points,
                                      const PlotRectangle& plot,
                                      const ProfileParameters& parameters) {
    std::vector<PositionSample> samples;
    if (points.empty()) return samples;
    double position = 0.0;
    samples.push_back({points[0].x, 0.0});
    for (size_t i = 1; i < points.size(); ++i) {
        const TimeVelocity a = point_time_velocity(points[i - 1], plot, parameters);
        const TimeVelocity b = point_time_velocity(points[i], plot, parameters);
        // The trapezoid rule is exact for a linear velocity, so the steps
        // only place the curve's points: one a pixel column, and no more
        // than the plot is wide for a segment that runs far beyond it.
        const double columns = std::ceil(std::fabs(double(points[i].x) - points[i - 1].x));
        // The lower bound of 1 keeps a vertical segment, whose column count is 0, from losing its
        // end point. The upper bound needs plot.right not to lie left of plot.left, since clamp
        // requires ordered bounds.
        const int steps = int(std::clamp(columns, 1.0, double(plot.right - plot.left + 1)));
        double t = a.time;
        double v = a.velocity;
        for (int step = 1; step <= steps; ++step) {
            // Time and velocity are worked out from the segment's start instead of being added up,
            // so rounding errors do not gather on the way to b, where f is 1.
            const double f = double(step) / steps;
            const double t_next = a.time + (double(b.time) - a.time) * f;
            const double v_next = a.velocity + (double(b.velocity) - a.velocity) * f;
            position += (v + v_next) / 2.0 * (t_next - t);
            t = t_next;
            v = v_next;
            samples.push_back(
                {float(points[i - 1].x + (points[i].x - points[i - 1].x) * float(f)), position});
        }
    }
    return samples;
}

// Works character by character, so the ampersand of an inserted entity is not escaped again.
// Quotes pass unchanged, which suits element content but not an attribute value.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

std::string colour_of(uint8_t colour) {
    const graphics::Rgb rgb = graphics::palette_colour(colour);
    // Room for the hash sign, six hex digits and the NUL, as long as no channel exceeds 255.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb.r, rgb.g, rgb.b);
    return text;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

GraphFigure graph_figure(PlotKind kind, const graphics::Framebuffer& screen,
                         const PlotRectangle& plot, const ProfileParameters& parameters,
                         const PointList& points) {
    GraphFigure figure;
    figure.width = screen.width();
    figure.height = screen.height();
    figure.layout = graph_layout(screen, plot);
    figure.plot = plot;
    const std::span<const ProfilePoint> in_use = points_in_use(points);
    if (kind == PlotKind::Velocity) {
        figure.low = parameters.min_velocity;
        figure.high = parameters.max_velocity;
        figure.curve.assign(in_use.begin(), in_use.end());
    } else {
        const std::vector<PositionSample> samples = positions(in_use, plot, parameters);
        // Starting both ends at 0 keeps the start position on the axis even when the profile moves
        // in one direction only.
        double low = 0.0, high = 0.0;
        for (const PositionSample& sample : samples) {
            low = std::min(low, sample.position);
            high = std::max(high, sample.position);
        }
        if (high == low) high = low + 1.0;  // a profile that never moves
        figure.low = float(low);
        figure.high = float(high);
        // Pixels per position unit. With top 50, bottom 250 and positions from -1 to 3 it is 50,
        // so position 0 lands on pixel row 250 - 1 * 50 = 200.
        const double scale = double(plot.bottom - plot.top) / (high - low);
        for (const PositionSample& sample : samples)
            figure.curve.push_back(
                {sample.x, float(plot.bottom - (sample.position - low) * scale)});
    }
    figure.lines.push_back({plot.left, plot.top, plot.right, plot.top});
    figure.lines.push_back({plot.right, plot.top, plot.right, plot.bottom});
    figure.lines.push_back({plot.right, plot.bottom, plot.left, plot.bottom});
    figure.lines.push_back({plot.left, plot.bottom, plot.left, plot.top});
    // The zero line follows the axis ends just found, so a position curve that never goes below 0
    // gets none.
    for (std::vector<GraphLine> more : {grid_lines(plot), zero_line(figure.low, figure.high, plot)})
        figure.lines.insert(figure.lines.end(), more.begin(), more.end());
    figure.texts = frame_texts(screen.text_rows(), screen.text_cols(), 0);
    for (GraphText& text : axis_labels(figure.low, figure.high, parameters.start_time,
                                       parameters.total_time, plot, figure.layout))
        figure.texts.push_back(std::move(text));
    return figure;
}

void draw_figure(graphics::Framebuffer& screen, const GraphFigure& figure) {
    screen.set_background(graphics::kBlue);
    draw_graph_lines(screen, figure.lines);
    for (const GraphText& text : figure.texts)
        screen.text(text.row, text.col, text.text, kBrightWhite);
    // draw_graph_lines has set the style back to solid, so the curve is not dashed like the zero
    // line before it.
    for (size_t i = 1; i < figure.curve.size(); ++i)
        screen.line(int(figure.curve[i - 1].x), int(figure.curve[i - 1].y), int(figure.curve[i].x),
                    int(figure.curve[i].y), kBrightWhite);
}

std::string figure_svg(const GraphFigure& figure) {
    const std::string white = colour_of(kBrightWhite);
    const std::string w = std::to_string(figure.width);
    const std::string h = std::to_string(figure.height);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    svg += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + colour_of(graphics::kBlue) +
           "\"/>\n";
    svg += "<g id=\"grid\" stroke=\"" + white + "\" stroke-width=\"1\" fill=\"none\">\n";
    // A stroke 1 wide centred on 100.5 covers just pixel 100; centred on 100 it would straddle two
    // pixels.
    auto at = [](int pixel) { return number(pixel + 0.5); };
    for (const GraphLine& line : figure.lines)
        svg += "<line x1=\"" + at(line.x1) + "\" y1=\"" + at(line.y1) + "\" x2=\"" + at(line.x2) +
               "\" y2=\"" + at(line.y2) + "\"" + (line.dashed ? " stroke-dasharray=\"2 2\"" : "") +
               "/>\n";
    svg += "</g>\n";
    // Each text sits in its cells: its left edge at its column, its
    // baseline a quarter of a row above the row's bottom.
    const GraphLayout& layout = figure.layout;
    svg += "<g id=\"labels\" font-family=\"monospace\" font-size=\"" +
           std::to_string(layout.row_height) + "\" fill=\"" + white +
           "\" xml:space=\"preserve\">\n";
    // Cells count from 1, hence col - 1. In rows of 16 pixels, row 3 ends at 48 and its baseline
    // is 44. textLength fits each text to its cells whatever the viewer's font width.
    for (const GraphText& text : figure.texts)
        svg += "<text x=\"" + std::to_string((text.col - 1) * layout.col_width) + "\" y=\"" +
               number(text.row * layout.row_height - layout.row_height / 4.0) + "\" textLength=\"" +
               std::to_string(int(text.text.size()) * layout.col_width) + "\">" +
               escaped(text.text) + "</text>\n";
    svg += "</g>\n";
    svg += "<polyline id=\"profile\" stroke=\"" + white +
           "\" stroke-width=\"1\" fill=\"none\" points=\"";
    for (size_t i = 0; i < figure.curve.size(); ++i) {
        if (i > 0) svg += ' ';
        svg += number(int(figure.curve[i].x) + 0.5) + "," + number(int(figure.curve[i].y) + 0.5);
    }
    svg += "\"/>\n</svg>\n";
    return svg;
}

}  // namespace tolmar::profile

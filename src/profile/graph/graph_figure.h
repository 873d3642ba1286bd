// The profile graph as a figure of lines, text and one curve, for the
// pictures made without the editor: the velocity over time as drawn, or the
// position the axis reaches over time. The figure keeps the editor's layout
// (the same plot rectangle, grid and text cells), so it can be drawn on a
// framebuffer or written as SVG and lies over the editor's picture.
#pragma once

#include <string>
#include <vector>

#include "graphics/framebuffer.h"
#include "profile/graph/profile_graph.h"
#include "profile/model.h"

namespace tolmar::profile {

enum class PlotKind { Velocity, Position };

struct GraphFigure {
    int width = 0;  // of the screen, in pixels
    int height = 0;
    GraphLayout layout;
    PlotRectangle plot;
    std::vector<GraphLine> lines;     // the outline, the grid, the zero line
    std::vector<GraphText> texts;     // the title, banner, free bytes and labels
    std::vector<ProfilePoint> curve;  // in screen pixels, left to right
    float low = 0.0f;                 // the value axis: the bottom edge's value
    float high = 0.0f;                // and the top edge's
};

// The figure of a profile on the screen (whose size and font give the
// layout). The velocity curve runs through the profile's points; the
// position curve is the velocity integrated over time, one point per pixel
// column, on an axis from the lowest to the highest position reached
// (0 included).
GraphFigure graph_figure(PlotKind kind, const graphics::Framebuffer& screen,
                         const PlotRectangle& plot, const ProfileParameters& parameters,
                         const PointList& points);

// The figure drawn on the screen as the editor draws its graph: blue
// background, everything else in bright white.
void draw_figure(graphics::Framebuffer& screen, const GraphFigure& figure);

// The figure as an SVG document of the screen's size: a line element per
// line, a text element per text at its cell, a polyline for the curve.
// Pixel coordinates are pixel centres (x + 0.5, y + 0.5).
std::string figure_svg(const GraphFigure& figure);

}  // namespace tolmar::profile

// The point table's edits, the plot rectangle of a screen size and the
// pixel mappings. Each formula is evaluated in double precision and rounded
// to a 32-bit float only where a 32-bit value is kept.
#include "profile/model.h"

#include <algorithm>
#include <cmath>

namespace tolmar::profile {
namespace {

constexpr int kPlotLeft = 100;
constexpr int kPlotTop = 20;
constexpr int kRightMargin = 41;
constexpr int kBottomMargin = 92;

}  // namespace

std::span<const ProfilePoint> points_in_use(const PointList& list) {
    return {list.points.data(), size_t(std::clamp<int>(list.count, 0, kMaxPoints))};
}

bool append_point(PointList& list, ProfilePoint point) {
    return insert_point(list, list.count, point);
}

bool insert_point(PointList& list, int index, ProfilePoint point) {
    if (list.count >= kMaxPoints || index < 0 || index > list.count) return false;
    auto at = list.points.begin() + index;
    std::move_backward(at, list.points.begin() + list.count, list.points.begin() + list.count + 1);
    *at = point;
    ++list.count;
    return true;
}

bool remove_point(PointList& list, int index) {
    if (index < 0 || index >= list.count) return false;
    auto at = list.points.begin() + index;
    std::move(at + 1, list.points.begin() + list.count, at);
    --list.count;
    return true;
}

std::optional<PlotRectangle> plot_rectangle(int width, int height) {
    const PlotRectangle plot{kPlotLeft, kPlotTop, width - kRightMargin, height - kBottomMargin};
    if (!plot_is_usable(plot)) return std::nullopt;
    return plot;
}

bool plot_is_usable(const PlotRectangle& plot) {
    return plot.right > plot.left && plot.bottom > plot.top;
}

float time_grid_step(const PlotRectangle& plot) {
    return float(double(plot.right - plot.left) / kTimeDivisions);
}

float velocity_grid_step(const PlotRectangle& plot) {
    return float(double(plot.bottom - plot.top) / kVelocityDivisions);
}

// Without a finite velocity range there is no zero row to find; the bottom
// edge then serves, as it does for a minimum velocity of 0.
double zero_row(const PlotRectangle& plot, const ProfileParameters& parameters) {
    const double range = double(parameters.max_velocity) - parameters.min_velocity;
    if (!(range > 0.0) || !std::isfinite(range)) return plot.bottom;
    return plot.bottom + parameters.min_velocity * double(plot.bottom - plot.top) / range;
}

// A row far off the screen (from parameters no window lets through) is held
// within reach of an int rather than converted out of range.
int zero_row_pixel(const PlotRectangle& plot, const ProfileParameters& parameters) {
    constexpr double kFarRow = 1e9;
    return int(std::clamp(zero_row(plot, parameters), -kFarRow, kFarRow));
}

float pixel_to_time(float x, int left, int right, float start, float total) {
    return float(start + (double(total) - start) / double(right - left) * (double(x) - left));
}

float pixel_to_velocity(float y, int top, int bottom, float vmin, float vmax) {
    return float(vmin + (double(vmax) - vmin) / double(bottom - top) * (double(bottom) - y));
}

TimeVelocity point_time_velocity(ProfilePoint point, const PlotRectangle& plot,
                                 const ProfileParameters& parameters) {
    return {
        pixel_to_time(point.x, plot.left, plot.right, parameters.start_time, parameters.total_time),
        pixel_to_velocity(point.y, plot.top, plot.bottom, parameters.min_velocity,
                          parameters.max_velocity)};
}

}  // namespace tolmar::profile

// The velocity profile as the system keeps it: the six parameters, the
// breakpoints in plot pixels with their 500-point table, the plot rectangle
// of a screen size, and the mappings from a pixel position to time and
// velocity. Depends on no screen and no terminal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tolmar::profile {

// Six 32-bit floats, kept and stored in this order.
struct ProfileParameters {
    float start_time = 0.0f;  // time at the left edge of the graph, seconds
    float total_time = 1.0f;  // time at the right edge of the graph, seconds
    float min_velocity = 0.0f;
    float max_velocity = 1000.0f;
    float max_acceleration = 10000.0f;  // velocity units per second
    float max_deceleration = 10000.0f;
};

// One breakpoint in plot pixel coordinates (fractions allowed, y downwards).
struct ProfilePoint {
    float x = 0.0f;
    float y = 0.0f;
};

constexpr int kMaxPoints = 500;

// The breakpoints in time order, in a fixed table of 500 with a 16-bit count.
struct PointList {
    std::array<ProfilePoint, kMaxPoints> points{};
    int16_t count = 0;
};

std::span<const ProfilePoint> points_in_use(const PointList& list);
// Adds a point after the last one; false (the list unchanged) when the table is full.
bool append_point(PointList& list, ProfilePoint point);
// Puts a point at place index, moving the later ones up; false (the list
// unchanged) when the table is full or index is not within 0 to count.
bool insert_point(PointList& list, int index, ProfilePoint point);
// Takes out the point at index, moving the later ones down; false (the list
// unchanged) when there is no point at index.
bool remove_point(PointList& list, int index);

// The rectangle of the graphics screen the profile lives in, in whole pixels.
struct PlotRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

constexpr int kTimeDivisions = 10;
constexpr int kVelocityDivisions = 5;

// L = 100, T = 20, R = width - 41, B = height - 92; no rectangle when the
// screen is too small to leave the plot any width or height.
std::optional<PlotRectangle> plot_rectangle(int width, int height);
// Whether the rectangle has width and height, so the mappings below are defined.
bool plot_is_usable(const PlotRectangle& plot);
// The grid steps XS = (R - L) / 10 and YS = (B - T) / 5.
float time_grid_step(const PlotRectangle& plot);
float velocity_grid_step(const PlotRectangle& plot);

// The pixel row of velocity zero: B + vmin * (B - T) / (vmax - vmin); B
// when the maximum velocity is not above the minimum.
double zero_row(const PlotRectangle& plot, const ProfileParameters& parameters);
// The zero row truncated to a whole pixel, where the start and end points sit.
int zero_row_pixel(const PlotRectangle& plot, const ProfileParameters& parameters);

// The two mappings are defined only for a usable plot rectangle.
// start + (total - start) / (R - L) * (x - L).
float pixel_to_time(float x, int left, int right, float start, float total);
// vmin + (vmax - vmin) / (B - T) * (B - y).
float pixel_to_velocity(float y, int top, int bottom, float vmin, float vmax);

struct TimeVelocity {
    float time = 0.0f;
    float velocity = 0.0f;
};

// The time and velocity of a point under the plot rectangle and parameters.
TimeVelocity point_time_velocity(ProfilePoint point, const PlotRectangle& plot,
                                 const ProfileParameters& parameters);

}  // namespace tolmar::profile

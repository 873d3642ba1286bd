// Where everything of the graph stands, in pixels and text cells, and its
// drawing on the framebuffer. Everything is drawn in the brightest colour on
// the blue background; erasing draws in the background colour.
#include "profile/graph/profile_graph.h"

#include <cstdio>
#include <string>

namespace tolmar::profile {

using graphics::kBlue;
using graphics::kBrightWhite;
using graphics::PixelRect;

namespace {

constexpr uint16_t kZeroLineDashes = 0xCCCC;  // two pixels on, two off
constexpr int kTick = 5;                      // pixels the grid lines reach beyond the plot
constexpr int kZeroLineOverhang = 10;
constexpr int kLabelGap = 40;  // pixels between the labels' column and the plot

template <class... Args>
std::string format(const char* pattern, Args... args) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// Tests the minimum alone: when it is 0, the zero row is the plot's bottom edge, which the outline
// already draws. zero_line makes the same test, and the two must agree.
bool has_zero_line(const ProfileParameters& parameters) {
    return parameters.min_velocity != 0.0f;
}

}  // namespace

// Rows count from 1. With 480 pixels in 30 rows and plot.bottom at 400, a row is 16 high and the
// bottom edge lies at 25.0, so time labels, status and message go to rows 27, 28 and 29. The
// fallback of 1 keeps the divisions defined when there are no text cells.
GraphLayout graph_layout(const graphics::Framebuffer& screen, const PlotRectangle& plot) {
    GraphLayout layout;
    layout.row_height = screen.text_rows() > 0 ? screen.height() / screen.text_rows() : 1;
    layout.col_width = screen.text_cols() > 0 ? screen.width() / screen.text_cols() : 1;
    layout.label_column = (plot.left - kLabelGap) / layout.col_width;
    const double bottom_row = double(plot.bottom) / layout.row_height;
    layout.time_label_row = int(bottom_row + 2.0);
    layout.status_row = int(bottom_row + 3.0);
    layout.message_row = layout.status_row + 1;
    return layout;
}

// Starts one pixel below the cursor point, so the arrow leaves the point itself visible.
// prepare_cursor draws inside this rectangle and show_cursor saves it, so a change to the arrow's
// shape must be matched here.
PixelRect cursor_area(float x, float y) {
    const int cx = int(x);
    const int cy = int(y);
    return PixelRect{cx - 4, cy + 1, cx + 4, cy + 12};
}

std::vector<GraphLine> grid_lines(const PlotRectangle& plot) {
    std::vector<GraphLine> lines;
    const float time_step = time_grid_step(plot);
    const float velocity_step = velocity_grid_step(plot);
    for (int i = 0; i <= kTimeDivisions; ++i) {
        // Computed from the plot's edge, not from the previous line, so the cut to whole pixels
        // does not add up across the grid.
        const int x = int(float(plot.left) + float(i) * time_step);
        lines.push_back({x, plot.top, x, plot.bottom + kTick});
    }
    for (int i = 0; i <= kVelocityDivisions; ++i) {
        const int y = int(float(plot.top) + float(i) * velocity_step);
        lines.push_back({plot.left - kTick, y, plot.right, y});
    }
    return lines;
}

std::vector<GraphText> frame_texts(int text_rows, int text_cols, int available_bytes) {
    const std::string banner = kGraphBanner;
    std::string free_text =
        format("Bytes Free on Controller : %7i", available_bytes < 0 ? 0 : available_bytes);
    const int free_col = text_cols - int(free_text.size()) - 2;
    return {{1, (text_cols - 18) / 2 + 4, kGraphTitle},
            {text_rows, (text_cols - int(banner.size())) / 2 + 4, banner},
            {text_rows - 1, free_col, std::move(free_text)}};
}

namespace {

// An axis from low to high as the parameters the zero row is found from.
ProfileParameters value_axis(float low, float high) {
    ProfileParameters axis;
    axis.min_velocity = low;
    axis.max_velocity = high;
    return axis;
}

}  // namespace

std::vector<GraphText> axis_labels(float low, float high, float start, float total,
                                   const PlotRectangle& plot, const GraphLayout& layout) {
    std::vector<GraphText> texts;
    const double row_height = layout.row_height;
    // The fifths can miss 0: from -10 to 10 they are -10, -6, -2, 2, 6 and 10, so 0 gets its own
    // label. With low at 0, the first of them is 0 already.
    if (low != 0.0f) {
        // Adding 0.9 rounds up except in roughly the first tenth of a row: in rows of 16, pixel
        // 408 gives row 26 but pixel 400 gives 25.
        const int row = int(zero_row_pixel(plot, value_axis(low, high)) / row_height + 0.9);
        texts.push_back({row, layout.label_column, " 0.0"});
    }
    float label = low;
    const float label_step = (high - low) / 5.0f;
    const float velocity_step = velocity_grid_step(plot);
    // k is cut to a whole pixel each time round, so it drifts upwards. With bottom 333, top 30 and
    // a step of 60.6 it runs 333, 272, 211, 150, 89, 28, and the kTick of slack still lets 28 have
    // the top label.
    for (int k = plot.bottom; k >= plot.top - kTick; k = int(float(k) - velocity_step)) {
        texts.push_back({int(k / row_height + 0.9), layout.label_column, format("%4.1f", label)});
        label += label_step;
    }
    const float time_step = time_grid_step(plot);
    const float span = total - start;
    for (int i = 0; i <= kTimeDivisions; ++i) {
        const float time = start + float(i) * span / 10.0f;
        // The quotient counts cells from 0 but serves as a column counted from 1, so a label
        // starts one cell left of its grid line's cell.
        const int col = int((float(i) * time_step + float(plot.left)) / float(layout.col_width));
        texts.push_back({layout.time_label_row, col, format("%3.2f", time)});
    }
    return texts;
}

std::vector<GraphLine> zero_line(float low, float high, const PlotRectangle& plot) {
    if (low == 0.0f) return {};
    const int y0 = zero_row_pixel(plot, value_axis(low, high));
    return {{plot.left - kZeroLineOverhang, y0, plot.right + kZeroLineOverhang, y0, true}};
}

ProfileGraph::ProfileGraph(graphics::Framebuffer& screen, const PlotRectangle& plot)
    : screen_(screen),
      plot_(plot),
      layout_(graph_layout(screen, plot)),
      text_(screen.text_rows(), screen.text_cols()) {}

void ProfileGraph::put_text(int row, int col, std::string_view text) {
    screen_.text(row, col, text, kBrightWhite);
    text_.put(row, col, text);
}

// The style is a setting of the screen that outlasts the call. It ends as solid because
// draw_segment and prepare_cursor draw without setting one.
void draw_graph_lines(graphics::Framebuffer& screen, const std::vector<GraphLine>& lines) {
    for (const GraphLine& line : lines) {
        screen.set_line_style(line.dashed ? kZeroLineDashes : graphics::kSolidLine);
        screen.line(line.x1, line.y1, line.x2, line.y2, kBrightWhite);
    }
    screen.set_line_style(graphics::kSolidLine);
}

void ProfileGraph::draw_texts(const std::vector<GraphText>& texts) {
    for (const GraphText& text : texts)
        put_text(text.row, text.col, text.text);
}

void ProfileGraph::draw_frame(int available_bytes) {
    screen_.set_background(kBlue);
    screen_.rectangle(plot_.left, plot_.top, plot_.right, plot_.bottom, kBrightWhite);
    draw_graph_lines(screen_, grid_lines(plot_));
    draw_texts(frame_texts(screen_.text_rows(), screen_.text_cols(), available_bytes));
}

void ProfileGraph::draw_grid(const ProfileParameters& parameters) {
    draw_graph_lines(screen_, grid_lines(plot_));
    draw_graph_lines(screen_, zero_line(parameters.min_velocity, parameters.max_velocity, plot_));
}

void ProfileGraph::draw_axis_labels(const ProfileParameters& parameters) {
    // draw_frame gets no parameters and leaves the zero line out; this redraw adds it.
    if (has_zero_line(parameters)) draw_grid(parameters);
    draw_texts(axis_labels(parameters.min_velocity, parameters.max_velocity, parameters.start_time,
                           parameters.total_time, plot_, layout_));
}

// The blue pass erases an earlier line with the same ends, since both passes cut to the same
// pixels. It also wipes grid pixels on its way, which draw_grid can put back.
void ProfileGraph::draw_segment(ProfilePoint from, ProfilePoint to, bool visible) {
    screen_.line(int(from.x), int(from.y), int(to.x), int(to.y), kBlue);
    if (visible) screen_.line(int(from.x), int(from.y), int(to.x), int(to.y), kBrightWhite);
}

// Draws the arrow just long enough to save it as sprite_, then puts the old pixels back. A cursor
// on show must be hidden first, because the flag is cleared without restoring what lies under it.
void ProfileGraph::prepare_cursor(float x, float y) {
    const PixelRect area = cursor_area(x, y);
    const graphics::SavedRect under = screen_.save(area);
    const int cx = int(x);
    const int cy = int(y);
    // The head: apex one pixel below the cursor point, base 8 pixels down and 9 wide.
    for (int row = 0; row <= 7; ++row) {
        // This is row * 4 / 7 rounded to the nearest: 0, 1, 1, 2, 2, 3, 3, 4.
        const int half = (row * 4 + 3) / 7;
        screen_.line(cx - half, cy + 1 + row, cx + half, cy + 1 + row, kBrightWhite);
    }
    for (int col = -1; col <= 1; ++col)
        screen_.line(cx + col, cy + 4, cx + col, cy + 12, kBrightWhite);
    sprite_ = screen_.save(area);
    screen_.restore(under);
    cursor_shown_ = false;
}

void ProfileGraph::show_cursor(float x, float y) {
    // Must come before the save below, or pixels of the old arrow could end up in under_cursor_
    // and come back later.
    hide_cursor_sprite();
    const PixelRect area = cursor_area(x, y);
    under_cursor_ = screen_.save(area);
    graphics::SavedRect placed = sprite_;
    placed.area = area;
    screen_.restore(placed);
    cursor_shown_ = true;
}

// Puts back what show_cursor saved, so anything drawn in that rectangle meanwhile is lost. A
// second call does nothing.
void ProfileGraph::hide_cursor_sprite() {
    if (!cursor_shown_) return;
    screen_.restore(under_cursor_);
    cursor_shown_ = false;
}

void ProfileGraph::show_status_row(std::string_view text) {
    // Blanks go first so that a shorter text leaves no tail of a longer one.
    put_text(layout_.status_row, 1, std::string(kStatusRowWidth, ' '));
    put_text(layout_.status_row, 1, text);
}

// Nothing is blanked first here, so clear_editor_message has to come between a longer message and
// a shorter one.
void ProfileGraph::show_editor_message(std::string_view text) {
    put_text(layout_.message_row, 1, text);
}

void ProfileGraph::clear_editor_message() {
    put_text(layout_.message_row, 1, std::string(kStatusRowWidth, ' '));
}

}  // namespace tolmar::profile

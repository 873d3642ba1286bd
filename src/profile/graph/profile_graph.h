// The profile graph on a framebuffer: the framed plot with its 10 x 5 grid
// and ticks, the title, banner and free-memory text, the velocity and time
// labels, the dashed zero line, the profile's segments, the arrow cursor,
// the status row and the message row. Draws only: the editor decides what.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graphics/framebuffer.h"
#include "graphics/text_cells.h"
#include "profile/model.h"

namespace tolmar::profile {

constexpr const char* kGraphTitle = " Velocity Profile ";
constexpr const char* kGraphBanner = " ORVANTEK Motion Control Products (c) 1994 ";
// Width of the blanks that clear the status and message rows.
constexpr int kStatusRowWidth = 71;

// The text positions of the graph's layout under one screen, 1-based.
struct GraphLayout {
    int row_height = 0;    // pixels per text row
    int col_width = 0;     // pixels per text column
    int label_column = 0;  // the velocity labels' column
    int time_label_row = 0;
    int status_row = 0;
    int message_row = 0;
};

GraphLayout graph_layout(const graphics::Framebuffer& screen, const PlotRectangle& plot);

// A line of the graph between two pixels, both ends included; dashed is
// the zero line's two pixels on, two off.
struct GraphLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool dashed = false;
};
// Text at a 1-based text row and column.
struct GraphText {
    int row = 0;
    int col = 0;
    std::string text;
};

// The grid lines with their ticks (the outline is drawn apart).
std::vector<GraphLine> grid_lines(const PlotRectangle& plot);
// The title, the banner and "Bytes Free on Controller : %7i" (0 for
// negative bytes) on a screen of that many text rows and columns.
std::vector<GraphText> frame_texts(int text_rows, int text_cols, int available_bytes);
// The labels of an axis from low (the bottom edge) to high (the top edge):
// " 0.0" beside the zero line when low is not 0, the six value labels from
// the bottom up, and the 11 time labels from start to total.
std::vector<GraphText> axis_labels(float low, float high, float start, float total,
                                   const PlotRectangle& plot, const GraphLayout& layout);
// The dashed zero line from L - 10 to R + 10 of such an axis, when low is not 0.
std::vector<GraphLine> zero_line(float low, float high, const PlotRectangle& plot);
// Draws the lines in the brightest colour, the dashed ones two pixels on,
// two off; the screen's line style is solid afterwards.
void draw_graph_lines(graphics::Framebuffer& screen, const std::vector<GraphLine>& lines);

class ProfileGraph {
  public:
    // The graph of one editing run on the screen, in the plot rectangle
    // computed from the screen's size. The screen must outlive the graph and
    // be large enough that plot_rectangle gives a rectangle.
    ProfileGraph(graphics::Framebuffer& screen, const PlotRectangle& plot);

    graphics::Framebuffer& screen() { return screen_; }
    const PlotRectangle& plot() const { return plot_; }
    const GraphLayout& layout() const { return layout_; }
    // The text the graph has written on the screen's text grid.
    const graphics::TextCells& text() const { return text_; }

    // The blue background, the outline, the grid with its ticks, the title,
    // the banner and "Bytes Free on Controller : %7i" (0 for negative bytes).
    void draw_frame(int available_bytes);
    // The grid lines with their ticks and, when the minimum velocity is not
    // 0, the dashed zero line from L - 10 to R + 10.
    void draw_grid(const ProfileParameters& parameters);
    // " 0.0" beside the zero line when the minimum velocity is not 0, the
    // velocity labels from the bottom up and the 11 time labels.
    void draw_axis_labels(const ProfileParameters& parameters);
    // Erases the segment, then draws it again when visible.
    void draw_segment(ProfilePoint from, ProfilePoint to, bool visible);

    // Makes the arrow sprite at the cursor's first position (the screen
    // there is left as it was). Must come before the first show_cursor.
    void prepare_cursor(float x, float y);
    // Keeps the screen under the arrow and puts the arrow on it; a second
    // show without a hide first hides the arrow shown.
    void show_cursor(float x, float y);
    // Puts back what was under the arrow; nothing when it is not shown.
    void hide_cursor_sprite();

    // The status row: 71 blanks at column 1, then the text there.
    void show_status_row(std::string_view text);
    // The message row: the text at column 1, or 71 blanks.
    void show_editor_message(std::string_view text);
    void clear_editor_message();

  private:
    graphics::Framebuffer& screen_;
    PlotRectangle plot_;
    GraphLayout layout_;
    graphics::TextCells text_;
    graphics::SavedRect sprite_;
    graphics::SavedRect under_cursor_;
    bool cursor_shown_ = false;
    void draw_texts(const std::vector<GraphText>& texts);
    // Text on the screen, kept in the text grid too.
    void put_text(int row, int col, std::string_view text);
};

// The rectangle the arrow takes for a cursor at (x, y): (x - 4, y + 1) to
// (x + 4, y + 12), the coordinates truncated.
graphics::PixelRect cursor_area(float x, float y);

}  // namespace tolmar::profile

// The editor's keys as one object per run: the cursor, the mode, the
// selection and the last placed point, over the designer's point list.
#include "profile/graph/profile_editor.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/keys.h"
#include "profile/kinematics.h"

namespace tolmar::profile {
namespace {

using platform::kKeyDel;
using platform::kKeyDown;
using platform::kKeyEnd;
using platform::kKeyEnter;
using platform::kKeyEsc;
using platform::kKeyLeft;
using platform::kKeyRight;
using platform::kKeyUp;

constexpr float kShiftStep = 10.0f;
// Both axes are tested on their own and 6 itself counts, so the catch area is a square around the
// point, not a circle.
constexpr float kNear = 6.0f;  // pixels within which the cursor is on a point
constexpr int kSpace = ' ';

enum class Mode { Drawing, Edit };

bool near(ProfilePoint a, float x, float y) {
    return std::fabs(a.x - x) <= kNear && std::fabs(a.y - y) <= kNear;
}

// The y of the segment from a to b at x.
float segment_y_at(ProfilePoint a, ProfilePoint b, float x) {
    float slope = 0.0f;
    if (b.x - a.x != 0.0f) {
        slope = std::fabs((b.y - a.y) / (b.x - a.x));
        if (b.y < a.y) slope = -slope;
    }
    return b.y + slope * (x - b.x);
}

// Cursor and points are held in pixels; time and velocity are worked out from them with at() when
// a check or the status row needs them. run() passes each key to one handler, and a handler that
// draws hides the arrow first and shows it again afterwards.
class Editor {
  public:
    Editor(ProfileGraph& graph, const ProfileParameters& parameters, PointList& points,
           bool& modified, const EditorIo& io)
        : graph_(graph),
          plot_(graph.plot()),
          parameters_(parameters),
          points_(points),
          modified_(modified),
          io_(io),
          zero_row_(zero_row_pixel(plot_, parameters)) {}

    void run();

  private:
    ProfileGraph& graph_;
    // Must stay declared before zero_row_, whose initializer reads it: members are initialized in
    // the order of declaration.
    const PlotRectangle plot_;
    const ProfileParameters& parameters_;
    PointList& points_;
    bool& modified_;
    const EditorIo& io_;
    const int zero_row_;
    // The position is kept as a float because an arrow step can be less than a pixel; rounding it
    // would lose such steps.
    float x_ = 0.0f;
    float y_ = 0.0f;
    Mode mode_ = Mode::Drawing;
    // Index of the point being dragged, or -1 for none. It is set in edit mode.
    int selected_ = -1;
    // The last placed point in pixels, with last_tv_ as the same point in time and velocity.
    // Drawing mode measures the next segment from them, so the two must change together.
    ProfilePoint last_{};
    std::optional<TimeVelocity> last_tv_;

    int count() const { return points_.count; }
    ProfilePoint& point(int i) { return points_.points[size_t(i)]; }
    bool is_end(int i) const { return i == 0 || i == count() - 1; }
    TimeVelocity at(float x, float y) const {
        return point_time_velocity({x, y}, plot_, parameters_);
    }
    TimeVelocity cursor_tv() const { return at(x_, y_); }

    void show_status();
    void refuse(const char* text, float x, float y);
    void draw_all_segments(bool visible);
    void move_cursor_to(ProfilePoint p) {
        x_ = p.x;
        y_ = p.y;
    }
    void select(int i);

    void arrow(int key, bool shift);
    void space();
    void del();
    void end();
    void drag();
    void release();
};

void Editor::show_status() {
    const TimeVelocity tv = cursor_tv();
    // The first call fills last_tv_. For a new profile the cursor still stands on the start point
    // then, so this is the start's time and velocity. arrow() dereferences last_tv_ in drawing
    // mode, so the status must be shown before the first key is handled.
    if (!last_tv_) last_tv_ = tv;
    char text[160];
    if (mode_ == Mode::Drawing) {
        const SegmentCheck check =
            check_segment(last_tv_->time, last_tv_->velocity, tv.time, tv.velocity, 0,
                          parameters_.max_acceleration, parameters_.max_deceleration);
        std::snprintf(text, sizeof text, "Time:%.3f MiliSeconds, Velocity:%.3f,Acceleration:%.3f",
                      double(tv.time), double(tv.velocity), double(check.acceleration));
    } else {
        std::snprintf(text, sizeof text, "Time:%.3f MiliSeconds, Velocity:%.3f", double(tv.time),
                      double(tv.velocity));
    }
    graph_.show_status_row(text);
}

// The cursor goes back to (x, y) and the message stands until any key.
void Editor::refuse(const char* text, float x, float y) {
    x_ = x;
    y_ = y;
    graph_.show_editor_message(text);
    io_.bell();
    // The key that ends the wait is dropped: ESC here closes the message, not the editor.
    io_.read_key();
    graph_.clear_editor_message();
}

void Editor::draw_all_segments(bool visible) {
    for (int i = 0; i + 1 < count(); ++i)
        graph_.draw_segment(point(i), point(i + 1), visible);
}

// The cursor jumps onto the point exactly, because run() calls drag() right after and drag()
// writes the cursor position into the point. Without the jump, selecting from 5 pixels away would
// shift the point by 5 pixels.
void Editor::select(int i) {
    selected_ = i;
    graph_.hide_cursor_sprite();
    move_cursor_to(point(i));
    graph_.show_cursor(x_, y_);
}

void Editor::arrow(int key, bool shift) {
    // The arrow is taken off before the position changes or a line is drawn; hiding it later would
    // put old pixels back over the new drawing.
    graph_.hide_cursor_sprite();
    const float old_x = x_;
    const float old_y = y_;
    // Without Shift a key moves by the pixels of one millisecond, or of one velocity unit below. A
    // plot 500 pixels wide with a total time of 2 seconds gives 500 / 2000 = 0.25 pixel.
    const float time_step =
        shift ? kShiftStep : float(plot_.right - plot_.left) / (parameters_.total_time * 1000.0f);
    const float velocity_step =
        shift ? kShiftStep
              : std::fabs(float(plot_.bottom - plot_.top) /
                          (parameters_.min_velocity - parameters_.max_velocity));
    if (key == kKeyLeft) x_ -= time_step;
    if (key == kKeyRight) x_ += time_step;
    if (key == kKeyUp) y_ -= velocity_step;
    if (key == kKeyDown) y_ += velocity_step;
    x_ = std::fmin(std::fmax(x_, float(plot_.left)), float(plot_.right));
    y_ = std::fmin(std::fmax(y_, float(plot_.top)), float(plot_.bottom));
    // The right edge is the end of the profile, where the velocity is zero. The exact comparison
    // works because the clamp above assigns this very value.
    if (x_ == float(plot_.right)) y_ = float(zero_row_);

    if (mode_ == Mode::Drawing) {
        // space() places the cursor position without a check of its own, so an inadmissible move
        // is refused here and the cursor returns to where it was.
        const BreakpointCheck check = check_next_breakpoint(*last_tv_, cursor_tv(), parameters_);
        if (check != BreakpointCheck::Admissible) {
            refuse(breakpoint_refusal_text(check), old_x, old_y);
            graph_.show_cursor(x_, y_);
            return;
        }
    }
    // The first and last points cannot be dragged, so an arrow key lets go of them. The limit on
    // x_ further down relies on this: it reads the neighbours on both sides of the selected point.
    if (selected_ >= 0 && is_end(selected_)) selected_ = -1;
    // With nothing selected the cursor follows the curve. A cursor exactly on a point keeps its y,
    // which matters on a vertical segment, where one x has many y values; otherwise the last
    // segment that spans x_ decides.
    if (mode_ == Mode::Edit && selected_ < 0) {
        bool on_point = false;
        for (int i = 0; i < count(); ++i)
            on_point = on_point || (point(i).x == x_ && point(i).y == y_);
        for (int i = 0; !on_point && i + 1 < count(); ++i)
            if (point(i).x <= x_ && x_ <= point(i + 1).x)
                y_ = segment_y_at(point(i), point(i + 1), x_);
    }
    if (mode_ == Mode::Drawing && x_ < last_.x) x_ = last_.x;
    // The dragged point may reach a neighbour's x but not pass it, which keeps the list in order
    // of x for the segment lookups.
    if (mode_ == Mode::Edit && selected_ >= 0)
        x_ = std::fmin(std::fmax(x_, point(selected_ - 1).x), point(selected_ + 1).x);
    graph_.show_cursor(x_, y_);
}

void Editor::space() {
    if (mode_ == Mode::Drawing) {
        // A point left of the last one would break the order of x, and one on the same spot would
        // be a duplicate; both are ignored without a message. Straight above or below the last
        // point is accepted here.
        if (!(last_.x <= x_) || (last_.x == x_ && last_.y == y_)) return;
        // One place stays free for the end point that END or ESC appends.
        if (count() >= kMaxPoints - 1) {
            graph_.hide_cursor_sprite();
            refuse(kProfileFullText, x_, y_);
            graph_.show_cursor(x_, y_);
            return;
        }
        graph_.hide_cursor_sprite();
        graph_.draw_segment(last_, {x_, y_}, true);
        append_point(points_, {x_, y_});
        last_ = {x_, y_};
        last_tv_ = cursor_tv();
        // Drawing a segment first erases it in the background colour, which also cuts the grid
        // lines it crosses, so the grid is drawn again.
        graph_.draw_grid(parameters_);
        graph_.show_cursor(x_, y_);
        return;
    }
    // The first match wins: an inner point near the cursor is selected, otherwise a segment within
    // 6 pixels above or below the cursor is used.
    for (int i = 0; i < count(); ++i) {
        if (near(point(i), x_, y_) && !is_end(i)) {
            select(i);
            modified_ = true;
            return;
        }
        if (i == count() - 1 || !(point(i).x <= x_ && x_ <= point(i + 1).x)) continue;
        const float yl = segment_y_at(point(i), point(i + 1), x_);
        if (std::fabs(yl - y_) > kNear) continue;
        graph_.hide_cursor_sprite();
        // The spot on the curve can be near a point when the cursor is not. On the segment (100,
        // 200) to (150, 150) a cursor at (104, 192) is 8 pixels off the first point in y, but the
        // curve there is at 196, only 4 off. The existing point is then taken instead of inserting
        // another beside it.
        if (near(point(i), x_, yl)) {
            move_cursor_to(point(i));
        } else if (near(point(i + 1), x_, yl)) {
            ++i;
            move_cursor_to(point(i));
        } else if (count() >= kMaxPoints) {
            refuse(kProfileFullText, x_, y_);
            graph_.show_cursor(x_, y_);
            return;
        } else {
            // The old segment is erased whole while its ends are still neighbours. Line ends are
            // truncated to whole pixels, so the two halves need not cover the same pixels as the
            // undivided line.
            graph_.draw_segment(point(i), point(i + 1), false);
            insert_point(points_, i + 1, {x_, yl});
            ++i;
            graph_.draw_segment(point(i - 1), point(i), true);
            graph_.draw_segment(point(i), point(i + 1), true);
            y_ = yl;
        }
        graph_.draw_grid(parameters_);
        graph_.show_cursor(x_, y_);
        modified_ = true;
        // The start point gets the cursor but is not selected.
        if (i != 0) select(i);
        return;
    }
}

void Editor::del() {
    graph_.hide_cursor_sprite();
    // The erasing must use the list as it was, so it comes before the removal; the remaining
    // segments are drawn from the new list at the end.
    draw_all_segments(false);
    graph_.draw_grid(parameters_);
    if (mode_ == Mode::Drawing) {
        // The start point stays: a profile always begins at (L, zero row).
        if (count() > 1) {
            remove_point(points_, count() - 1);
            last_ = point(count() - 1);
            last_tv_ = at(last_.x, last_.y);
        }
    } else {
        // The loop leaves out the first and last points, so the profile keeps both ends. The first
        // inner point near the cursor is removed.
        for (int i = 1; i + 1 < count(); ++i)
            if (near(point(i), x_, y_)) {
                remove_point(points_, i);
                // Index i now names the point that followed the removed one; it exists because the
                // last point is never removed here.
                move_cursor_to(point(i));
                modified_ = true;
                break;
            }
    }
    draw_all_segments(true);
    graph_.show_cursor(x_, y_);
}

void Editor::end() {
    // If the last point is already on the right edge, the profile has its end and only the mode
    // changes.
    if (mode_ == Mode::Drawing && last_.x < float(plot_.right)) {
        graph_.hide_cursor_sprite();
        x_ = float(plot_.right);
        y_ = float(zero_row_);
        graph_.draw_segment(last_, {x_, y_}, true);
        append_point(points_, {x_, y_});
        last_ = {x_, y_};
        last_tv_ = cursor_tv();
        graph_.draw_grid(parameters_);
        graph_.show_cursor(x_, y_);
    }
    mode_ = Mode::Edit;
}

// Runs after the key's own handler, so the cursor is already at the new place while point(j) still
// holds the old one. Both adjoining segments change slope, so the check takes the neighbours on
// both sides.
void Editor::drag() {
    const int j = selected_;
    graph_.hide_cursor_sprite();
    modified_ = true;
    if (!is_end(j)) {
        const TimeVelocity left = at(point(j - 1).x, point(j - 1).y);
        const TimeVelocity right = at(point(j + 1).x, point(j + 1).y);
        if (!check_moved_breakpoint(left, cursor_tv(), right, parameters_)) {
            refuse(breakpoint_refusal_text(BreakpointCheck::TooSteep), point(j).x, point(j).y);
        } else {
            graph_.draw_segment(point(j - 1), point(j), false);
            graph_.draw_segment(point(j - 1), {x_, y_}, true);
            graph_.draw_segment(point(j), point(j + 1), false);
            graph_.draw_segment({x_, y_}, point(j + 1), true);
        }
    }
    graph_.draw_grid(parameters_);
    graph_.show_cursor(x_, y_);
    // Written last, because erasing needs the old position. After a refusal the cursor is back on
    // the point, so this changes nothing.
    point(j) = {x_, y_};
}

void Editor::release() {
    graph_.hide_cursor_sprite();
    selected_ = -1;
    // Erasing during a drag can cut other segments that cross the moved ones; drawing them all
    // again closes the gaps.
    draw_all_segments(true);
    graph_.show_cursor(x_, y_);
    graph_.draw_grid(parameters_);
}

void Editor::run() {
    x_ = float(plot_.left);
    y_ = float(plot_.bottom);
    // With a minimum velocity of 0 the start is the bottom edge of the plot; otherwise it is the
    // zero row.
    if (parameters_.min_velocity != 0.0f) y_ = float(zero_row_);
    graph_.prepare_cursor(x_, y_);
    graph_.draw_axis_labels(parameters_);
    if (count() == 0) {
        append_point(points_, {x_, y_});
        last_ = {x_, y_};
        mode_ = Mode::Drawing;
    } else {
        mode_ = Mode::Edit;
        x_ = float(plot_.left);
        y_ = float(zero_row_);
    }
    if (count() >= 2) {
        draw_all_segments(true);
        graph_.draw_grid(parameters_);
    }
    graph_.show_cursor(x_, y_);

    for (;;) {
        show_status();
        const EditorKey key = io_.read_key();
        switch (key.code) {
            case kKeyLeft:
            case kKeyRight:
            case kKeyUp:
            case kKeyDown:
                arrow(key.code, key.shift);
                break;
            case kSpace:
                space();
                break;
            case kKeyDel:
                del();
                break;
            case kKeyEnd:
                end();
                break;
            case kKeyEsc:
                if (mode_ == Mode::Drawing)
                    append_point(points_, {float(plot_.right), float(zero_row_)});
                return;
            default:
                break;
        }
        // Follows the switch so that it sees the cursor and selection the key has just changed.
        // Enter has no case above and acts only here, by ending the drag.
        if (mode_ == Mode::Edit && selected_ >= 0) {
            if (key.code == kKeyEnter)
                release();
            else
                drag();
        }
    }
}

}  // namespace

void edit_profile(ProfileGraph& graph, const ProfileParameters& parameters, PointList& points,
                  bool& modified, const EditorIo& io) {
    Editor(graph, parameters, points, modified, io).run();
}

}  // namespace tolmar::profile

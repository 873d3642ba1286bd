// The profile editor on the graph: drawing mode, in which a new profile
// grows from left to right one admissible breakpoint at a time, and edit
// mode, in which the cursor runs along the curve and breakpoints are
// selected and dragged, inserted and deleted. Keys come from the caller,
// which shows the screen before each key is read.
#pragma once

#include <functional>

#include "profile/graph/profile_graph.h"
#include "profile/model.h"

namespace tolmar::profile {

struct EditorKey {
    int code = 0;        // key code: a character, or 256 + the scan code
    bool shift = false;  // Shift was held (arrow steps of 10 pixels)
};

struct EditorIo {
    // The next key, waiting as long as it takes; the screen is shown first.
    std::function<EditorKey()> read_key;
    // The console bell, once, for a refused key.
    std::function<void()> bell;
};

// The refusal of a point the 500-point table has no room for.
constexpr const char* kProfileFullText = "Profile Full: 500 Points Is The Limit !!";

// Runs the editor on a graph whose frame is drawn, until ESC. A new profile
// (no points) is drawn from (L, zero row); a profile with points is edited.
// The points change as the keys say and stay within the table's 500 (a
// new profile's drawing keeps room for its end point); modified is set when
// a point is selected, inserted, moved or deleted in edit mode. A profile
// drawn and left with ESC ends with a point at (R, zero row).
void edit_profile(ProfileGraph& graph, const ProfileParameters& parameters, PointList& points,
                  bool& modified, const EditorIo& io);

}  // namespace tolmar::profile

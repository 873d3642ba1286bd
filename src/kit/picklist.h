// Pick lists: a window of (label, value) entries built from a four-part
// header "ROW COL ROWS Title", with a movable highlight.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace tolmar::kit {

constexpr size_t kPickListCapacity = 4096;  // most entries one list takes

struct PickEntry {
    std::string label;  // what the list shows
    std::string value;  // what a field's buffer receives when it is picked
};

// The keys that move a list's highlight: previous, next, page up, page down.
struct PickKeys {
    int previous = platform::kKeyHome;
    int next = platform::kKeyEnd;
    int page_up = platform::kKeyPgUp;
    int page_down = platform::kKeyPgDn;
};
// The keys of the lists that step with the arrows instead of Home and End.
constexpr PickKeys kArrowPickKeys{platform::kKeyUp, platform::kKeyDown, platform::kKeyPgUp,
                                  platform::kKeyPgDn};

struct PickList {
    int row = 0;  // screen position of the list window's top-left corner
    int col = 0;
    int max_rows = 1;  // most entries shown at once
    std::string title;
    std::vector<PickEntry> entries;
    // Most characters of a label shown; a longer label shows shortened with
    // an ellipsis (its value stays whole). 0: no limit.
    size_t label_width = 0;
    PickKeys keys;
};

// Builds an empty list from its header, e.g. "2 18 8 Baud rate"; the title
// is the text from the first letter on, the keys the default ones. False,
// the list untouched, when the header lacks a part or asks for fewer than
// one row.
bool picklist_from_header(PickList& list, std::string_view header);
// Adds an entry at the end; false when the list holds kPickListCapacity entries.
bool picklist_add(PickList& list, std::string_view label, std::string_view value);

// The keys that count as typing: the printable characters.
bool is_ordinary_key(int key);

// Result of running a list on its own.
struct PickResult {
    int index = -1;  // entry picked with Enter, -1 when closed with ESC
    int key = 0;     // key that ended the list (13, 27, or the ordinary
                     // character that closed it when typing_closes is set)
};

// Opens the list window with the highlight on the first entry (keys already
// queued move it, as the list's keys say), runs it and closes it. With typing_closes, an ordinary
// character closes the list and is returned in key with index -1. The window
// sits at the list's corner, moved left or up where it would leave the
// screen. The text cursor is hidden while the list runs and shown again as
// it was after. An empty list opens nothing and gives index -1, key 0; a window
// that cannot be opened gives index -1, key 27.
PickResult picklist_run(const PickList& list, bool typing_closes = false);

}  // namespace tolmar::kit

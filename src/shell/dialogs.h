// The program's small modal dialogs: a yes/no question, a message closed
// with Enter, a notice that stays open while work goes on, and the
// Save/Abort/Cancel prompt. A row below 0 means row 8, a column below 0
// means centred. Each but the notice closes its window before it returns;
// the notice's window closes with the ScopedWindow its caller holds.
#pragma once

#include <string_view>

#include "kit/window.h"

namespace tolmar::shell {

constexpr int kDefaultRow = -1;
constexpr int kCentred = -1;
// The longest title or text a centred dialog shows: its window is five
// columns wider and must stay on the screen.
constexpr int kWidestDialogText = 73;

// 1 when the key pressed was Y or y, else 0.
int ask_yes_no(int row, int col, std::string_view title, std::string_view question);
// Reads one key (the callers ask only when one is waiting). ESC asks the
// question with ask_yes_no at the default place and returns its answer (1
// for Y or y); any other key is consumed and gives 0.
int escape_abort_requested(std::string_view title, std::string_view question);
// Returns after Enter; every other key is ignored.
void show_message(int row, int col, std::string_view title, std::string_view text);
// Opens a notice window and returns at once; it stays open for as long as
// the window returned lives (empty when it could not be opened: the text
// then went into the current window).
[[nodiscard]] kit::ScopedWindow open_notice(int row, int col, std::string_view title,
                                            std::string_view text);
// Runs the work while a notice shows, and closes the notice before it
// returns what the work returned.
template <class Work>
auto with_notice(int row, int col, std::string_view title, std::string_view text, Work&& work) {
    const kit::ScopedWindow notice = open_notice(row, col, title, text);
    return work();
}
// 'S', 'A' or 'C' (ESC counts as 'C').
char ask_save_abort_cancel(std::string_view title);

}  // namespace tolmar::shell

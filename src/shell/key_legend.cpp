// The key legend: arrows, Enter, F1 and ESC, at fixed window positions.
#include "shell/key_legend.h"

#include "kit/window.h"

namespace tolmar::shell {

void key_definitions_box() {
    kit::Window* w = kit::window_current();
    kit::window_print(w, 14, 1, "Key Definitions:");
    kit::window_print(w, 15, 10, " \x18   ARROW Move Cursor UP. ");
    kit::window_print(w, 16, 10, " \x19   ARROW Move Cursor DOWN. ");
    kit::window_print(w, 17, 10, "\x11\xD9 <Enter> Selects highlighted item.");
    kit::window_print(w, 18, 10, "F1         Help");
    kit::window_print(w, 19, 10, "<ESCAPE>   Return to Main Menu.");
}

}  // namespace tolmar::shell

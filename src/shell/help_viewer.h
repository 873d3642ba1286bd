// The help viewer that F1 opens: the current topic's text from the help
// file in a window of its own, paged with PgDn and PgUp.
#pragma once

namespace tolmar::shell {

// The F1 handler: shows the current help topic and returns when the user
// closes the viewer with the close key (ESC) or F1.
void show_help();

}  // namespace tolmar::shell

// What the download and the upload share: the ESC-then-Y abort question and
// the progress window in which the controller's echo shows.
#pragma once

#include <string>
#include <string_view>

#include "kit/window.h"
#include "link/job.h"
#include "shell/dialogs.h"

namespace tolmar::utilities {

using shell::escape_abort_requested;

// The observer of the jobs whose windows have no abort question of their
// own: ESC then Y in " ABORT " / " Abort (Y/N) ? " stops the job.
class EscapeAborts : public link::Observer {
  public:
    bool may_abort() const override { return true; }
    bool abort_requested() override;
};

// Opens the progress window (rows 3-19, columns 1-78) titled verb, the file
// name and a blank, puts its cursor at the top-left of its text area and
// writes the footer centred in reverse video on screen row 23. Empty when
// the window cannot be opened.
kit::ScopedWindow open_progress_window(std::string_view verb, const std::string& name,
                                       std::string_view footer);

}  // namespace tolmar::utilities

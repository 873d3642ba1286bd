// The abort question and the progress window of the transfers.
#include "utilities/transfer.h"

#include "kit/input.h"
#include "kit/window.h"
#include "platform/keys.h"
#include "shell/dialogs.h"
#include "shell/screen_ops.h"

namespace tolmar::utilities {

// With no key waiting the question is skipped and the answer is false; otherwise only a result of
// 1 stops the job.
bool EscapeAborts::abort_requested() {
    return kit::key_waiting() && escape_abort_requested(" ABORT ", " Abort (Y/N) ? ") == 1;
}

kit::ScopedWindow open_progress_window(std::string_view verb, const std::string& name,
                                       std::string_view footer) {
    // The verb brings its own blanks: " Uploading " and "A.PRG" give the title " Uploading A.PRG
    // ".
    kit::ScopedWindow window(3, 1, 19, 78, std::string(verb) + name + " ");
    if (window) kit::window_set_cursor(window, 0, 0);
    shell::put_text_centred(23, 1, 80, footer, 'R');
    return window;
}

}  // namespace tolmar::utilities

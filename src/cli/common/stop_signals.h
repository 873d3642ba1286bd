// The end of a batch tool by a signal: the files it was replacing keep
// their old contents and no temporary of theirs is left behind.
#pragma once

namespace tolmar::cli {

// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the temporaries of the
// files being replaced now (platform::remove_open_temporaries) and then end
// the program as the signal does by default, so that its exit status shows
// the signal to the shell.
void remove_temporaries_on_stop_signals();

}  // namespace tolmar::cli

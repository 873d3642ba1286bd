// The handler runs once: the action goes back to the default on entry, and
// the signal raised again is taken, by default, as soon as it returns.
#include "cli/common/stop_signals.h"

#include <signal.h>

#include "platform/files.h"

namespace tolmar::cli {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void on_stop_signal(int signal_number) {
    platform::remove_open_temporaries();
    raise(signal_number);
}

}  // namespace

void remove_temporaries_on_stop_signals() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal_number : kStopSignals)
        sigaddset(&action.sa_mask, signal_number);
    for (int signal_number : kStopSignals)
        sigaction(signal_number, &action, nullptr);
}

}  // namespace tolmar::cli

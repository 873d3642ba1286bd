// The simulator's main loop: the controller core on the controller's side
// of its pseudo-terminal, with the output paced like a real line and
// everything logged; it runs until SIGTERM, SIGINT or SIGHUP.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/faults.h"
#include "sim/kinds.h"

namespace tolmar::sim {

struct Pace {
    enum class Mode { kAuto, kNone, kFixed } mode = Mode::kAuto;
    int baud = 0;  // kFixed only
};

// "auto", "none" or a baud rate of 50 to 4000000; none for anything else.
std::optional<Pace> pace_of_text(std::string_view text);

struct SimulatorOptions {
    Kind kind = Kind::kTx;
    std::string link;      // empty: no link
    std::string log_file;  // empty: no log
    Pace pace;
    FaultPlan faults;  // none by default
    uint32_t seed = 1;
};

// Opens the line, prints the device's path as the first line of standard
// output, and serves as the controller until a stop signal or the fault
// vanish-after. Returns 0 then, or 1 after saying on standard error why it could not start (no
// pseudo-terminal, the link refused, the log not created).
int run_simulator(const SimulatorOptions& options);

}  // namespace tolmar::sim

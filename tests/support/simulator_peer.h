// The controller simulator's core at the far end of a real serial line (a
// SerialPeer), in the test's own process: on a thread of its own it hands
// every byte it receives to the core with the time of the clock in force,
// so a test on the virtual clock runs against the simulated controller
// without waiting real seconds. What the core sends goes out at once: its
// quiet times and its deadlines are not kept, so a listing, which needs
// them, is the simulator binary's to test. It keeps every byte received.
#pragma once

#include <mutex>
#include <string>

#include "sim/controller.h"
#include "support/peer_thread.h"
#include "support/serial_peer.h"

namespace tolmar::testing {

class SimulatorPeer {
  public:
    SimulatorPeer(SerialPeer& peer, sim::Kind kind);
    SimulatorPeer(const SimulatorPeer&) = delete;
    SimulatorPeer& operator=(const SimulatorPeer&) = delete;

    // Every byte received so far.
    std::string received() const;

  private:
    bool take(std::string_view bytes);  // the thread's work on the bytes it read

    SerialPeer& peer_;
    sim::Controller controller_;
    mutable std::mutex mutex_;
    std::string received_;
    PeerThread thread_;  // last: it starts once the rest is made, and stops first
};

}  // namespace tolmar::testing

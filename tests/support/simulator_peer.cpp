// The simulator core at the line's far end: each byte to the core, its
// answer sent at once.
#include "support/simulator_peer.h"

#include "platform/clock.h"

namespace tolmar::testing {

SimulatorPeer::SimulatorPeer(SerialPeer& peer, sim::Kind kind)
    : peer_(peer),
      controller_(kind),
      thread_(peer, [this](std::string_view bytes) { return take(bytes); }) {}

std::string SimulatorPeer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool SimulatorPeer::take(std::string_view bytes) {
    for (const char byte : bytes) {
        sim::Output out;
        controller_.receive(uint8_t(byte), platform::clock_ms_since_midnight(), out);
        std::string answer;
        for (const sim::Piece& piece : out.pieces)
            answer += piece.bytes;
        std::lock_guard lock(mutex_);
        received_ += byte;
        if (!answer.empty()) peer_.send(answer);
    }
    return true;
}

}  // namespace tolmar::testing

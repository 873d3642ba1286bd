// The test controller: echo, answer each line by the rule.
#include "support/controller_peer.h"

#include <poll.h>

namespace tolmar::testing {

// Runs take() on the peer's thread for the bytes that arrive, while the test calls the other
// methods from its own. One mutex guards the received bytes, the echo rule and sending on the
// line. The reply rule runs with the mutex free, so it may call received() or send().
ControllerPeer::ControllerPeer(SerialPeer& peer, Rule rule)
    : peer_(peer),
      rule_(std::move(rule)),
      thread_(peer, [this](std::string_view bytes) { return take(bytes); }) {}

std::string ControllerPeer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool ControllerPeer::wait_received(size_t count, int timeout_ms) const {
    // Looks about once a millisecond and once more at the end, so a timeout of 0 still checks.
    for (int waited = 0; waited < timeout_ms; ++waited) {
        if (received().size() >= count) return true;
        poll(nullptr, 0, 1);
    }
    return received().size() >= count;
}

void ControllerPeer::send(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    peer_.send(bytes);
}

void ControllerPeer::echo_only(Echoes echoes) {
    std::lock_guard lock(mutex_);
    echoes_ = std::move(echoes);
}

bool ControllerPeer::take(std::string_view bytes) {
    for (const char byte : bytes) {
        bool echoed = true;
        {
            std::lock_guard lock(mutex_);
            // The index is the count before this byte, so first(3) echoes indexes 0, 1 and 2. This
            // call holds the mutex, so echoes_ must not call received() or send().
            if (echoes_) echoed = echoes_(received_.size(), byte);
        }
        Reply reply;
        if (byte == '\r') {
            if (echoed) reply = rule_(line_);
            line_.clear();
        } else if (byte == '\x03') {
            line_.clear();  // the interrupt abandons the line typed so far
        } else {
            line_ += byte;
        }
        {
            std::lock_guard lock(mutex_);
            received_ += byte;
            // Recorded before its echo leaves, so a test that has seen the echo finds the byte in
            // received().
            if (echoed) peer_.send(std::string(1, byte) + reply.first);
        }
        if (reply.then.empty() && !reply.hang_up) continue;
        // The mutex is free during the pause, but later bytes wait for it to end.
        poll(nullptr, 0, reply.pause_ms);
        if (!reply.then.empty()) send(reply.then);
        if (reply.hang_up) {
            std::lock_guard lock(mutex_);
            peer_.hang_up();
            return false;
        }
    }
    return true;
}

}  // namespace tolmar::testing

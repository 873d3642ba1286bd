// A small controller for utility tests, at the far end of a real serial
// line (a SerialPeer): on a thread of its own it echoes every byte it
// receives at once and, after the echo of a CR, answers the line with what
// the test's rule gives (0x03 abandons the line so far). It keeps every
// byte it received, in order. Told so, it leaves bytes unechoed (a
// controller that falls silent) or hangs up (a cable pulled).
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "support/peer_thread.h"
#include "support/serial_peer.h"

namespace tolmar::testing {

class ControllerPeer {
  public:
    // The answer to a line: first right after the CR's echo, then, after a
    // pause in real time, the rest (a listing that follows a moment later).
    struct Reply {
        Reply(const char* text = "") : first(text) {}
        Reply(std::string text, int pause = 0, std::string rest = {})
            : first(std::move(text)), pause_ms(pause), then(std::move(rest)) {}
        std::string first;
        int pause_ms = 0;
        std::string then;
        // After the pause and the rest, the controller hangs up and stops.
        bool hang_up = false;
    };
    // The answer of a controller that hangs up after the pause (the echo
    // and text it sent last may be lost with the line).
    static Reply hang_up_after(int pause_ms, std::string text = {}) {
        Reply reply(std::move(text), pause_ms);
        reply.hang_up = true;
        return reply;
    }
    // The reply to a line (its bytes since the last CR, without the CR).
    using Rule = std::function<Reply(const std::string& line)>;
    // Whether the byte received at index (counting every byte from 0) is
    // echoed; one that is not is taken in silence, a CR without the reply.
    using Echoes = std::function<bool(size_t index, char byte)>;

    ControllerPeer(SerialPeer& peer, Rule rule);
    ControllerPeer(const ControllerPeer&) = delete;
    ControllerPeer& operator=(const ControllerPeer&) = delete;

    // Every byte received so far.
    std::string received() const;
    // Waits in real time, up to timeout_ms, until count bytes were received.
    bool wait_received(size_t count, int timeout_ms) const;
    // Sends bytes of the controller's own.
    void send(std::string_view bytes);
    // From now on echoes only the bytes echoes allows (every byte at first).
    void echo_only(Echoes echoes);
    // Echoes the first count bytes, then falls silent.
    static Echoes first(size_t count) {
        return [count](size_t index, char) { return index < count; };
    }

  private:
    // The thread's work on the bytes it read; false once it hung up.
    bool take(std::string_view bytes);

    SerialPeer& peer_;
    Rule rule_;
    Echoes echoes_;
    std::string line_;  // the bytes since the last CR, the thread's alone
    mutable std::mutex mutex_;
    std::string received_;
    PeerThread thread_;  // last: it starts once the rest is made, and stops first
};

}  // namespace tolmar::testing

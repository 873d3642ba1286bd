// The simulator core's thread: poll the line and the stop pipe, hand each
// byte to the core, send what it answers.
#include "support/simulator_peer.h"

#include <poll.h>
#include <unistd.h>

#include <system_error>

#include "platform/clock.h"

namespace tolmar::testing {

SimulatorPeer::SimulatorPeer(SerialPeer& peer, sim::Kind kind) : peer_(peer), controller_(kind) {
    if (pipe(stop_) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    thread_ = std::thread([this] { serve(); });
}

SimulatorPeer::~SimulatorPeer() {
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = write(stop_[1], &stop, 1);
    thread_.join();
    close(stop_[0]);
    close(stop_[1]);
}

std::string SimulatorPeer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void SimulatorPeer::serve() {
    for (;;) {
        pollfd watched[2] = {{stop_[0], POLLIN, 0}, {peer_.controller_fd(), POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) continue;
        if (watched[0].revents) return;
        if (!(watched[1].revents & POLLIN)) {
            if (watched[1].revents) return;
            continue;
        }
        char bytes[256];
        const ssize_t count = read(peer_.controller_fd(), bytes, sizeof bytes);
        if (count <= 0) return;
        for (ssize_t i = 0; i < count; ++i) {
            sim::Output out;
            controller_.receive(uint8_t(bytes[i]), platform::clock_ms_since_midnight(), out);
            std::string answer;
            for (const sim::Piece& piece : out.pieces)
                answer += piece.bytes;
            std::lock_guard lock(mutex_);
            received_ += bytes[i];
            if (!answer.empty()) peer_.send(answer);
        }
    }
}

}  // namespace tolmar::testing

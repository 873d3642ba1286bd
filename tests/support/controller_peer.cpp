// The test controller's thread: poll the line and the stop pipe, echo, answer.
#include "support/controller_peer.h"

#include <poll.h>
#include <unistd.h>

#include <system_error>

namespace tolmar::testing {

ControllerPeer::ControllerPeer(SerialPeer& peer, Rule rule) : peer_(peer), rule_(std::move(rule)) {
    if (pipe(stop_) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    thread_ = std::thread([this] { serve(); });
}

ControllerPeer::~ControllerPeer() {
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = write(stop_[1], &stop, 1);
    thread_.join();
    close(stop_[0]);
    close(stop_[1]);
}

std::string ControllerPeer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool ControllerPeer::wait_received(size_t count, int timeout_ms) const {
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

void ControllerPeer::serve() {
    std::string line;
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
            const char byte = bytes[i];
            bool echoed = true;
            {
                std::lock_guard lock(mutex_);
                if (echoes_) echoed = echoes_(received_.size(), byte);
            }
            Reply reply;
            if (byte == '\r') {
                if (echoed) reply = rule_(line);
                line.clear();
            } else if (byte == '\x03') {
                line.clear();  // the interrupt abandons the line typed so far
            } else {
                line += byte;
            }
            {
                std::lock_guard lock(mutex_);
                received_ += byte;
                if (echoed) peer_.send(std::string(1, byte) + reply.first);
            }
            if (reply.then.empty() && !reply.hang_up) continue;
            poll(nullptr, 0, reply.pause_ms);
            if (!reply.then.empty()) send(reply.then);
            if (reply.hang_up) {
                std::lock_guard lock(mutex_);
                peer_.hang_up();
                return;
            }
        }
    }
}

}  // namespace tolmar::testing

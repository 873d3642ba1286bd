/*
 * Passes the bytes that arrive at a SerialPeer's controller side to a handler on a thread of its
 * own, which the destructor ends through a pipe.
 */
#include "support/peer_thread.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tolmar::testing {

PeerThread::PeerThread(SerialPeer& peer, Handler handler)
    : peer_(peer), handler_(std::move(handler)) {
    if (pipe(stop_) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    // The thread starts last because serve polls the stop pipe at once.
    thread_ = std::thread([this] { serve(); });
}

PeerThread::~PeerThread() {
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = write(stop_[1], &stop, 1);
    // The join comes before the closes, so serve cannot poll descriptors that are already closed.
    thread_.join();
    close(stop_[0]);
    close(stop_[1]);
}

void PeerThread::serve() {
    for (;;) {
        pollfd watched[2] = {{stop_[0], POLLIN, 0}, {peer_.controller_fd(), POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) continue;
        // Stop is looked at first, so waiting input cannot delay the destructor.
        if (watched[0].revents) return;
        if (!(watched[1].revents & POLLIN)) {
            // A hang-up or error with nothing left to read ends the thread.
            if (watched[1].revents) return;
            continue;
        }
        char bytes[256];
        const ssize_t count = read(peer_.controller_fd(), bytes, sizeof bytes);
        if (count <= 0 || !handler_(std::string_view(bytes, size_t(count)))) return;
    }
}

}  // namespace tolmar::testing

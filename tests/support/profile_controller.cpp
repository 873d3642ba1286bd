/*
 * Plays the far end of a serial line on a thread that starts in the constructor and ends in the
 * destructor. The thread's loop polls the line, collects what arrives and sends one reply for each
 * batch read. The test's side reads the collected bytes and downloads as copies taken under the
 * same mutex the thread holds while it adds to them.
 */
#include "support/profile_controller.h"

#include <poll.h>
#include <unistd.h>

namespace tolmar::testing {

// thread_ is declared last in the class, so the mutex, the flag and the strings that run() uses
// exist before it starts.
ProfileController::ProfileController(SerialPeer& peer, ControllerPlay play)
    : peer_(peer), play_(std::move(play)), thread_([this] { run(); }) {}

ProfileController::~ProfileController() {
    stop_ = true;
    thread_.join();
}

std::string ProfileController::received(int quiet_ms) const {
    std::string seen;
    for (int waited = 0, quiet = 0; waited < 2000 && quiet < quiet_ms; waited += 10) {
        poll(nullptr, 0, 10);
        std::lock_guard lock(mutex_);
        // Any change sets quiet back to 0, so with 100 ms asked for, ten unchanged looks in a row
        // end the wait, even if nothing ever came.
        quiet = received_ == seen ? quiet + 10 : 0;
        seen = received_;
    }
    return seen;
}

std::vector<std::string> ProfileController::downloads() const {
    std::lock_guard lock(mutex_);
    return downloads_;
}

void ProfileController::run() {
    const int fd = peer_.controller_fd();
    std::string line;
    bool downloading = false;
    size_t colons = 0;
    std::string download;
    while (!stop_) {
        pollfd ready{fd, POLLIN, 0};
        // The 20 ms limit is how soon an idle line notices stop_.
        if (poll(&ready, 1, 20) <= 0) continue;
        char bytes[512];
        const ssize_t count = read(fd, bytes, sizeof bytes);
        if (count <= 0) return;
        std::string reply;
        for (ssize_t i = 0; i < count; ++i) {
            const char c = bytes[i];
            std::lock_guard lock(mutex_);
            received_ += c;
            if (downloading) {
                download += c;
                if (c == ':' && colons++ > 0) {
                    // The first ':' only counts. The second leaves colons at 2 and so picks
                    // record_replies[0].
                    const size_t index = colons - 2;
                    const int answer =
                        index < play_.record_replies.size() ? play_.record_replies[index] : 0x06;
                    if (answer >= 0) reply += char(answer);
                }
                if (c == '\n' && download.ends_with(":00000001FF\n")) {
                    downloads_.push_back(download);
                    downloading = false;
                }
                continue;
            }
            reply += c;  // the echo
            // A line feed is echoed but kept out of the command, which ends at the carriage
            // return.
            if (c == '\n') continue;
            if (c != '\r') {
                line += c;
                continue;
            }
            if (line == "ULP" || line == "DLP") {
                if (!play_.profiles)
                    reply += "syntax error 17\r\n";
                else if (line == "ULP")
                    reply += play_.ulp_reply;
                else {
                    downloading = true;
                    colons = 0;
                    download.clear();
                }
            } else if (line == "FREE") {
                reply += play_.free_reply;
            } else {
                reply += '\n';
            }
            line.clear();
        }
        if (!reply.empty()) peer_.send(reply);
    }
}

}  // namespace tolmar::testing

// The thread of a test's controller at the far end of a SerialPeer: it
// waits on the line and on a stop pipe (never spinning) and hands every
// piece it reads to the handler, until the handler says to stop, the line
// goes, or the object is destroyed (which joins the thread).
#pragma once

#include <functional>
#include <string_view>
#include <thread>

#include "support/serial_peer.h"

namespace tolmar::testing {

class PeerThread {
  public:
    // False from the handler ends the thread.
    using Handler = std::function<bool(std::string_view bytes)>;

    PeerThread(SerialPeer& peer, Handler handler);
    ~PeerThread();
    PeerThread(const PeerThread&) = delete;
    PeerThread& operator=(const PeerThread&) = delete;

  private:
    void serve();

    SerialPeer& peer_;
    Handler handler_;
    int stop_[2] = {-1, -1};  // a pipe that ends the thread
    std::thread thread_;
};

}  // namespace tolmar::testing

// A controller for the profile designer's tests, played on a thread of its
// own at the far end of a test serial line: it echoes every byte, answers
// "ULP" and "FREE" as a TX100/TX400 does (or "syntax error 17" as an 8610
// does), and takes a download file after "DLP", sending one byte after
// every ":" but the first.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/serial_peer.h"

namespace tolmar::testing {

struct ControllerPlay {
    bool profiles = true;  // false: an 8610, which knows neither ULP nor DLP
    std::string ulp_reply = "VELOCITY PROFILE\r\n:030000000B72017F\r\n";
    std::string free_reply = "0 bytes used, 8192 bytes free \r\n";
    // The bytes sent after the second, third, ... ":" of a download; 0x06
    // once they run out. A negative entry sends nothing for that record.
    std::vector<int> record_replies;
};

class ProfileController {
  public:
    ProfileController(SerialPeer& peer, ControllerPlay play);
    ~ProfileController();
    ProfileController(const ProfileController&) = delete;
    ProfileController& operator=(const ProfileController&) = delete;

    // Everything the toolkit sent, once nothing more came for quiet_ms
    // (real time; two seconds at most).
    std::string received(int quiet_ms = 100) const;
    // The download files taken, each from its first ":" to its last byte.
    std::vector<std::string> downloads() const;

  private:
    SerialPeer& peer_;
    ControllerPlay play_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::string received_;
    std::vector<std::string> downloads_;
    std::thread thread_;
    void run();
};

}  // namespace tolmar::testing

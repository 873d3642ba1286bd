// The far end of a serial line for tests: a pseudo-terminal pair whose
// device side the toolkit opens by its path (as TOLMAR_COM1), while the test
// holds the other side and plays the controller: it reads what the toolkit
// sent and writes the controller's replies.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace tolmar::testing {

class SerialPeer {
  public:
    // Opens the pair; throws std::system_error when the system has no pseudo-terminal left.
    SerialPeer();
    ~SerialPeer();
    SerialPeer(const SerialPeer&) = delete;
    SerialPeer& operator=(const SerialPeer&) = delete;

    // The device the toolkit opens, e.g. "/dev/pts/7".
    const std::string& device_path() const { return device_path_; }

    // Writes bytes as the controller sends them; throws when the line takes
    // none of them for a second.
    void send(std::string_view bytes);
    // What the toolkit sent: up to count bytes, waiting at most timeout_ms in
    // all; fewer when the time ran out.
    std::string receive(size_t count, int timeout_ms);
    // Everything the toolkit sent until nothing more came for quiet_ms.
    std::string receive_until_quiet(int quiet_ms);

    // The settings the device side has now (what the toolkit programmed).
    termios line_settings() const;

    // Ends the controller's side, as when a USB adapter is unplugged: the
    // device side reads end of file or an error from now on.
    void hang_up();

    // The controller's side of the pair, for echo loops of their own (-1 after hang_up).
    int controller_fd() const { return controller_; }

  private:
    int controller_ = -1;  // the pseudo-terminal master
    int device_ = -1;      // the slave, held open so the pair lives between the toolkit's opens
    std::string device_path_;
};

}  // namespace tolmar::testing

// The simulator's end of the line: a pseudo-terminal pair whose device
// side the simulator holds open itself, so the line stays as it was while
// the toolkit quits and starts again, and the symbolic link that names it.
#pragma once

#include <string>

namespace tolmar::sim {

class DeviceLink {
  public:
    DeviceLink() = default;
    // Closes both sides and removes the link if it still names the device.
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // Opens the pair and puts the device side in raw mode at 9600 baud.
    // False with the reason when the system has no pseudo-terminal to give.
    bool open(std::string& reason);
    // Makes path a symbolic link to the device. An existing symbolic link
    // there is replaced (whatever it pointed to stays); any other file is
    // refused. False with the reason, the path left as it was.
    bool link(const std::string& path, std::string& reason);

    int controller_fd() const { return controller_; }
    int device_fd() const { return device_; }
    const std::string& device_path() const { return device_path_; }

  private:
    int controller_ = -1;  // the master: the controller's side
    int device_ = -1;      // the slave, the toolkit's serial device
    std::string device_path_;
    std::string link_path_;
};

}  // namespace tolmar::sim

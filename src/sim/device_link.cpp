/*
 * Creates a pseudo-terminal pair whose device side stands in for a serial port, and can publish
 * that device under a chosen symbolic link. open must succeed before link, which points at the
 * device path open stored. Both report failure through reason; descriptors already opened then
 * stay until the destructor closes them.
 */
#include "sim/device_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tolmar::sim {

DeviceLink::~DeviceLink() {
    if (!link_path_.empty()) {
        // readlink cuts a long target without notice, so the buffer exceeds the expected path: a
        // longer target still compares unequal, and a link since pointed elsewhere is left alone.
        std::vector<char> target(device_path_.size() + 2);
        const ssize_t size = readlink(link_path_.c_str(), target.data(), target.size());
        if (size >= 0 && std::string(target.data(), size_t(size)) == device_path_)
            unlink(link_path_.c_str());
    }
    if (device_ >= 0) close(device_);
    if (controller_ >= 0) close(controller_);
}

bool DeviceLink::open(std::string& reason) {
    controller_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (controller_ < 0 || grantpt(controller_) != 0 || unlockpt(controller_) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    char name[128];
    if (ptsname_r(controller_, name, sizeof name) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    device_path_ = name;
    // Held open for the object's life, so the controller side sees no hang-up when another program
    // closes the device.
    device_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    termios t{};
    if (device_ < 0 || tcgetattr(device_, &t) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    // Raw, so that the device side neither echoes nor edits what the
    // controller sends before the toolkit programs the line.
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    if (tcsetattr(device_, TCSANOW, &t) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

bool DeviceLink::link(const std::string& path, std::string& reason) {
    struct stat st {};
    // lstat looks at the link itself, so even a dangling link may be replaced.
    if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        reason = "Exists and is not a symbolic link, not replaced";
        return false;
    }
    // Made beside it and renamed over it, so the path never names nothing.
    const std::string temporary = path + ".tolmar-sim-" + std::to_string(getpid());
    if (symlink(device_path_.c_str(), temporary.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        // The reason is taken before unlink, which may change errno.
        reason = std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    // Set only after the rename, so the destructor never considers a path that was not linked
    // here.
    link_path_ = path;
    return true;
}

}  // namespace tolmar::sim

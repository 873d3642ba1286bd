// Serial lines on termios: opening and locking, programming from the BIOS
// line-parameter byte with a read-back of what the driver really applied,
// byte reads and writes on the non-blocking descriptor, and closing without
// the kernel's long closing wait.
#include "platform/serial_device.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/major.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace tolmar::platform {

namespace {

// The rates of kLineRates with their termios speeds; the first eight are
// the baud codes 0 to 7 of the line-parameter byte.
struct BaudCode {
    speed_t speed;
    int bits_per_second;
};
constexpr BaudCode kBaudCodes[] = {{B110, 110},     {B150, 150},     {B300, 300},
                                   {B600, 600},     {B1200, 1200},   {B2400, 2400},
                                   {B4800, 4800},   {B9600, 9600},   {B19200, 19200},
                                   {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
static_assert(std::size(kBaudCodes) == std::size(kLineRates));
constexpr tcflag_t kWordLengths[4] = {CS5, CS6, CS7, CS8};
// Parity codes 0 to 3 of the line-parameter byte: none, odd, none, even.
constexpr LineSettings::Parity kParityCodes[4] = {
    LineSettings::Parity::kNone, LineSettings::Parity::kOdd, LineSettings::Parity::kNone,
    LineSettings::Parity::kEven};

speed_t speed_of(int baud) {
    for (const BaudCode& code : kBaudCodes)
        if (code.bits_per_second == baud) return code.speed;
    return B9600;
}

tcflag_t parity_flags(LineSettings::Parity parity) {
    switch (parity) {
        case LineSettings::Parity::kOdd:
            return PARENB | PARODD;
        case LineSettings::Parity::kEven:
            return PARENB;
        default:
            return 0;
    }
}

constexpr int kBitsPerCharacter = 11;  // the longest frame: start, 8 data, parity, stop
constexpr int kLongestDrainMs = 1000;

// The cflag bits that describe the line, and those of them a
// pseudo-terminal does not keep.
constexpr tcflag_t kLineFlags = CSIZE | PARENB | PARODD | CSTOPB | CLOCAL | CREAD | CRTSCTS;
constexpr tcflag_t kFramingFlags = CSIZE | PARENB | PARODD | CREAD;
constexpr tcflag_t kInputFlags = IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | INPCK;
constexpr tcflag_t kLocalFlags = ICANON | ECHO | ISIG | IEXTEN;

std::string owning_group(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0)
        if (const group* g = getgrgid(st.st_gid)) return g->gr_name;
    return "dialout";
}

std::string reason_for(int error, const std::string& path) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return "no such device";
        case EACCES:
        case EPERM:
            return "no permission, user must be in group " + owning_group(path);
        case EBUSY:
        case EWOULDBLOCK:
            return "in use by another program";
        case ENOTTY:
        case EINVAL:
            return "not a serial device";
        default:
            return std::strerror(error);
    }
}

// What names one terminal however it was opened: the file's device and
// inode numbers, and the device number of the terminal behind it (opened as
// /dev/tty, a descriptor has the inode of /dev/tty but the controlling
// terminal behind it).
struct TerminalIdentity {
    dev_t file_device = 0;
    ino_t inode = 0;
    dev_t terminal = 0;
    bool known = false;
};

// Known only for a terminal: a pipe or /dev/null on standard input is no
// terminal the line could be.
TerminalIdentity identity_of(int fd) {
    TerminalIdentity id;
    struct stat st {};
    if (!isatty(fd) || fstat(fd, &st) != 0) return id;
    id.known = true;
    id.file_device = st.st_dev;
    id.inode = st.st_ino;
    unsigned int number = 0;
    id.terminal = ioctl(fd, TIOCGDEV, &number) == 0 ? dev_t(number)
                  : S_ISCHR(st.st_mode)             ? st.st_rdev
                                                    : 0;
    return id;
}

bool same_terminal(const TerminalIdentity& a, const TerminalIdentity& b) {
    if (!a.known || !b.known) return false;
    return (a.file_device == b.file_device && a.inode == b.inode) ||
           (a.terminal != 0 && a.terminal == b.terminal);
}

// Whether the line is the terminal the toolkit runs on: its controlling
// terminal or the one on its standard input or output. Its receiver would
// take the user's keys and its settings the screen's.
bool is_own_terminal(int fd) {
    const TerminalIdentity line = identity_of(fd);
    for (int own : {STDIN_FILENO, STDOUT_FILENO})
        if (same_terminal(line, identity_of(own))) return true;
    const int controlling = open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (controlling < 0) return false;
    const bool same = same_terminal(line, identity_of(controlling));
    close(controlling);
    return same;
}

int bits_per_second(speed_t speed) {
    for (const BaudCode& code : kBaudCodes)
        if (code.speed == speed) return code.bits_per_second;
    return 9600;
}

// Gives queued output the time it needs to leave at the line's rate (at
// most a second), so that a byte being sent is not cut off, then drops
// whatever is still queued either way; a dead far end can never hold us.
// Output the device has handed on is dropped only when asked (a
// pseudo-terminal hands on at once, and dropping there loses bytes the far
// end has not read yet).
void drain_then_flush(int fd, bool handed_on_too) {
    int queued = 0;
    termios now{};
    if (ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0 && tcgetattr(fd, &now) == 0) {
        const long ms =
            long(queued) * kBitsPerCharacter * 1000 / bits_per_second(cfgetospeed(&now));
        poll(nullptr, 0, int(std::min<long>(ms + 1, kLongestDrainMs)));
    }
    if (!handed_on_too && ioctl(fd, TIOCOUTQ, &queued) == 0 && queued == 0)
        tcflush(fd, TCIFLUSH);
    else
        tcflush(fd, TCIOFLUSH);
}

}  // namespace

int serial_device_open(const std::string& path, std::string& reason) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = reason_for(errno, path);
        return -1;
    }
    if (is_own_terminal(fd)) {
        reason = kOwnTerminalReason;
        close(fd);
        return -1;
    }
    termios probe{};
    if (tcgetattr(fd, &probe) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        reason = reason_for(errno, path);
        close(fd);
        return -1;
    }
    // Enforced by the kernel for everyone but the administrator; flock above
    // catches the programs that lock too.
    ioctl(fd, TIOCEXCL);
    return fd;
}

LineSettings line_settings_of(uint8_t line_parameters) {
    LineSettings settings;
    settings.baud = kBaudCodes[line_parameters >> 5].bits_per_second;
    settings.parity = kParityCodes[(line_parameters >> 3) & 3];
    settings.stop_bits = (line_parameters & 4) ? 2 : 1;
    settings.data_bits = 5 + (line_parameters & 3);
    return settings;
}

termios serial_line_request(const termios& current, const LineSettings& settings) {
    termios t = current;
    cfmakeraw(&t);
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= kWordLengths[std::clamp(settings.data_bits, 5, 8) - 5] |
                 parity_flags(settings.parity) | (settings.stop_bits == 2 ? CSTOPB : 0) | CLOCAL |
                 CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    const speed_t speed = speed_of(settings.baud);
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    return t;
}

bool serial_line_kept(const termios& asked, const termios& kept, bool pseudo_terminal) {
    const tcflag_t line = pseudo_terminal ? kLineFlags & ~kFramingFlags : kLineFlags;
    return (asked.c_cflag & line) == (kept.c_cflag & line) &&
           (asked.c_iflag & kInputFlags) == (kept.c_iflag & kInputFlags) &&
           (asked.c_oflag & OPOST) == (kept.c_oflag & OPOST) &&
           (asked.c_lflag & kLocalFlags) == (kept.c_lflag & kLocalFlags) &&
           asked.c_cc[VMIN] == kept.c_cc[VMIN] && asked.c_cc[VTIME] == kept.c_cc[VTIME] &&
           cfgetispeed(&asked) == cfgetispeed(&kept) && cfgetospeed(&asked) == cfgetospeed(&kept);
}

bool serial_is_pseudo_terminal(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned device_major = major(st.st_rdev);
    return device_major == PTY_SLAVE_MAJOR ||
           (device_major >= UNIX98_PTY_SLAVE_MAJOR &&
            device_major < UNIX98_PTY_SLAVE_MAJOR + UNIX98_PTY_MAJOR_COUNT);
}

bool serial_device_program(int fd, const LineSettings& settings, std::string& reason) {
    termios current{};
    if (tcgetattr(fd, &current) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    drain_then_flush(fd, true);
    const termios asked = serial_line_request(current, settings);
    // tcsetattr succeeds when any part of the request was applied, and the
    // C library turns dropped framing into EINVAL: only the read-back tells
    // whether all that matters was applied.
    termios kept{};
    if ((tcsetattr(fd, TCSANOW, &asked) != 0 && errno != EINVAL) || tcgetattr(fd, &kept) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!serial_line_kept(asked, kept, serial_is_pseudo_terminal(fd))) {
        reason = "does not take the line settings";
        return false;
    }
    // After termios, since some drivers reset the modem lines when the
    // settings change; a line without modem control (a pseudo-terminal)
    // refuses, which does no harm.
    const int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &lines);
    return true;
}

void serial_device_close(int fd, const termios* restore) {
    if (fd < 0) return;
    drain_then_flush(fd, false);
    if (restore) tcsetattr(fd, TCSANOW, restore);
    ioctl(fd, TIOCNXCL);
    close(fd);
}

bool serial_device_write(int fd, uint8_t byte, std::string& reason) {
    for (;;) {
        const ssize_t n = write(fd, &byte, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            reason = errno == EIO ? "device disconnected" : std::strerror(errno);
            return false;
        }
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, -1) < 0 && errno != EINTR) {
            reason = std::strerror(errno);
            return false;
        }
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            reason = "device disconnected";
            return false;
        }
    }
}

long serial_device_read(int fd, uint8_t* buffer, size_t size, std::string& reason) {
    const ssize_t n = read(fd, buffer, size);
    if (n > 0) return long(n);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    reason = n == 0 || errno == EIO ? "device disconnected" : std::strerror(errno);
    return -1;
}

}  // namespace tolmar::platform

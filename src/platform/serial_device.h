// Serial devices of the operating system in place of the PC's UART and its
// BIOS service: a line opened for the toolkit's sole use, programmed from
// the BIOS line-parameter byte (raw, no flow control, DTR and RTS on), read
// and written a byte at a time, and given back. Failures come back as a
// reason in words for the user's message.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace tolmar::platform {

// Opens the device without waiting for carrier and locks it against every
// other program (flock and TIOCEXCL). Returns the descriptor, or -1 with the
// reason ("no such device", "no permission, ...", "in use by another
// program", "not a serial device", kOwnTerminalReason, ...). The toolkit's
// own terminal (the controlling terminal, or the one on standard input or
// output, under any name such as /dev/tty) is refused untouched.
int serial_device_open(const std::string& path, std::string& reason);
inline constexpr const char* kOwnTerminalReason = "the toolkit's own terminal";

// The line's framing and rate as termios takes them.
struct LineSettings {
    enum class Parity { kNone, kOdd, kEven };
    int baud = 9600;  // one of kLineRates
    Parity parity = Parity::kNone;
    int data_bits = 8;  // 5 to 8
    int stop_bits = 1;  // 1 or 2
    bool operator==(const LineSettings&) const = default;
};
// The rates a line can be programmed with: those of the BIOS byte (110 to
// 9600) and the standard higher ones.
inline constexpr int kLineRates[] = {110,  150,  300,   600,   1200,  2400,
                                     4800, 9600, 19200, 38400, 57600, 115200};
// The settings a BIOS line-parameter byte names (bits 7-5 baud code 110 to
// 9600, bits 4-3 parity, bit 2 stop bits, bits 1-0 word length).
LineSettings line_settings_of(uint8_t line_parameters);

// Programs the line and raises DTR and RTS; what the line still held to
// send or had received is dropped. Returns false with the reason when the
// device refuses or keeps other settings than those asked for.
bool serial_device_program(int fd, const LineSettings& settings, std::string& reason);
inline bool serial_device_program(int fd, uint8_t line_parameters, std::string& reason) {
    return serial_device_program(fd, line_settings_of(line_parameters), reason);
}

// Gives the line back: output still queued gets the time it needs at the
// line's rate (a second at most), the rest is dropped, the settings of
// restore (when given) are put back, then the lock goes and the descriptor
// is closed.
void serial_device_close(int fd, const termios* restore = nullptr);

// Sends one byte, waiting without limit until the device takes it. Returns
// false with the reason when the device failed or went away.
bool serial_device_write(int fd, uint8_t byte, std::string& reason);

// Reads what is waiting, at most size bytes, without waiting. Returns the
// count (0 when nothing waits), or -1 with the reason when the device went
// away (end of file or a read error).
long serial_device_read(int fd, uint8_t* buffer, size_t size, std::string& reason);

// The termios settings asked for the line, built on the device's current ones.
termios serial_line_request(const termios& current, const LineSettings& settings);
inline termios serial_line_request(const termios& current, uint8_t line_parameters) {
    return serial_line_request(current, line_settings_of(line_parameters));
}
// Whether the device kept the settings asked for. A pseudo-terminal has no
// framing: the kernel keeps 8 data bits without parity there whatever is
// asked, so data bits and parity are not compared for it.
bool serial_line_kept(const termios& asked, const termios& kept, bool pseudo_terminal);
// Whether the descriptor is the device side of a pseudo-terminal pair.
bool serial_is_pseudo_terminal(int fd);

}  // namespace tolmar::platform

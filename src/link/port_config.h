// The serial settings as "port.cfg" holds them (5 bytes: base address,
// port index, BIOS line-parameter byte, axis) and the two ports COM1 and
// COM2 with the Linux devices they stand for. Pure: no screen, so the menus
// and the command-line tools read the file alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tolmar::link {

struct PortSettings {
    uint16_t base_address = 0x3F8;  // 0x3F8 for COM1, 0x2F8 for COM2
    uint8_t port_index = 0;         // 0 = COM1, 1 = COM2
    // PC BIOS format: bits 7-5 baud code, 4-3 parity, 2 stop bits, 1-0 word length.
    uint8_t line_parameters = 0xE3;  // 9600 baud, no parity, one stop bit, eight data bits
    uint8_t axis = 0;                // 0 = plain RS-232, 1 to 7 = axis 0 to 6
};

constexpr size_t kPortConfigSize = 5;
constexpr char kPortConfigFile[] = "port.cfg";

// The settings of a "port.cfg" record. Bytes the record lacks keep the
// values of current; bytes past the fifth are ignored; a port index other
// than 0 or 1 counts as COM1 and an axis above 7 as plain RS-232.
PortSettings port_settings_from_record(std::span<const uint8_t> record,
                                       const PortSettings& current);
std::array<uint8_t, kPortConfigSize> port_record(const PortSettings& settings);

// A port of the toolkit: its name and the environment variable that names
// its device, with the device used when the variable is unset or empty.
struct Port {
    const char* name;
    const char* variable;
    const char* default_device;
};
inline constexpr Port kPorts[2] = {{"COM1", "TOLMAR_COM1", "/dev/ttyS0"},
                                   {"COM2", "TOLMAR_COM2", "/dev/ttyS1"}};

// COM2 for index 1, COM1 for any other.
const Port& port_of_index(int index);
// The device the port stands for now.
std::string port_device(const Port& port);

}  // namespace tolmar::link

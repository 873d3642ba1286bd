// The "port.cfg" record and the ports' devices.
#include "link/port_config.h"

#include <algorithm>
#include <cstdlib>

namespace tolmar::link {

PortSettings port_settings_from_record(std::span<const uint8_t> record,
                                       const PortSettings& current) {
    // Starting from current's bytes lets a short record overwrite only its front: two bytes change
    // the base address alone. Bytes kept from current pass the same range checks below.
    std::array<uint8_t, kPortConfigSize> bytes = port_record(current);
    std::copy_n(record.begin(), std::min(record.size(), kPortConfigSize), bytes.begin());
    PortSettings s;
    // Low byte first, as port_record writes it: 0xF8 0x03 gives 0x3F8.
    s.base_address = uint16_t(bytes[0] | (bytes[1] << 8));
    s.port_index = bytes[2] == 1 ? 1 : 0;
    s.line_parameters = bytes[3];
    s.axis = bytes[4] <= 7 ? bytes[4] : 0;
    return s;
}

std::array<uint8_t, kPortConfigSize> port_record(const PortSettings& s) {
    return {uint8_t(s.base_address & 0xFF), uint8_t(s.base_address >> 8), s.port_index,
            s.line_parameters, s.axis};
}

const Port& port_of_index(int index) {
    // Any int is accepted, as the index into kPorts can only become 0 or 1.
    return kPorts[index == 1 ? 1 : 0];
}

std::string port_device(const Port& port) {
    // The environment is read at each call, so nothing is remembered between calls.
    const char* named = std::getenv(port.variable);
    return named && *named ? named : port.default_device;
}

}  // namespace tolmar::link

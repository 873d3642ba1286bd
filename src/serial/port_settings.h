// The six serial settings (port, baud rate, parity, stop bits, data bits,
// axis), their 5-byte file "port.cfg", the choice lists and current-value
// strings of the Init Serial Port screen, and that screen itself.
#pragma once

#include <cstdint>

#include "platform/kit/menu.h"

namespace tolmar::serial {

struct PortSettings {
    uint16_t base_address = 0x3F8;  // 0x3F8 for COM1, 0x2F8 for COM2
    uint8_t port_index = 0;         // 0 = COM1, 1 = COM2
    // PC BIOS format: bits 7-5 baud code, 4-3 parity, 2 stop bits, 1-0 word length.
    uint8_t line_parameters = 0xE3;  // 9600 baud, no parity, one stop bit, eight data bits
    uint8_t axis = 0;                // 0 = plain RS-232, 1 to 7 = axis 0 to 6
};

// The settings held for the whole run.
const PortSettings& port_settings();

// Builds the six choice lists (start-up, before the menus).
void build_port_setting_lists();

// Reads "port.cfg" into the settings: 0 when it was read, 1 when it could not
// be opened (then a " CONFIGURATION ERROR " message and the defaults). A
// short file keeps the values it lacks; a port index other than 0 or 1
// counts as COM1 and an axis above 7 as plain RS-232.
int read_port_config();
// Replaces "port.cfg" with the 5 bytes; false, after a
// " CONFIGURATION ERROR " message, when it cannot be written (the old file
// is then left as it was).
bool write_port_config();

// The Main Menu's Init Serial Port action: shows the settings beside the
// given Init Serial Port menu, runs it, and saves on request. Returns 0.
int run_init_serial_port(kit::Menu& init_port_menu);
// The action of the Init Serial Port menu's items with arguments 1 to 6
// (Comm Port, Baud Rate, Parity, Stop Bits, Data Bits, Axis): one pick list
// for that setting. Returns 0.
uint16_t edit_port_setting(kit::Menu& menu);

}  // namespace tolmar::serial

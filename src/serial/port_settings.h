// The six serial settings (port, baud rate, parity, stop bits, data bits,
// axis), their 5-byte file "port.cfg", the choice lists and current-value
// strings of the Init Serial Port screen, and that screen itself.
#pragma once

#include <cstdint>

#include "link/port_config.h"
#include "platform/kit/menu.h"

namespace tolmar::serial {

using link::PortSettings;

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

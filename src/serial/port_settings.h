// The six serial settings (port, baud rate, parity, stop bits, data bits,
// axis) in their 5-byte file "port.cfg", and the Init Serial Port screen
// with its choice lists and current-value strings.
#pragma once

#include <cstdint>

#include "kit/menu.h"
#include "kit/picklist.h"
#include "kit/window.h"
#include "link/port_config.h"

namespace tolmar::serial {

using link::PortSettings;

// Reads "port.cfg" into the settings: 0 when it was read, 1 when it could
// not be opened (then a " CONFIGURATION ERROR " message and the defaults).
// A short file keeps the values of the settings that it lacks; a port index
// other than 0 or 1 counts as COM1 and an axis above 7 as plain RS-232.
int read_port_config(PortSettings& settings);
// Replaces "port.cfg" with the 5 bytes of the settings; false, after a
// " CONFIGURATION ERROR " message, when it cannot be written (the old file
// is then left as it was).
bool write_port_config(const PortSettings& settings);

// The Init Serial Port screen: the six choice lists, built with the object,
// and while the screen runs the settings being edited, a value buffer for
// each and the " Current Stats " window that shows them. The port's own
// settings change only when the screen saves and reopens the port.
class PortSetupScreen {
  public:
    static constexpr int kSettingCount = 6;

    PortSetupScreen();
    PortSetupScreen(const PortSetupScreen&) = delete;
    PortSetupScreen& operator=(const PortSetupScreen&) = delete;

    // The Main Menu's Init Serial Port action: shows the settings of
    // "port.cfg" beside the given Init Serial Port menu, runs it, and saves
    // on request. Returns 0.
    int run(kit::Menu& init_port_menu);
    // The action of the Init Serial Port menu's items with arguments 1 to 6
    // (Comm Port, Baud Rate, Parity, Stop Bits, Data Bits, Axis): one pick
    // list for that setting. Does nothing unless the screen runs. Returns 0.
    uint16_t edit_setting(kit::Menu& menu);

  private:
    static constexpr size_t kBufferSize = 16;

    void fill_buffer(int setting, const char* value);
    void settings_from_buffers();
    void show_current_stats();
    void save();

    PortSettings settings_;
    kit::PickList lists_[kSettingCount];
    // The value strings, each as long as those of its setting.
    char buffers_[kSettingCount][kBufferSize] = {};
    kit::ScopedWindow stats_;  // open while the screen runs
};

}  // namespace tolmar::serial

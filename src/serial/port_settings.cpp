// The port settings in "port.cfg", and the Init Serial Port screen: a
// " Current Stats " window beside the Init Serial Port menu, whose items
// each open the pick list of one setting. Each setting keeps its value
// string in a text buffer; the settings are read back from the six buffers
// after every pick.
#include "serial/port_settings.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hardware/hardware.h"
#include "kit/form.h"
#include "kit/input.h"
#include "kit/kit.h"
#include "kit/picklist.h"
#include "kit/window.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "serial/serial_port.h"
#include "shell/dialogs.h"

namespace tolmar::serial {

namespace {

constexpr int kSettingCount = PortSetupScreen::kSettingCount;
constexpr int kValueColumn = 10;  // window column of the values in " Current Stats "

enum Setting { kComm, kBaud, kParity, kStop, kDataBits, kAxis };

struct Choice {
    const char* label;
    const char* value;
};

// One setting of the screen: its list, its current-value strings by code,
// and the field's display template.
struct SettingTable {
    const char* label;
    const char* header;
    std::vector<Choice> choices;
    std::vector<const char*> by_code;
    const char* picture;
};

const SettingTable kTables[kSettingCount] = {
    {"Comm port",
     "2 18 2 Comm port",
     {{"  com1:", "com1: 3f8 0"}, {"  com2:", "com2: 2f8 1"}},
     {"com1: 3f8 0", "com2: 2f8 1"},
     "XXXX"},
    {"Baud Rate",
     "2 18 8 Baud rate",
     {{" 9600", "9600 7"},
      {" 4800", "4800 6"},
      {" 2400", "2400 5"},
      {" 1200", "1200 4"},
      {"  600", " 600 3"},
      {"  300", " 300 2"},
      {"  150", " 150 1"},
      {"  110", " 110 0"}},
     {" 110 0", " 150 1", " 300 2", " 600 3", "1200 4", "2400 5", "4800 6", "9600 7"},
     "XXXX"},
    {"Parity",
     "2 18 3 Parity",
     {{" none ", "none 0"}, {" even ", "even 3"}, {"  odd ", " odd 1"}},
     {"none 0", " odd 1", "none 2", "even 3"},
     "XXXX"},
    {"Stop Bits",
     "2 18 2 Stop bits",
     {{" one ", "one 0"}, {" two ", "two 1"}},
     {"one 0", "two 1"},
     "XXX"},
    {"Data Bits",
     "2 18 2 Data bits",
     {{" eight ", "eight 3"}, {" seven ", "seven 2"}},
     {"n/a   0", "n/a   1", "seven 2", "eight 3"},
     "XXXXX"},
    {"Axis",
     "2 18 8 Axis",
     {{" RS-232 ", "RS-232 0"},
      {" axis 0 ", "axis_0 1"},
      {" axis 1 ", "axis_1 2"},
      {" axis 2 ", "axis_2 3"},
      {" axis 3 ", "axis_3 4"},
      {" axis 4 ", "axis_4 5"},
      {" axis 5 ", "axis_5 6"},
      {" axis 6 ", "axis_6 7"}},
     {"RS-232 0", "Axis 0 1", "Axis 1 2", "Axis 2 3", "Axis 3 4", "Axis 4 5", "Axis 5 6",
      "Axis 6 7"},
     "XXXXXX"},
};

using Positions = std::array<int, kSettingCount>;

int code_of(Setting setting, const PortSettings& s) {
    switch (setting) {
        case kComm:
            return s.port_index;
        case kBaud:
            return s.line_parameters >> 5;
        case kParity:
            return (s.line_parameters >> 3) & 3;
        case kStop:
            return (s.line_parameters >> 2) & 1;
        case kDataBits:
            return s.line_parameters & 3;
        case kAxis:
            return s.axis;
    }
    return 0;
}

const char* current_value(Setting setting, const PortSettings& s) {
    const std::vector<const char*>& by_code = kTables[setting].by_code;
    const size_t code = size_t(code_of(setting, s));
    return code < by_code.size() ? by_code[code] : by_code.front();
}

// The numbers of a value string: hexadecimal, after its first word.
std::vector<unsigned long> numbers_of(const char* value) {
    const char* p = value + std::strspn(value, " ");
    p += std::strcspn(p, " ");
    std::vector<unsigned long> numbers;
    for (char* end;; p = end) {
        const unsigned long number = std::strtoul(p, &end, 16);
        if (end == p) return numbers;
        numbers.push_back(number);
    }
}

// The code a value string stands for: its last number.
int code_in(const char* value) {
    const std::vector<unsigned long> numbers = numbers_of(value);
    return numbers.empty() ? 0 : int(numbers.back() & 0xFF);
}

// Where the current value stands in the setting's list. The data-bits codes
// 0 and 1 that the list does not offer lie past its end, so picking either
// entry over them counts as a change.
int list_position(Setting setting, const PortSettings& s) {
    const int code = code_of(setting, s);
    switch (setting) {
        case kBaud:
            return 7 - code;
        case kParity:
            return code == 3 ? 1 : code == 1 ? 2 : 0;  // none, even, odd
        case kDataBits:
            return 3 - code;
        default:
            return code;
    }
}

Positions list_positions(const PortSettings& s) {
    Positions positions;
    for (int i = 0; i < kSettingCount; ++i)
        positions[size_t(i)] = list_position(Setting(i), s);
    return positions;
}

size_t buffer_length(Setting setting) {
    return std::strlen(kTables[setting].by_code.front());
}

// The first word of a value string, blanks before it skipped.
std::string first_word(const char* value) {
    const char* p = value + std::strspn(value, " ");
    return std::string(p, std::strcspn(p, " "));
}

}  // namespace

// The value string goes into the buffer cut to, or padded with blanks to,
// the buffer's length.
void PortSetupScreen::fill_buffer(int setting, const char* value) {
    char* buffer = buffers_[setting];
    const size_t length = buffer_length(Setting(setting));
    std::memset(buffer, ' ', length);
    std::memcpy(buffer, value, std::min(std::strlen(value), length));
    buffer[length] = '\0';
}

void PortSetupScreen::settings_from_buffers() {
    const std::vector<unsigned long> comm = numbers_of(buffers_[kComm]);
    if (comm.size() >= 2) {
        settings_.base_address = uint16_t(comm[0]);
        settings_.port_index = uint8_t(comm[1]);
    }
    settings_.line_parameters =
        uint8_t(code_in(buffers_[kBaud]) * 32 + code_in(buffers_[kParity]) * 8 +
                code_in(buffers_[kStop]) * 4 + code_in(buffers_[kDataBits]));
    settings_.axis = uint8_t(code_in(buffers_[kAxis]));
}

void PortSetupScreen::show_current_stats() {
    for (int i = 0; i < kSettingCount; ++i) {
        kit::window_print(stats_, i + 1, 0, kTables[i].label);
        const char* value = buffers_[i];
        kit::window_print(stats_, i + 1, kValueColumn,
                          Setting(i) == kAxis ? std::string(value, 7) : first_word(value));
    }
}

// Writes the settings from the buffers to "port.cfg" and programs the port
// from it; a file that cannot be written leaves the port as it was.
void PortSetupScreen::save() {
    settings_from_buffers();
    if (write_port_config(settings_)) comm_open();
}

PortSetupScreen::PortSetupScreen() {
    for (int i = 0; i < kSettingCount; ++i) {
        kit::PickList& list = lists_[i];
        kit::picklist_from_header(list, kTables[i].header);
        list.keys = kit::kArrowPickKeys;
        for (const Choice& choice : kTables[i].choices)
            kit::picklist_add(list, choice.label, choice.value);
    }
}

int read_port_config(PortSettings& settings) {
    std::vector<uint8_t> bytes;
    if (!platform::file_read_binary(link::kPortConfigFile, bytes)) {
        shell::show_message(shell::kDefaultRow, shell::kCentred, " CONFIGURATION ERROR ",
                            "Cannot open Configuration File.  Use Init Serial Port.");
        settings = PortSettings{};
        return 1;
    }
    settings = link::port_settings_from_record(bytes, settings);
    return 0;
}

bool write_port_config(const PortSettings& settings) {
    const auto record = link::port_record(settings);
    if (platform::file_write_binary(link::kPortConfigFile, record.data(), record.size()))
        return true;
    shell::show_message(shell::kDefaultRow, shell::kCentred, " CONFIGURATION ERROR ",
                        "Cannot create Configuration File port.cfg.");
    return false;
}

int PortSetupScreen::run(kit::Menu& init_port_menu) {
    // The file as it is now, over the settings the port was opened with.
    settings_ = port_settings();
    read_port_config(settings_);
    for (int i = 0; i < kSettingCount; ++i)
        fill_buffer(i, current_value(Setting(i), settings_));
    const kit::ScopedWindow status(1, 1, 1, 78, "", nullptr);
    if (!status) kit::fatal_stop("Cannot open status window");
    if (!kit::set_status_line(status)) kit::fatal_stop("Cannot set status window");
    const Positions on_entry = list_positions(settings_);
    kit::set_help_topic("INITPORT");
    stats_ = kit::ScopedWindow(7, 57, 15, 77, " Current Stats ");
    show_current_stats();

    const uint16_t ended = kit::run_menu(init_port_menu);
    stats_.close();
    // Changes that are not saved, by choice or because "port.cfg" cannot be
    // written, stay here: only a save reopens the port with new settings, so
    // the terminal and the port never use settings that are neither saved
    // nor programmed.
    if (ended == kit::kMenuEscaped) {
        kit::window_to_front(status);
        kit::window_clear(status);
        if (list_positions(settings_) != on_entry &&
            shell::ask_yes_no(shell::kDefaultRow, shell::kCentred, " Changes have been made ",
                              " Would you like to Save Changes (Y/N) ?"))
            save();
    } else {
        save();
        kit::window_to_front(status);
    }
    kit::set_status_line(nullptr);
    return 0;
}

uint16_t PortSetupScreen::edit_setting(kit::Menu& menu) {
    // Only the Init Serial Port screen runs this menu; without its window
    // and buffers there is nothing to edit.
    if (!stats_) return 0;
    const int k = menu.chosen_argument();
    kit::set_help_topic("INITPORT");
    kit::menu_highlight(menu, k);
    kit::window_set_current(stats_);
    hardware::Availability axis;
    if (k < 1 || k > kSettingCount) {
        kit::window_print(stats_, 1, 0, "unknown entry");
    } else if (k - 1 != kAxis ||
               hardware::available_or_refuse(hardware::Utility::SelectAxis, axis)) {
        const Setting setting = Setting(k - 1);
        if (setting == kStop || setting == kAxis)
            fill_buffer(setting, current_value(setting, settings_));
        kit::Form form;
        kit::form_add_choice(form, k, kValueColumn, buffers_[setting], buffer_length(setting) + 1,
                             kTables[setting].picture, &lists_[setting]);
        for (int i = list_position(setting, settings_); i > 0; --i)
            kit::push_key(platform::kKeyDown);
        kit::form_run(form, stats_);
    }
    settings_from_buffers();
    return 0;
}

}  // namespace tolmar::serial

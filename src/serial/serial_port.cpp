// The port's one line and the operations the menus use on it. The line
// reads the device only when asked, so a wait for the controller is one poll
// on the device (and, in the terminal emulator, the keyboard); a line that
// went away is closed, and said so, at the next operation.
#include "serial/serial_port.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kit/window.h"
#include "link/port_config.h"
#include "link/program_transfer.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "serial/port_settings.h"
#include "shell/dialogs.h"
#include "terminal/keyboard.h"
#include "terminal/screen.h"

namespace tolmar::serial {

namespace {

// Longest text of a message window that still fits on the screen.
constexpr size_t kLongestMessage = 72;

// The open port lives as long as the program, as the screen does.
struct Port {
    link::Line line;
    link::PortSettings settings;
    const link::Port* port = &link::kPorts[0];
    int16_t typed_columns = 0;
};

Port& the_port() {
    static Port port;
    return port;
}

// The message names the port and its device; a long device path loses its
// beginning so the text fits on the screen.
void report(const link::Port& port, const link::LineError& error) {
    std::string shown = error.device;
    const size_t fixed = std::strlen(port.name) + 3 + error.reason.size();
    if (fixed + shown.size() > kLongestMessage)
        shown = "..." +
                shown.substr(std::min(shown.size(), fixed + shown.size() + 3 - kLongestMessage));
    shell::show_message(shell::kDefaultRow, shell::kCentred, " SERIAL PORT ERROR ",
                        std::string(port.name) + " " + shown + ": " + error.reason);
}

// The typed-column count follows every byte that goes out.
void count_typed(uint8_t byte) {
    int16_t& columns = the_port().typed_columns;
    if (byte >= 0x20 && byte <= 0x7E)
        ++columns;
    else if (byte == ascii::kCarriageReturn)
        columns = 0;
    else if (byte == ascii::kBackspace)
        --columns;
}

// Shows what the controller sends in the current window.
class WindowEcho : public link::Observer {
  public:
    void show(uint8_t byte) override { comm_show_byte(byte); }
};

}  // namespace

link::Line& comm_line() {
    return the_port().line;
}

bool comm_check_line() {
    Port& p = the_port();
    const std::optional<link::LineError> loss = p.line.take_loss();
    if (!loss) return true;
    report(*p.port, *loss);
    return false;
}

void comm_open() {
    // A line that went away is said first; it is opened afresh below, since
    // its old descriptor stays dead even when the adapter is back.
    comm_check_line();
    Port& p = the_port();
    read_port_config(p.settings);
    p.port = &link::port_of_index(p.settings.port_index);
    const std::optional<link::LineError> error = p.line.open(
        link::port_device(*p.port), platform::line_settings_of(p.settings.line_parameters));
    if (error) report(*p.port, *error);
}

const link::PortSettings& port_settings() {
    return the_port().settings;
}

void comm_close() {
    the_port().line.close();
}

bool comm_is_open() {
    return the_port().line.is_open();
}

std::optional<uint8_t> comm_read_byte() {
    const std::optional<uint8_t> byte = comm_line().read_byte();
    comm_check_line();
    return byte;
}

size_t comm_bytes_waiting() {
    const size_t waiting = comm_line().waiting();
    comm_check_line();
    return waiting;
}

bool comm_wait_for_input(int64_t ms) {
    const bool waiting = comm_line().wait_for_input(ms);
    comm_check_line();
    return waiting;
}

bool comm_wait_for_input_or_key(int ms) {
    link::Line& line = comm_line();
    if (line.waiting() == 0 && !line.lost()) platform::keyboard_wait_key_or_readable(line.fd(), ms);
    const bool waiting = line.waiting() > 0;
    comm_check_line();
    return waiting;
}

void comm_send_byte(uint8_t byte) {
    count_typed(byte);
    comm_line().send(byte);
    comm_check_line();
}

int16_t comm_typed_columns() {
    return the_port().typed_columns;
}

int16_t comm_receive(uint16_t seconds) {
    const int16_t byte = comm_line().receive(seconds);
    comm_check_line();
    return byte;
}

int16_t comm_send_wait_reply(uint8_t byte) {
    comm_send_byte(byte);
    return comm_receive(2);
}

void comm_show_byte(uint8_t byte) {
    if (byte == ascii::kLineFeed || byte == 0) return;
    kit::window_put_char(kit::window_current(), byte, platform::kAttrNormal);
}

void comm_show_pending() {
    while (const std::optional<uint8_t> byte = comm_read_byte()) {
        comm_show_byte(*byte);
        if (*byte == 0) return;
    }
}

void comm_flush_input() {
    comm_line().flush_input();
    comm_check_line();
}

void comm_send_show_echo(uint8_t byte) {
    count_typed(byte);
    WindowEcho window;
    link::send_show_echo(comm_line(), byte, window);
    comm_check_line();
}

void comm_pause() {
    platform::clock_pause();
}

}  // namespace tolmar::serial

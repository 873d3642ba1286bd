// The drive parameter save and restore, and the filter of PRINT answers.
#include "utilities/drive_parameters.h"

#include <cstdio>
#include <span>

#include "hardware/hardware.h"
#include "hardware/table/drive_parameters.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/kit/form.h"
#include "platform/kit/window.h"
#include "serial/serial_port.h"
#include "shell/dialogs.h"
#include "shell/file_picker.h"

namespace tolmar::utilities {

namespace {

// Reads parameter values from the controller into a text file and plays such a file back to it.
// Saving sends one PRINT command per name in the hardware's list, passes the reply bytes through a
// fresh ParameterAnswer, and writes what that filter kept. Restoring does not parse the file: it
// sends the bytes as they stand and adds the carriage returns. Both ask for the hardware's
// availability before they touch the file or the port, and both flush the port's input before the
// first byte and after the last.
constexpr uint8_t kInterrupt = 0x03;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint16_t kAnswerQuietSeconds = 1;

bool is_digit(char byte) {
    return byte >= '0' && byte <= '9';
}

// The list of the selected hardware; false (after the refusal) for a code
// that has none.
bool parameter_list(std::span<const std::string_view>& list) {
    hardware::Availability handling;
    if (!hardware::available_or_refuse(hardware::Utility::SaveDriveParameters, handling))
        return false;
    // Any handling other than Parameters19 that passed the refusal gets the code 2 list.
    if (handling.handling == hardware::Handling::Parameters19)
        list = hardware::kCode5Parameters;
    else
        list = hardware::kCode2Parameters;
    return true;
}

void send_waiting_each(std::string_view bytes) {
    for (char byte : bytes)
        serial::comm_send_wait_reply(uint8_t(byte));
}

}  // namespace

void ParameterAnswer::keep(char byte) {
    if (kept_.size() < kCapacity) kept_ += byte;
}

// A sign or leading dot is held back until a digit proves that it belongs to a number. "-.5" sets
// both flags and the 5 then keeps "-.5"; in "- 5" the blank clears the minus and only "5" is kept.
// Once something is kept, a minus is dropped, so "12-3" gives "123".
void ParameterAnswer::take(char byte) {
    if (is_digit(byte)) {
        if (minus_waiting_) keep('-');
        if (dot_waiting_) keep('.');
        minus_waiting_ = dot_waiting_ = false;
        keep(byte);
    } else if (byte == '.' && !kept_.empty()) {
        keep(byte);
    } else if (byte == '.' && !dot_waiting_) {
        dot_waiting_ = true;
    } else if (byte == '-' && kept_.empty()) {
        minus_waiting_ = true;
        // A minus cancels a dot seen before it: ".-5" gives "-5", not "-.5".
        dot_waiting_ = false;
    } else {
        minus_waiting_ = dot_waiting_ = false;
    }
}

int ask_configuration_file_name(ConfigurationFileName& file) {
    char field[ConfigurationFileName::kLength + 1];
    // Pads or cuts the name to exactly 12 characters, so the form edits a full field: DRIVE.PRM
    // gets three blanks.
    std::snprintf(field, sizeof field, "%-12.12s", file.name.c_str());
    shell::open_notice(shell::kDefaultRow, shell::kCentred, " ENTER CONFIGURATION FILENAME ",
                       "Filename:                   ");
    kit::Form form;
    kit::form_add_text(form, 1, 13, field, sizeof field,
                       std::string(ConfigurationFileName::kLength, 'X'));
    const int key = kit::form_run(form, kit::window_current());
    shell::close_notice();
    file.name = shell::entered_name(field);
    return key == platform::kKeyEsc ? 0 : 1;
}

int save_drive_parameters(const ConfigurationFileName& file) {
    if (file.name.find_first_not_of(' ') == std::string::npos) return 1;
    std::span<const std::string_view> list;
    // Must come before the fopen, which empties an existing file: a refused hardware code leaves
    // the old file as it was.
    if (!parameter_list(list)) return 0;
    std::FILE* out = std::fopen(file.name.c_str(), "wb");
    if (!out) {
        shell::show_message(shell::kDefaultRow, shell::kCentred,
                            " Error Creating Configuration File ", file.name);
        return 1;
    }
    shell::open_notice(shell::kDefaultRow, shell::kCentred, " Saving Configuration ", file.name);
    serial::comm_flush_input();
    serial::comm_send_byte(kInterrupt);
    serial::comm_send_byte(kInterrupt);
    for (std::string_view name : list) {
        send_waiting_each("PRINT ");
        send_waiting_each(name);
        serial::comm_send_wait_reply(kCarriageReturn);
        ParameterAnswer answer;
        // A 0 from comm_receive ends the answer.
        while (const int16_t byte = serial::comm_receive(kAnswerQuietSeconds))
            answer.take(char(byte));
        shell::show_message(shell::kDefaultRow, shell::kCentred, "Debug", answer.text());
        // Text mode: the line ends with CR LF on disk.
        const std::string line = std::string(name) + " = " + answer.text() + "\r\n";
        // An answer without a digit still gives a line, with nothing after the equals sign.
        std::fwrite(line.data(), 1, line.size(), out);
    }
    std::fclose(out);
    serial::comm_flush_input();
    shell::close_notice();
    return 0;
}

int restore_drive_parameters(const ConfigurationFileName& file) {
    hardware::Availability handling;
    if (!hardware::available_or_refuse(hardware::Utility::RestoreDriveParameters, handling))
        return 0;
    platform::TextReader in;
    if (!in.open(file.name)) {
        shell::show_message(shell::kDefaultRow, shell::kCentred,
                            " Configuration File does NOT exist ", file.name);
        return 1;
    }
    shell::open_notice(shell::kDefaultRow, shell::kCentred, " Restoring Configuration ", file.name);
    serial::comm_flush_input();
    // Each line goes out byte by byte as it is read, so its length does not
    // matter; its CR follows its line feed (or the file's end).
    bool line_open = false;
    for (int byte; (byte = in.get()) != EOF;) {
        serial::comm_send_wait_reply(uint8_t(byte));
        line_open = byte != '\n';
        if (!line_open) {
            serial::comm_send_wait_reply(kCarriageReturn);
            serial::comm_pause();
        }
    }
    // Only a last line without a line feed gets here. With "A = 1\nB = 2" the loop sends the
    // carriage return for the first line, and this one completes the second.
    if (line_open) {
        serial::comm_send_wait_reply(kCarriageReturn);
        serial::comm_pause();
    }
    in.close();
    // Sent whatever the file held; for an empty file it is the only byte that goes out.
    serial::comm_send_wait_reply(kCarriageReturn);
    serial::comm_pause();
    serial::comm_flush_input();
    shell::close_notice();
    return 0;
}

}  // namespace tolmar::utilities

// The controller queries and the profile download, on the serial
// operations of the link and the dialogs of the shell.
#include "profile/designer/controller_link.h"

#include <cstdio>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/kit/window.h"
#include "serial/serial_port.h"
#include "shell/dialogs.h"

namespace tolmar::designer {
namespace {

using shell::kCentred;
using shell::kDefaultRow;

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr int kRecordReplyMs = 3000;
// What a reply may bring before the rest is no longer read: the receive ring's size.
constexpr size_t kLongestReply = 5000;

void send_command(std::string_view command) {
    for (char c : command)
        serial::comm_send_wait_reply(uint8_t(c));
    serial::comm_send_wait_reply(kCr);
}

// One reply line without CR and LF: up to LF, a second of silence, or the
// 83rd character (the rest of a longer line is read and dropped).
std::string read_reply_line() {
    std::string line;
    for (size_t taken = 0; taken < kLongestReply; ++taken) {
        const int16_t byte = serial::comm_receive(1);
        if (byte == 0 || byte == kLf) break;
        if (byte != kCr && line.size() < kReplyLineLength) line += char(byte);
    }
    return line;
}

// Drops what the controller still sends until a second passes without a byte.
void drain_reply() {
    for (size_t taken = 0; taken < kLongestReply; ++taken)
        if (serial::comm_receive(1) == 0) return;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

template <class... Args>
std::string format(const char* pattern, Args... args) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

void show_line_count(kit::Window* notice, const std::string& text) {
    kit::window_print(notice, 2, 1, std::string(32, ' '));
    kit::window_print(notice, 2, 1, text);
}

// The controller's byte about the record before the ":" just sent; nothing
// when it does not come within 3 seconds.
std::optional<uint8_t> record_reply() {
    if (!serial::comm_wait_for_input(kRecordReplyMs)) return std::nullopt;
    return serial::comm_read_byte();
}

void send_text(std::string_view text) {
    for (char c : text)
        serial::comm_send_byte(uint8_t(c));
}

}  // namespace

int profile_size_from_reply(std::string_view first_line, std::string_view second_line) {
    if (std::string_view("syntax error 17").find(first_line) != std::string_view::npos) return -1;
    int size = 0;
    for (size_t i = 9; i < 13; ++i)
        size = size * 16 + (i < second_line.size() ? hex_digit(second_line[i]) : 0);
    return size;
}

long free_memory_from_reply(std::string_view reply) {
    const size_t comma = reply.find(',');
    if (comma != std::string_view::npos) reply.remove_prefix(comma + 1);
    while (!reply.empty() && reply.front() == ' ')
        reply.remove_prefix(1);
    reply = reply.substr(0, reply.find(' '));
    size_t at = 0;
    bool negative = false;
    if (at < reply.size() && (reply[at] == '+' || reply[at] == '-')) negative = reply[at++] == '-';
    long value = 0;
    // Digits beyond what a long holds are dropped rather than overflowing.
    for (; at < reply.size() && reply[at] >= '0' && reply[at] <= '9'; ++at)
        if (value < 100000000000L) value = value * 10 + (reply[at] - '0');
    return negative ? -value : value;
}

int query_profile_size() {
    send_command("ULP");
    const std::string first = read_reply_line();
    if (profile_size_from_reply(first, "") < 0) return -1;
    const std::string second = read_reply_line();
    drain_reply();
    return profile_size_from_reply(first, second);
}

long query_free_memory() {
    send_command("FREE");
    std::string reply;
    for (size_t taken = 0; taken < kLongestReply; ++taken) {
        const int16_t byte = serial::comm_receive(1);
        if (byte == 0) break;
        if (reply.size() < kReplyLineLength) reply += char(byte);
    }
    return free_memory_from_reply(reply);
}

bool download_profile(const std::string& file_name) {
    serial::comm_open();
    std::string text;
    if (!platform::file_read_text(file_name, text)) {
        shell::show_message(kDefaultRow, kCentred, file_name, " Cannot Find That File ! ");
        return false;
    }
    shell::open_notice(kDefaultRow, kCentred, file_name, " Downloading Profile to Controller ");
    kit::Window* notice = kit::window_current();
    send_command("DLP");

    int count = 0;
    size_t record_start = 0;  // where the record before the ":" just sent begins
    for (size_t i = 0; i < text.size(); ++i) {
        serial::comm_send_byte(uint8_t(text[i]));
        if (i == 0 || text[i] != ':') continue;
        std::optional<uint8_t> reply = record_reply();
        if (reply == kRecordRefused) {
            // The ":" already sent starts the record again; then this record's ":".
            show_line_count(notice, format("  RETransmitting Line %4d", count));
            send_text(std::string_view(text).substr(record_start + 1, i - record_start));
            reply = record_reply();
        }
        if (!reply || reply == kRecordRefused) {
            shell::close_notice();
            shell::show_message(kDefaultRow, kCentred, kTransmissionErrorTitle,
                                format("Aborting Download, %d Lines Transmitted !", count));
            return false;
        }
        show_line_count(notice, format("  Transmitting Line %4d", count));
        ++count;
        record_start = i;
    }
    shell::close_notice();
    shell::show_message(
        kDefaultRow, kCentred, file_name,
        format(" Profile Download Is Completed, %d Lines of Data Transmitted ", count + 1));
    return true;
}

}  // namespace tolmar::designer

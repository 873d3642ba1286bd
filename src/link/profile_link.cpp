// The profile queries and the profile download.
#include "link/profile_link.h"

#include <optional>
#include <string>

#include "platform/ascii.h"
#include "platform/clock.h"

namespace tolmar::link {
namespace {

constexpr int kRecordReplyMs = 3000;
// What a reply may bring before the rest is no longer read: the receive ring's size.
constexpr size_t kLongestReply = 5000;
constexpr int64_t kLongestReplyMs = 5000;

// Whether a reply that began at start may still be read: 5000 bytes and
// 5 seconds at most, so a controller that trickles cannot hold the query.
bool reply_goes_on(size_t taken, int64_t start) {
    return taken < kLongestReply && platform::elapsed_ms_since(start) < kLongestReplyMs;
}

// One reply line without CR and LF: up to LF, a second of silence, or the
// 83rd character (the rest of a longer line is read and dropped).
std::string read_reply_line(Line& line) {
    std::string text;
    const int64_t start = platform::clock_ms_since_midnight();
    for (size_t taken = 0; reply_goes_on(taken, start); ++taken) {
        const int16_t byte = line.receive(1);
        if (byte == 0 || byte == ascii::kLineFeed) break;
        if (byte != ascii::kCarriageReturn && text.size() < kReplyLineLength) text += char(byte);
    }
    return text;
}

// Drops what the controller still sends until a second passes without a byte.
void drain_reply(Line& line) {
    const int64_t start = platform::clock_ms_since_midnight();
    for (size_t taken = 0; reply_goes_on(taken, start); ++taken)
        if (line.receive(1) == 0) return;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// The controller's byte about the record before the ":" just sent; nothing
// when it does not come within 3 seconds.
std::optional<uint8_t> record_reply(Line& line) {
    if (!line.wait_for_input(kRecordReplyMs)) return std::nullopt;
    return line.read_byte();
}

// How a query ended, from what the line brought meanwhile.
QueryResult query_result(const Line& line, uint64_t received_before, long value) {
    QueryResult result;
    result.value = value;
    if (line.lost()) {
        result.outcome = Outcome::kLineError;
        result.reason = line.loss()->reason;
    } else if (line.bytes_received() == received_before) {
        result.outcome = Outcome::kSilent;
        result.reason = "the controller did not answer";
    }
    return result;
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

QueryResult query_profile_size(Line& line) {
    const uint64_t before = line.bytes_received();
    line.send_command("ULP");
    const std::string first = read_reply_line(line);
    if (profile_size_from_reply(first, "") < 0) {
        QueryResult result = query_result(line, before, -1);
        if (result.completed()) {
            result.outcome = Outcome::kRefused;
            result.reason = "the controller does not support velocity profiles";
        }
        return result;
    }
    const std::string second = read_reply_line(line);
    drain_reply(line);
    return query_result(line, before, profile_size_from_reply(first, second));
}

QueryResult query_free_memory(Line& line) {
    const uint64_t before = line.bytes_received();
    line.send_command("FREE");
    std::string reply;
    const int64_t start = platform::clock_ms_since_midnight();
    for (size_t taken = 0; reply_goes_on(taken, start); ++taken) {
        const int16_t byte = line.receive(1);
        if (byte == 0) break;
        if (reply.size() < kReplyLineLength) reply += char(byte);
    }
    return query_result(line, before, free_memory_from_reply(reply));
}

ProfileResult download_profile(Line& line, std::string_view text, Observer& observer) {
    ProfileResult result;
    const Line::StopWhile asked(line, observer.may_abort(),
                                [&observer] { return observer.abort_requested(); });
    line.send_command("DLP");
    size_t record_start = 0;  // where the record before the ":" just sent begins
    // An abandoned download leaves the controller in DLP until 0x03 ends it.
    const auto stop = [&](Outcome outcome, const char* reason) {
        result.outcome = line.lost() ? Outcome::kLineError : outcome;
        result.reason = line.lost() ? line.loss()->reason : reason;
        if (!line.lost()) line.send(ascii::kInterrupt);
        return result;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (observer.abort_requested()) return stop(Outcome::kAborted, "");
        line.send(uint8_t(text[i]));
        observer.progress(i + 1, text.size());
        if (line.lost()) return stop(Outcome::kLineError, "");
        if (i == 0 || text[i] != ':') continue;
        std::optional<uint8_t> reply = record_reply(line);
        if (reply && reply != kRecordTaken) {
            // The ":" already sent starts the record again; then this record's ":".
            observer.record(result.taken, true);
            for (char c : text.substr(record_start + 1, i - record_start))
                line.send(uint8_t(c));
            reply = record_reply(line);
        }
        if (line.stopped()) return stop(Outcome::kAborted, "");
        if (!reply && line.stopped()) return stop(Outcome::kAborted, "");
        if (!reply) return stop(Outcome::kSilent, "no answer to a record");
        if (reply != kRecordTaken) return stop(Outcome::kRefused, "a record was refused twice");
        observer.record(result.taken, false);
        ++result.taken;
        record_start = i;
    }
    return result;
}

}  // namespace tolmar::link

// The drive parameter save and restore jobs, and the filter of PRINT answers.
#include "link/drive_parameters.h"

#include "hardware/table/availability.h"
#include "hardware/table/drive_parameters.h"
#include "platform/ascii.h"
#include "platform/clock.h"

namespace tolmar::link {

namespace {

constexpr uint16_t kAnswerQuietSeconds = 1;
constexpr int64_t kLongestAnswerMs = 5000;
constexpr size_t kLongestAnswerBytes = 1024;

bool is_digit(char byte) {
    return byte >= '0' && byte <= '9';
}

// Each byte with its 2-second echo wait; false when an echo did not come.
bool send_echoed(Line& line, std::string_view bytes) {
    for (char byte : bytes)
        if (line.send_wait_reply(uint8_t(byte)) == 0) return false;
    return true;
}

// The refusal of a code without drive parameters, or nothing.
std::optional<JobResult> refusal(hardware::Utility utility, int16_t code) {
    const hardware::Availability availability = hardware::availability(utility, code);
    if (availability.handling != hardware::Handling::Refused) return std::nullopt;
    return JobResult{Outcome::kRefused, std::string(availability.text)};
}

// How a job that stopped at a missing echo ended: the line's loss, the
// observer's stop, or silence.
JobResult stopped(const Line& line) {
    if (line.lost()) return {Outcome::kLineError, line.loss()->reason};
    if (line.stopped()) return {Outcome::kAborted, ""};
    return {Outcome::kSilent, "the controller did not answer"};
}

}  // namespace

void ParameterAnswer::keep(char byte) {
    if (kept_.size() < kCapacity) kept_ += byte;
}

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
        dot_waiting_ = false;
    } else {
        minus_waiting_ = dot_waiting_ = false;
    }
}

ParametersResult save_drive_parameters(Line& line, int16_t code, Observer& observer) {
    ParametersResult result;
    if (const std::optional<JobResult> refused =
            refusal(hardware::Utility::SaveDriveParameters, code)) {
        static_cast<JobResult&>(result) = *refused;
        return result;
    }
    const Line::StopWhile asked(line, observer.may_abort(),
                                [&observer] { return observer.abort_requested(); });
    line.flush_input();
    line.send(ascii::kInterrupt);
    line.send(ascii::kInterrupt);
    for (std::string_view name : hardware::drive_parameter_names(code)) {
        if (!send_echoed(line, "PRINT ") || !send_echoed(line, name) ||
            !send_echoed(line, std::string_view("\r", 1))) {
            static_cast<JobResult&>(result) = stopped(line);
            break;
        }
        // An answer ends after a second without a byte, and in any case
        // after 5 seconds or 1024 bytes: a controller that never pauses (a
        // flood, endless 0x00 or 0xFF) cannot hold the save.
        ParameterAnswer answer;
        const int64_t asked = platform::clock_ms_since_midnight();
        bool quiet = false;
        for (size_t taken = 0;
             taken < kLongestAnswerBytes && platform::elapsed_ms_since(asked) < kLongestAnswerMs;
             ++taken) {
            const int16_t byte = line.receive(kAnswerQuietSeconds);
            if ((quiet = byte == 0)) break;
            answer.take(char(byte));
        }
        // The rest of a cut answer must not be taken for the next echoes.
        if (!quiet) line.drain_until_quiet(kAnswerQuietSeconds * 1000, kLongestAnswerMs);
        // A line that went away or a stop cut the answer short; it is not kept.
        if (line.lost() || line.stopped()) {
            static_cast<JobResult&>(result) = stopped(line);
            break;
        }
        observer.parameter(name, answer.text());
        result.values.emplace_back(name, answer.text());
    }
    line.flush_input();
    return result;
}

std::vector<std::string> unanswered(const ParametersResult& saved) {
    std::vector<std::string> names;
    for (const auto& [name, value] : saved.values)
        if (value.empty()) names.push_back(name);
    return names;
}

std::string parameter_file_text(const ParametersResult& saved) {
    std::string text;
    for (const auto& [name, value] : saved.values)
        text += name + " = " + value + "\r\n";
    return text;
}

RestoreResult restore_drive_parameters(Line& line, int16_t code, std::string_view text,
                                       Observer& observer) {
    RestoreResult result;
    if (const std::optional<JobResult> refused =
            refusal(hardware::Utility::RestoreDriveParameters, code)) {
        static_cast<JobResult&>(result) = *refused;
        return result;
    }
    const Line::StopWhile asked(line, observer.may_abort(),
                                [&observer] { return observer.abort_requested(); });
    line.flush_input();
    // Each line goes out byte by byte, so its length does not matter; its
    // CR follows its line feed (or the text's end).
    const auto end_line = [&] {
        if (!send_echoed(line, "\r")) return false;
        platform::clock_pause();
        return true;
    };
    bool line_open = false;
    bool answered = true;
    for (char byte : text) {
        // A controller need not echo the line feed, which it ignores.
        if (byte == '\n')
            line.send_wait_reply(uint8_t(byte));
        else if (!(answered = send_echoed(line, std::string_view(&byte, 1))))
            break;
        observer.progress(++result.done, text.size());
        line_open = byte != '\n';
        if (!line_open && !(answered = end_line())) break;
    }
    if (answered && line_open) answered = end_line();
    if (answered) answered = end_line();
    if (!answered) static_cast<JobResult&>(result) = stopped(line);
    line.flush_input();
    return result;
}

}  // namespace tolmar::link

// A command line and its answer.
#include "link/command_line.h"

#include "platform/ascii.h"

namespace tolmar::link {

namespace {

constexpr uint16_t kQuietSeconds = 2;

}  // namespace

AnswerResult send_command_line(Line& line, std::string_view text, Observer& observer) {
    AnswerResult result;
    const std::string sent = std::string(text) + char(ascii::kCarriageReturn);
    for (size_t i = 0; i < sent.size(); ++i) {
        if (observer.abort_requested()) {
            result.outcome = Outcome::kAborted;
            return result;
        }
        if (line.send_wait_reply(uint8_t(sent[i])) == 0) {
            result.outcome = line.lost() ? Outcome::kLineError : Outcome::kSilent;
            result.reason = line.lost() ? line.loss()->reason : "the controller did not answer";
            return result;
        }
        observer.progress(i + 1, sent.size());
    }
    bool first = true;
    while (const int16_t byte = line.receive(kQuietSeconds)) {
        const char c = char(byte);
        const bool echo_end = first && c == '\n';
        first = false;
        if (echo_end) continue;
        if (c != '\r' && result.answer.size() < kLongestAnswer) result.answer += c;
        if (observer.abort_requested()) break;
    }
    if (line.lost()) {
        result.outcome = Outcome::kLineError;
        result.reason = line.loss()->reason;
    }
    return result;
}

}  // namespace tolmar::link

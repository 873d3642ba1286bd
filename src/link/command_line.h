// One command line to the controller and its answer, for scripts that ask
// the controller something the other jobs do not.
#pragma once

#include <string>
#include <string_view>

#include "link/job.h"
#include "link/line.h"

namespace tolmar::link {

// The longest answer kept; the rest is read and dropped.
constexpr size_t kLongestAnswer = 64 * 1024;

// Sends the text and CR, each byte waiting 2 seconds for its echo, then
// reads the answer until the line has been quiet for 2 seconds (CRs and
// the line feed that follows the CR's echo dropped). kSilent when an echo
// did not come (nothing more is sent), kLineError, else kCompleted.
struct AnswerResult : JobResult {
    std::string answer;
};
AnswerResult send_command_line(Line& line, std::string_view text, Observer& observer);

}  // namespace tolmar::link

// The drive parameters of the Vavuvo DUVIR controllers (hardware codes 2
// and 5): each asked with PRINT and kept as the controller answered it, or
// a parameter file sent back line by line. The file itself is the caller's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "link/job.h"
#include "link/line.h"

namespace tolmar::link {

// The value kept from a controller's answer to PRINT: its digits and dots,
// a dot only after a kept byte or right before a digit, and a minus sign
// only in front of the number (so -5 and .5 keep their meaning). Every other
// byte is dropped; at most kCapacity characters are kept, the rest is cut.
class ParameterAnswer {
  public:
    static constexpr size_t kCapacity = 79;
    void take(char byte);
    const std::string& text() const { return kept_; }

  private:
    void keep(char byte);
    std::string kept_;
    bool minus_waiting_ = false;  // a minus sign that a digit (or dot) may follow
    bool dot_waiting_ = false;    // a leading dot that a digit may follow
};

// Sends 0x03 twice, then for every parameter of the code's list "PRINT "
// and its name, each byte waiting 2 seconds for its echo, then CR, and
// keeps the answer until a second passes without a byte (5 seconds or 1024
// bytes at most); each answer goes
// to the observer as it is kept. Results: kCompleted with every parameter;
// kSilent when an echo did not come (the save stops there, values holds
// the parameters before it); kLineError likewise, also when the line went
// away during an answer; kRefused for a code without drive parameters
// (nothing sent).
struct ParametersResult : JobResult {
    std::vector<std::pair<std::string, std::string>> values;
};
ParametersResult save_drive_parameters(Line& line, int16_t code, Observer& observer);

// The parameters of a save whose answer held no number, in list order.
std::vector<std::string> unanswered(const ParametersResult& saved);

// The parameter file's text: one line "name = value" each, CR LF ended.
std::string parameter_file_text(const ParametersResult& saved);

// Sends every line of the text (as read in text mode), its line feed
// included, then CR, with a 0.3-second pause after each line; a last line
// without a line feed gets its CR too. Then one more CR. Every byte waits
// 2 seconds for its echo; one that does not come, but for a line feed's,
// stops the restore. Results: kCompleted; kSilent when an echo did not
// come (nothing more is sent); kLineError; kRefused for a code without
// drive parameters (nothing sent). done counts the text's bytes sent.
struct RestoreResult : JobResult {
    size_t done = 0;
};
RestoreResult restore_drive_parameters(Line& line, int16_t code, std::string_view text,
                                       Observer& observer);

}  // namespace tolmar::link

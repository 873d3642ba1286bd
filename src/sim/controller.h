// A simulated controller as a pure core: bytes received go in with the
// time, what the controller sends comes out; no device, no clock of its own.
// The line input, the echo and the interrupt byte are common to every kind;
// what a line does is the kind's dialogue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/kinds.h"
#include "sim/output.h"

namespace tolmar::sim {

// The longest line the controller keeps; further characters are echoed and dropped.
constexpr size_t kLongestLine = 131;

// What one kind does with a completed line. Each answer starts after the
// echo of the line's CR.
class Dialogue {
  public:
    virtual ~Dialogue() = default;
    // A line ended by CR at the time now, without control characters.
    virtual void line(const std::string& text, int64_t now_ms, Output& out) = 0;
    // A line that began with ESC (ESC CR leaves program entry).
    virtual void escape_line(Output& out) { out.answer({}); }
    // A received 0x03: what the dialogue was doing is abandoned.
    virtual void interrupt() {}
    // While true, received bytes go to take_byte, unechoed, instead of the line input.
    virtual bool takes_bytes() const { return false; }
    virtual void take_byte(uint8_t, int64_t, Output&) {}
    // The time at which the dialogue acts without a byte, if any.
    virtual std::optional<int64_t> deadline() const { return std::nullopt; }
    virtual void reach_deadline(int64_t) {}
    // Refuses the next count profile records whatever they hold.
    virtual void refuse_records(int) {}
};

class Controller {
  public:
    explicit Controller(Kind kind);

    // Takes one received byte at the time now (milliseconds of any clock)
    // and appends what the controller sends in answer.
    void receive(uint8_t byte, int64_t now_ms, Output& out);
    // The time at which the controller acts without a byte; none while it only waits.
    std::optional<int64_t> deadline() const { return dialogue_->deadline(); }
    void reach_deadline(int64_t now_ms) { dialogue_->reach_deadline(now_ms); }
    // A fault: the first count profile records taken are refused (0x15)
    // whatever they hold; none on a kind without profiles.
    void refuse_records(int count) { dialogue_->refuse_records(count); }

  private:
    std::unique_ptr<Dialogue> dialogue_;
    std::string line_;
    bool escaped_ = false;  // the line began with ESC
};

// The dialogues of the kinds.
std::unique_ptr<Dialogue> make_vavuvo_dialogue(Kind kind);
std::unique_ptr<Dialogue> make_zemo_dialogue();
std::unique_ptr<Dialogue> make_code1_dialogue();

}  // namespace tolmar::sim

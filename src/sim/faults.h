// The faults tolmar-sim --faults puts on its line and its controller: bytes
// dropped or garbled with a probability, a stall of the output, refused
// profile records, and a controller that goes silent or switched off after
// a number of bytes received.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace tolmar::sim {

struct FaultPlan {
    double drop = 0;          // the probability that a byte, either way, is lost
    double garble = 0;        // the probability that a byte, either way, has one bit flipped
    int stall_ms = 0;         // 0: no stall
    int64_t stall_after = 0;  // the bytes sent before the stall
    int refused_records = 0;  // the first profile records answered 0x15
    std::optional<int64_t> silent_after;  // bytes received before the controller is silent
    std::optional<int64_t> vanish_after;  // bytes received before the line is closed
};

// A comma list of NAME=VALUE: drop=P, garble=P (P from 0 to 1),
// stall=MS@COUNT, nak=N, silent-after=N, vanish-after=N, each at most
// once. None, with the reason, for anything else.
std::optional<FaultPlan> fault_plan_of_text(std::string_view text, std::string& reason);

// A seed for --seed: a whole number from 0 to 4294967295.
std::optional<uint32_t> seed_of_text(std::string_view text);

// What the line does to the bytes of one direction. Each byte draws the
// same numbers whatever befalls it, from a generator of the direction's
// own, so a byte's fate depends only on the seed and its place.
class ByteFaults {
  public:
    ByteFaults(double drop, double garble, uint32_t seed, uint32_t direction);

    // The byte as it arrives: none when it is lost.
    std::optional<uint8_t> pass(uint8_t byte);

  private:
    double next_fraction();

    std::mt19937 random_;
    double drop_;
    double garble_;
};

}  // namespace tolmar::sim

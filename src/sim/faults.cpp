/*
 * Turns the text of a fault list into a FaultPlan and decides, byte by byte, what a faulty line
 * does to one direction. Parsing splits the text at commas and each item at its first "=", and the
 * first bad item ends it with a reason and no plan. ByteFaults is seeded once, and each pass
 * advances its generator, so bytes must be passed in the order they travel.
 */
#include "sim/faults.h"

#include <charconv>
#include <set>
#include <vector>

namespace tolmar::sim {
namespace {

constexpr int kLongestStallMs = 3600000;

template <typename Number>
std::optional<Number> number_of(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end must be reached too: "12x"
    // is refused, as is a number too large for the type.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<double> probability_of(std::string_view text) {
    const std::optional<double> value = number_of<double>(text);
    // Written as a negated range so that "nan", which from_chars accepts, is refused: both
    // comparisons are false for it.
    if (!value || !(*value >= 0 && *value <= 1)) return std::nullopt;
    return value;
}

std::optional<int64_t> count_of(std::string_view text) {
    const std::optional<int64_t> value = number_of<int64_t>(text);
    if (!value || *value < 0) return std::nullopt;
    return value;
}

// Empty items are kept: "a=1," gives "a=1" and "", and an empty text gives one empty item, which
// the caller then refuses for want of "=". The views point into text.
std::vector<std::string_view> items_of(std::string_view text) {
    std::vector<std::string_view> items;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        items.push_back(
            text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) return items;
        start = comma + 1;
    }
}

}  // namespace

std::optional<FaultPlan> fault_plan_of_text(std::string_view text, std::string& reason) {
    FaultPlan plan;
    std::set<std::string, std::less<>> given;
    for (std::string_view item : items_of(text)) {
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            reason = "\"" + std::string(item) + "\" is not NAME=VALUE";
            return std::nullopt;
        }
        const std::string name(item.substr(0, equals));
        const std::string_view value = item.substr(equals + 1);
        const auto wrong = [&](const char* what) {
            reason = name + ": \"" + std::string(value) + "\" is not " + what;
            return std::nullopt;
        };
        if (!given.insert(name).second) {
            reason = name + " given twice";
            return std::nullopt;
        }
        if (name == "drop" || name == "garble") {
            const std::optional<double> p = probability_of(value);
            if (!p) return wrong("a probability from 0 to 1");
            (name == "drop" ? plan.drop : plan.garble) = *p;
        } else if (name == "stall") {
            const size_t at = value.find('@');
            const std::optional<int64_t> ms =
                at == std::string_view::npos ? std::nullopt : count_of(value.substr(0, at));
            const std::optional<int64_t> after =
                at == std::string_view::npos ? std::nullopt : count_of(value.substr(at + 1));
            // "500@20" gives ms 500 and after 20; without "@" both are none. The upper bound also
            // keeps the cast to int below from losing anything.
            if (!ms || !after || *ms < 1 || *ms > kLongestStallMs)
                return wrong("MS@COUNT (MS from 1 to 3600000)");
            plan.stall_ms = int(*ms);
            plan.stall_after = *after;
        } else if (name == "nak" || name == "silent-after" || name == "vanish-after") {
            const std::optional<int64_t> count = count_of(value);
            if (!count || (name == "nak" && *count > 1000000)) return wrong("a count");
            if (name == "nak")
                plan.refused_records = int(*count);
            else
                (name == "silent-after" ? plan.silent_after : plan.vanish_after) = *count;
        } else {
            reason = "unknown fault \"" + name + "\"";
            return std::nullopt;
        }
    }
    return plan;
}

std::optional<uint32_t> seed_of_text(std::string_view text) {
    return number_of<uint32_t>(text);
}

ByteFaults::ByteFaults(double drop, double garble, uint32_t seed, uint32_t direction)
    : drop_(drop), garble_(garble) {
    // Mixing in the direction gives the two ways of one line different sequences from the same
    // seed.
    std::seed_seq seeds{seed, direction};
    random_.seed(seeds);
}

// The generator's 32-bit numbers are the same on every platform; the
// library's distributions need not be.
double ByteFaults::next_fraction() {
    // Dividing by 2^32 gives 0 up to just under 1 (2147483648 gives 0.5), so with "<" a
    // probability of 0 never strikes and 1 always does.
    return double(random_()) / 4294967296.0;
}

std::optional<uint8_t> ByteFaults::pass(uint8_t byte) {
    // All three draws come before the first return, or a lost byte would shift the numbers of
    // those after it. Loss is tested first, so a lost byte is never garbled; bit 1 turns 0x41 into
    // 0x43.
    const double lose = next_fraction();
    const double spoil = next_fraction();
    const int bit = int(random_() % 8);
    if (lose < drop_) return std::nullopt;
    if (spoil < garble_) return uint8_t(byte ^ (1u << bit));
    return byte;
}

}  // namespace tolmar::sim

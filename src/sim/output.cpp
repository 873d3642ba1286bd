/*
 * Gathers output into pieces, adding bytes to the last one until a quiet time or a change between
 * echo and answer starts another.
 */
#include "sim/output.h"

namespace tolmar::sim {

void Output::echo(char byte) {
    if (pieces.empty() || pieces.back().quiet_ms_after > 0 || !pieces.back().echo)
        pieces.push_back({"", 0, true});
    pieces.back().bytes += byte;
}

void Output::send(std::string_view bytes) {
    if (pieces.empty() || pieces.back().quiet_ms_after > 0 || pieces.back().echo)
        pieces.emplace_back();
    pieces.back().bytes += bytes;
}

void Output::line(std::string_view text) {
    send(text);
    send("\r\n");
}

// Repeated waits add up: 20 then 30 gives 50. After an echo a new piece holds the wait, so it can
// be dropped.
void Output::quiet(int ms) {
    if (pieces.empty() || pieces.back().echo) pieces.emplace_back();
    pieces.back().quiet_ms_after += ms;
}

void Output::answer(const std::vector<std::string>& lines) {
    if (lines.empty()) send("\n");
    for (const std::string& text : lines)
        line(text);
}

}  // namespace tolmar::sim

// What a simulated controller sends: runs of bytes, each followed by a
// quiet time before the next run may start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolmar::sim {

struct Piece {
    std::string bytes;
    int quiet_ms_after = 0;
    // Echoes of received bytes: a received 0x03 does not drop them.
    bool echo = false;
};

struct Output {
    std::vector<Piece> pieces;
    // Set by a received 0x03: what was still waiting to be sent is
    // dropped, but for the echoes.
    bool drop_waiting = false;
    // The faults the controller put on what it received, for the log.
    std::vector<std::string> faults;

    // The echo of a received byte.
    void echo(char byte);
    void send(std::string_view bytes);
    // The text and CR LF.
    void line(std::string_view text);
    // The next byte goes out no earlier than ms after the last one.
    void quiet(int ms);
    // The answer to a line after the echo of its CR: LF when the line gave
    // no output, else each output line and CR LF.
    void answer(const std::vector<std::string>& lines);
};

}  // namespace tolmar::sim

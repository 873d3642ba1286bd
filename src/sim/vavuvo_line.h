// The Vavuvo DUVIR command line of a simulated controller, on the syntax
// checker's own language core: its line input, lexer, program store and
// commands. Every call into that core goes through this file.
//
// The core keeps its state in module globals and writes through the
// checker seam of syntax/checker.h; this file is the front end behind that
// seam for the simulator, so there is at most one VavuvoLine in a process
// and the simulator does not link the toolkit's checker front end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolmar::sim {

class VavuvoLine {
  public:
    // Starts the command line with an empty program store, the keyword table
    // of the hardware code (2: table A, otherwise table B).
    explicit VavuvoLine(int16_t hardware_code);
    VavuvoLine(const VavuvoLine&) = delete;
    VavuvoLine& operator=(const VavuvoLine&) = delete;

    // Feeds one typed line (printable characters, no line end) as the
    // controller's prompt takes it: a numbered line is stored, any other is
    // carried out. Returns the lines the core wrote for it, without their
    // line ends and without the echo of the typed text; none when it wrote
    // nothing. A line longer than the core's 131 characters is cut there.
    std::vector<std::string> feed(std::string_view line);
};

}  // namespace tolmar::sim

// The Vavuvo DUVIR command line of a simulated controller, on the syntax
// checker's own language core: one check object whose output goes to a
// reply instead of a listing, fed a typed line at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tolmar::basic {
class BasicCheck;
}

namespace tolmar::sim {

class VavuvoLine {
  public:
    // Starts the command line with an empty program store and the keyword
    // table of the hardware code (2: table A, otherwise table B).
    explicit VavuvoLine(int16_t hardware_code);
    ~VavuvoLine();
    VavuvoLine(const VavuvoLine&) = delete;
    VavuvoLine& operator=(const VavuvoLine&) = delete;

    // Feeds one typed line (printable characters, no line end) as the
    // controller's prompt takes it: a numbered line is stored, any other is
    // carried out. Returns the lines the core wrote for it, without their
    // line ends and without the echo of the typed text; none when it wrote
    // nothing; of what follows an error, only its report. A line longer
    // than the core's 131 characters is cut there.
    std::vector<std::string> feed(std::string_view line);

  private:
    std::unique_ptr<basic::BasicCheck> check_;
    std::string written_;          // what the core wrote for the line being fed
    uint32_t reports_before_ = 0;  // the core's report count before that line
};

}  // namespace tolmar::sim

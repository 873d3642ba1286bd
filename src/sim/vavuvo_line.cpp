// The simulator's side of the checker seam: output is collected per fed
// line instead of going to a listing, and the error count is kept but not
// shown (a controller reports each error as it happens).
#include "sim/vavuvo_line.h"

#include <limits>

#include "hardware/hardware.h"
#include "syntax/basic/basic_checker.h"
#include "syntax/basic/lexer.h"
#include "syntax/checker.h"

namespace tolmar::syntax {
namespace {

std::string g_output;
int16_t g_errors = 0;

}  // namespace

void checker_output(const char* text) {
    g_output += text;
}

int16_t error_count() {
    return g_errors;
}

void set_error_count(int16_t count) {
    g_errors = count;
}

void count_error() {
    if (g_errors < std::numeric_limits<int16_t>::max()) ++g_errors;
}

}  // namespace tolmar::syntax

namespace tolmar::sim {
namespace {

// Splits what the core wrote into lines; its line ends are "\n" and "\n\r".
std::vector<std::string> output_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
        } else {
            line += c;
            open = true;
        }
    }
    if (open) lines.push_back(line);
    return lines;
}

}  // namespace

VavuvoLine::VavuvoLine(int16_t hardware_code) {
    hardware::set_hardware_code(hardware_code);
    basic::basic_check_begin();
    syntax::g_output.clear();
}

std::vector<std::string> VavuvoLine::feed(std::string_view line) {
    std::string text(line.substr(0, basic::kLineSize - 1));
    text += '\n';
    syntax::g_output.clear();
    basic::basic_check_text(text.c_str());
    // The core echoes the typed characters and then a line feed; what
    // follows that first line feed is the line's output.
    const size_t echo_end = syntax::g_output.find('\n');
    const std::string_view written = echo_end == std::string::npos
                                         ? std::string_view()
                                         : std::string_view(syntax::g_output).substr(echo_end + 1);
    return output_lines(written);
}

}  // namespace tolmar::sim

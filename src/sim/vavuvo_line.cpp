// The core echoes a fed line's printable characters and a line feed, then
// writes what the line printed; the echo is the simulator's own business.
// The core reads on past an error and may report the line again; the
// controller abandons a line at its first report.
#include "sim/vavuvo_line.h"

#include "syntax/basic/basic_checker.h"
#include "syntax/checkers/syntax_checker.h"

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

VavuvoLine::VavuvoLine(int16_t hardware_code)
    : check_(std::make_unique<basic::BasicCheck>(syntax::keyword_table(hardware_code))) {
    check_->set_sink([this](std::string_view text) {
        if (basic::basic_report_count(*check_) - reports_before_ <= 1) written_ += text;
    });
}

VavuvoLine::~VavuvoLine() = default;

std::vector<std::string> VavuvoLine::feed(std::string_view line) {
    std::string text(line.substr(0, basic::kLineSize - 1));
    text += '\n';
    written_.clear();
    reports_before_ = basic::basic_report_count(*check_);
    basic::basic_check_text(*check_, text.c_str());
    const size_t echo_end = written_.find('\n');
    if (echo_end == std::string::npos) return {};
    return output_lines(std::string_view(written_).substr(echo_end + 1));
}

}  // namespace tolmar::sim

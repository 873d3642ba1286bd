/*
 * Gathers bytes of one direction in run_ and writes them as one text line when the run ends. The
 * end of a run is noticed only when another byte arrives, so the owner has to call end_run once
 * run_end_ms has passed.
 */
#include "sim/line_log.h"

namespace tolmar::sim {
namespace {

constexpr size_t kRunBytes = 16;

}  // namespace

LineLog::~LineLog() {
    end_run();
    if (file_) std::fclose(file_);
}

bool LineLog::open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void LineLog::received(std::string_view bytes, int64_t now_ms) {
    add(false, bytes, now_ms);
}

void LineLog::sent(std::string_view bytes, int64_t now_ms) {
    add(true, bytes, now_ms);
}

void LineLog::add(bool sent, std::string_view bytes, int64_t now_ms) {
    if (!file_) return;
    for (char byte : bytes) {
        // Tested before the byte is added: 20 bytes at once give a line of 16, and 4 left open.
        if (!run_.empty() &&
            (sent != run_sent_ || now_ms >= last_ms_ + kRunGapMs || run_.size() >= kRunBytes))
            end_run();
        if (run_.empty()) {
            run_sent_ = sent;
            run_start_ms_ = now_ms;
        }
        run_ += byte;
        last_ms_ = now_ms;
    }
}

void LineLog::end_run() {
    if (!file_ || run_.empty()) return;
    std::fprintf(file_, "%lld.%03lld %s", static_cast<long long>(run_start_ms_ / 1000),
                 static_cast<long long>(run_start_ms_ % 1000), run_sent_ ? "sent" : "recv");
    std::string text;
    for (char c : run_) {
        // Without the unsigned cast, a negative char such as 0xFF would print as FFFFFFFF.
        std::fprintf(file_, " %02X", unsigned(static_cast<unsigned char>(c)));
        text += c >= 0x20 && c < 0x7F ? c : '.';
    }
    std::fprintf(file_, " |%s|\n", text.c_str());
    std::fflush(file_);
    run_.clear();
}

}  // namespace tolmar::sim

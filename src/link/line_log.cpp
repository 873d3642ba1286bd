#include "link/line_log.h"

namespace tolmar::link {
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

void LineLog::received(std::string_view bytes, int64_t now_us) {
    add(false, bytes, now_us);
}

void LineLog::sent(std::string_view bytes, int64_t now_us) {
    add(true, bytes, now_us);
}

void LineLog::add(bool sent, std::string_view bytes, int64_t now_us) {
    if (!file_) return;
    for (char byte : bytes) {
        if (!run_.empty() &&
            (sent != run_sent_ || now_us >= run_end_us() || run_.size() >= kRunBytes))
            end_run();
        if (run_.empty()) {
            run_sent_ = sent;
            run_start_us_ = now_us;
        }
        run_ += byte;
        last_us_ = now_us;
    }
}

void LineLog::end_run() {
    if (!file_ || run_.empty()) return;
    std::fprintf(file_, "%lld.%06lld %s", static_cast<long long>(run_start_us_ / 1000000),
                 static_cast<long long>(run_start_us_ % 1000000), run_sent_ ? "sent" : "recv");
    std::string text;
    for (char c : run_) {
        std::fprintf(file_, " %02X", unsigned(static_cast<unsigned char>(c)));
        text += c >= 0x20 && c < 0x7F ? c : '.';
    }
    std::fprintf(file_, " |%s|\n", text.c_str());
    std::fflush(file_);
    run_.clear();
}

}  // namespace tolmar::link

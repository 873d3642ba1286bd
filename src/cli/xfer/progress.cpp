// The progress bar, redrawn at most ten times a second on one line.
#include "cli/xfer/progress.h"

#include <utility>

namespace tolmar::xfer {

namespace {

constexpr auto kRedraw = std::chrono::milliseconds(100);
constexpr int kBarCells = 24;

// Rounds to the nearest second before splitting, so 59.6 becomes 60 and prints "1:00" rather than
// "0:60". Minutes are not carried into hours: 3600 prints "60:00".
std::string clock_text(double seconds) {
    const long whole = long(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

}  // namespace

Follower::Follower(std::string label, bool bar, const volatile std::sig_atomic_t& interrupted,
                   Answers answers, std::FILE* out)
    : label_(std::move(label)),
      bar_(bar),
      interrupted_(interrupted),
      answers_(std::move(answers)),
      out_(out) {}

Follower::~Follower() {
    if (drawn_) std::fputc('\n', out_);
}

std::string Follower::bar_text(const std::string& label, size_t done, size_t total,
                               double seconds) {
    // A rate of 0 stands for "not known yet": it avoids the division by zero here and turns the
    // time left into "--:--" below.
    const double rate = seconds > 0 ? double(done) / seconds : 0;
    char text[160];
    if (total == 0) {
        std::snprintf(text, sizeof text, "%s  %zu B received  %.0f B/s  %s", label.c_str(), done,
                      rate, clock_text(seconds).c_str());
        return text;
    }
    // Truncated, so 50 of 100 fills 12 cells and 99 of 100 fills 23. done must not exceed total,
    // or the count of empty cells goes negative.
    const int cells = int(double(kBarCells) * double(done) / double(total));
    const std::string filled(size_t(cells), '#');
    const std::string empty(size_t(kBarCells - cells), '.');
    const std::string left =
        rate > 0 ? clock_text(double(total - done) / rate) + " left" : "--:-- left";
    std::snprintf(text, sizeof text, "%s [%s%s] %zu/%zu B %3d%%  %.0f B/s  %s", label.c_str(),
                  filled.c_str(), empty.c_str(), done, total,
                  int(100.0 * double(done) / double(total)), rate, left.c_str());
    return text;
}

void Follower::progress(size_t done, size_t total) {
    if (!bar_) return;
    const auto now = std::chrono::steady_clock::now();
    // The first call and the one where done reaches total are drawn whatever the time, so the bar
    // does not stop short of 100%.
    if (drawn_ && now - last_draw_ < kRedraw && done != total) return;
    last_draw_ = now;
    draw(done, total);
}

void Follower::draw(size_t done, size_t total) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::string text = bar_text(label_, done, total, seconds);
    const size_t width = text.size();
    // Blanks cover the tail of a longer line: 60 characters after 64 get 4 blanks. width_ then
    // keeps 60, the length without them.
    if (width < width_) text.append(width_ - width, ' ');
    width_ = width;
    std::fprintf(out_, "\r%s", text.c_str());
    std::fflush(out_);
    drawn_ = true;
}

std::optional<std::string> Follower::next_address(std::string_view suggested) {
    // The command line's address answers one question only; the exchange empties it, and later
    // questions go to the base class.
    if (answers_.next_address) return std::exchange(answers_.next_address, std::nullopt);
    return link::Observer::next_address(suggested);
}

}  // namespace tolmar::xfer

// How tolmar-xfer follows a job: a progress bar on standard error (bytes
// of total, percent, rate, time left; for an upload the bytes received),
// the answers a job asks for taken from the command line, and a stop once
// SIGINT or SIGTERM has arrived.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "link/job.h"

namespace tolmar::xfer {

class Follower : public link::Observer {
  public:
    struct Answers {
        bool clear_memory = false;
        std::optional<std::string> next_address;  // the first NEXT ADDRESS answer
    };
    // bar: whether the progress bar is drawn (on out); interrupted: set by
    // the signal handler.
    Follower(std::string label, bool bar, const volatile std::sig_atomic_t& interrupted,
             Answers answers, std::FILE* out = stderr);
    // Ends the bar's line.
    ~Follower() override;

    void progress(size_t done, size_t total) override;
    bool abort_requested() override { return interrupted_ != 0; }
    bool may_abort() const override { return true; }
    bool clear_memory() override { return answers_.clear_memory; }
    std::optional<std::string> next_address(std::string_view suggested) override;

    // The bar's text for done of total bytes (total 0: bytes received)
    // after seconds.
    static std::string bar_text(const std::string& label, size_t done, size_t total,
                                double seconds);

  private:
    void draw(size_t done, size_t total);

    std::string label_;
    bool bar_;
    const volatile std::sig_atomic_t& interrupted_;
    Answers answers_;
    std::FILE* out_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_draw_{};
    size_t width_ = 0;  // of the line drawn last, to blank what is left of it
    bool drawn_ = false;
};

}  // namespace tolmar::xfer

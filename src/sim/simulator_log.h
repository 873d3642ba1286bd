// The simulator's log: the runs of bytes received and sent as the line log
// of the controller link writes them (link/line_log.h), with a line of its
// own for each fault the simulator puts on the line:
//   0.412013 recv 6C 69 73 74 0D |list.|
//   0.412187 fault drop out 6C |l|
// A fault line ends the run open before it, so the lines keep their order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tolmar::sim {

class SimulatorLog {
  public:
    // Writes nothing until open succeeds.
    SimulatorLog() = default;
    ~SimulatorLog();
    SimulatorLog(const SimulatorLog&) = delete;
    SimulatorLog& operator=(const SimulatorLog&) = delete;

    // Creates or truncates the file; false (with errno set) when it cannot.
    bool open(const std::string& path);
    // Bytes received or sent at the time (microseconds since start). A run
    // ends when the direction changes, after kRunGapMs without a byte, or
    // at 16 bytes.
    void received(std::string_view bytes, int64_t now_us);
    void sent(std::string_view bytes, int64_t now_us);
    // A fault at the time: "fault " and the text, on a line of its own.
    void fault(std::string_view text, int64_t now_us);
    // Writes the run that is open, so that the file holds everything so far.
    void end_run();
    bool run_open() const { return !run_.empty(); }
    int64_t run_end_us() const { return last_us_ + kRunGapMs * 1000; }

    static constexpr int64_t kRunGapMs = 100;

  private:
    void add(bool sent, std::string_view bytes, int64_t now_us);
    void write_time(int64_t now_us);

    std::FILE* file_ = nullptr;
    bool run_sent_ = false;
    int64_t run_start_us_ = 0;
    int64_t last_us_ = 0;
    std::string run_;
};

// The bytes as the log shows them: hexadecimal, each after a blank, then
// between bars as text with "." for what is not printable.
std::string log_bytes(std::string_view bytes);

}  // namespace tolmar::sim

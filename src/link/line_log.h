// The log of a line, as the simulator and tolmar-xfer write it: one text
// line per run of bytes in one direction, with the seconds since start to
// the microsecond (0.412013), "recv" or "sent", the bytes in hexadecimal
// and, between bars, as text with "." for what is not printable.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tolmar::link {

class LineLog {
  public:
    // Appends to nothing until open succeeds.
    LineLog() = default;
    ~LineLog();
    LineLog(const LineLog&) = delete;
    LineLog& operator=(const LineLog&) = delete;

    // Creates or empties the file, which is written as the line runs so
    // that it can be followed; false, with why in *reason, when it cannot
    // be written or is no regular file (a directory, a device, a FIFO, or a
    // link to one), which is then left as it was.
    bool open(const std::string& path, std::string* reason);
    // Bytes received or sent at the time (microseconds since start). A run
    // ends when the direction changes, after kRunGapMs without a byte, or at
    // 16 bytes.
    void received(std::string_view bytes, int64_t now_us);
    void sent(std::string_view bytes, int64_t now_us);
    // A line of its own at the time, after the run open before it (so the
    // lines keep their order): the word in place of "recv" or "sent", then
    // the text. The simulator notes the faults it puts on the line so.
    void note(std::string_view word, std::string_view text, int64_t now_us);
    // Writes the run that is open, so that the file holds everything so far.
    void end_run();
    // When the open run ends by itself, if one is open.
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

}  // namespace tolmar::link

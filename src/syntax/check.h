// The seam between the checking core and the two checkers. One check is
// one object: a checker keeps all its state in an object derived from
// Check, and writes everything it reports through that object's output,
// which goes to whatever sink the caller set (the front end's listing and
// the screen side's "Checking" window, or a simulator's reply).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace tolmar::syntax {

// Checker modes.
constexpr int kVavuvoMode = 0;  // Vavuvo DUVIR (hardware codes 2 and 5)
constexpr int kZemoMode = 1;    // ZEMO command language

// Receives a check's output as the checker writes it (line feeds as "\n").
using OutputSink = std::function<void(std::string_view text)>;

// One check: its output and its error count. The front end calls the three
// steps in order; a derived checker keeps the rest of its state.
class Check {
  public:
    virtual ~Check() = default;

    virtual void begin() = 0;                       // once, before the first line
    virtual void check_line(const char* line) = 0;  // every source line, with its line feed
    virtual void finish() = 0;                      // at the end, only when no error was counted

    // Where output goes; without a sink it is dropped.
    void set_sink(OutputSink sink) { sink_ = std::move(sink); }
    void output(std::string_view text) const {
        if (sink_) sink_(text);
    }

    int16_t error_count() const { return errors_; }
    void set_error_count(int16_t count) { errors_ = count; }
    // Adds one; the count stays at its largest value rather than wrap to none.
    void count_error() {
        if (errors_ < INT16_MAX) ++errors_;
    }

  private:
    OutputSink sink_;
    int16_t errors_ = 0;
};

}  // namespace tolmar::syntax

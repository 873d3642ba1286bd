// The seam between the checking core and the two checkers. One check is
// one object: a checker keeps all its state in an object derived from
// Check, and writes everything it reports through that object's output,
// which goes to whatever sink the caller set (the front end's listing and
// the screen side's "Checking" window, or a simulator's reply). Beside the
// listing text, a checker tells each finding it lists as a Finding, which
// the front end places in the source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tolmar::syntax {

// Checker modes.
constexpr int kVavuvoMode = 0;  // Vavuvo DUVIR (hardware codes 2 and 5)
constexpr int kZemoMode = 1;    // ZEMO command language

// Receives a check's output as the checker writes it (line feeds as "\n").
using OutputSink = std::function<void(std::string_view text)>;

enum class Severity { kError, kWarning, kNote };

// Where a text given to check_line lies in its source. The front end sets
// it before each line; a checker keeps a copy to report on that line later.
struct LinePlace {
    uint32_t line = 0;       // from 1, counted by line feeds; 0 before the first line
    uint32_t column = 1;     // of the text's first byte, from 1
    uint32_t length = 0;     // of the text, its line feed not counted
    uint32_t piece = 1;      // a line longer than a piece comes in pieces, from 1
    bool continued = false;  // more pieces of the same line follow
    bool unended = false;    // the source ends with this text, without a line feed
};

// Stands for "no byte range known": the finding is about its whole text.
constexpr size_t kWholeText = SIZE_MAX;

// One finding as the checker knows it: its words as the listing has them,
// the language's number for it, and the bytes at fault within the text of
// its place (from first to one past end).
struct Finding {
    Severity severity = Severity::kError;
    int code = -1;  // -1 when the language numbers none
    std::string message;
    size_t first = kWholeText;
    size_t end = kWholeText;
    LinePlace place;  // line 0: the text being checked now
};

using FindingSink = std::function<void(const Finding& finding)>;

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

    // Where findings go; without a sink they are dropped, and a checker
    // need not make them (wants_findings).
    void set_finding_sink(FindingSink sink) { finding_sink_ = std::move(sink); }
    bool wants_findings() const { return bool(finding_sink_); }
    void report(Finding finding) const {
        if (!finding_sink_) return;
        if (finding.place.line == 0) finding.place = place_;
        finding_sink_(finding);
    }

    // The place of the text being checked now.
    void set_place(const LinePlace& place) { place_ = place; }
    const LinePlace& place() const { return place_; }

    int16_t error_count() const { return errors_; }
    void set_error_count(int16_t count) { errors_ = count; }
    // Adds one; the count stays at its largest value rather than wrap to none.
    void count_error() {
        if (errors_ < INT16_MAX) ++errors_;
    }

  private:
    OutputSink sink_;
    FindingSink finding_sink_;
    LinePlace place_;
    int16_t errors_ = 0;
};

}  // namespace tolmar::syntax

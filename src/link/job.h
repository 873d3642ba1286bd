// What every controller job shares: how it ended, and the observer through
// which a front end (the menus' windows, a command-line tool) follows it.
// A job never draws and never asks the user itself: it tells the observer
// what it sent and received and asks it whether to go on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolmar::link {

enum class Outcome {
    kCompleted,
    kAborted,    // the observer asked to stop
    kRefused,    // by the hardware code, or by the controller (the reason says which)
    kLineError,  // the line went away; the reason is the device's
    kSilent,     // the controller did not answer within the wait
};

// "completed", "aborted", "refused", "line error", "silent".
std::string_view outcome_name(Outcome outcome);

struct JobResult {
    Outcome outcome = Outcome::kCompleted;
    std::string reason;  // why refused, or the line's error
    bool completed() const { return outcome == Outcome::kCompleted; }
};

class Observer {
  public:
    virtual ~Observer() = default;

    // How much of the job's input has gone out: done of total bytes (a
    // download), or bytes received so far with total 0 (an upload).
    virtual void progress(size_t done, size_t total) {
        (void)done;
        (void)total;
    }
    // A byte the controller sent that the job shows: the echo of a download,
    // the listing of an upload (LF and 0x00 included; the front end decides
    // what it draws).
    virtual void show(uint8_t byte) { (void)byte; }
    // Asked between bytes, and during every wait at least twice a second
    // when may_abort says so; true stops the job (outcome kAborted).
    virtual bool abort_requested() { return false; }
    virtual bool may_abort() const { return false; }

    // Program download to a Vavuvo DUVIR controller: whether to clear its
    // memory ("new") before the program goes.
    virtual bool clear_memory() { return false; }
    // The program's own bytes start now (after the opening commands).
    virtual void sending() {}

    // Upload: the text of a block, cut and with CRs removed, as the job
    // keeps it. False stops the upload as an abort (a write that failed).
    virtual bool take_block(std::string_view text) {
        (void)text;
        return true;
    }
    // 8120/8140 upload: where the listing goes on after a portion. suggested
    // is the address the controller's closing line named ("" when none);
    // nothing ends the upload.
    virtual std::optional<std::string> next_address(std::string_view suggested) {
        if (suggested.empty()) return std::nullopt;
        return std::string(suggested);
    }

    // Drive parameter save: one parameter's answer as kept.
    virtual void parameter(std::string_view name, std::string_view value) {
        (void)name;
        (void)value;
    }

    // Profile download: record number (counting from 0 after the first) was
    // taken, or is being sent again after a refusal.
    virtual void record(int number, bool again) {
        (void)number;
        (void)again;
    }
};

}  // namespace tolmar::link

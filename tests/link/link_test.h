// The fixture of the link tests: a Line opened on a real pseudo-terminal
// pair at 9600 baud, on the virtual clock, and an observer that keeps what
// a job told it and answers as the test set it up.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "link/job.h"
#include "link/line.h"
#include "platform/clock.h"
#include "platform/serial_device.h"
#include "support/serial_peer.h"

namespace tolmar::link {

constexpr int64_t kNoon = 12 * 3600 * 1000;

class RecordingObserver : public Observer {
  public:
    // What the job told.
    std::string shown;
    std::vector<std::pair<size_t, size_t>> progressed;
    int sendings = 0;
    std::vector<std::string> blocks;
    std::vector<std::string> suggestions;
    std::vector<std::pair<std::string, std::string>> parameters;
    std::vector<std::pair<int, bool>> records;

    // How it answers: abort at the abort_at-th question (counting from 1; 0
    // never), clear the memory or not.
    int abort_at = 0;
    bool clear = false;

    void progress(size_t done, size_t total) override { progressed.emplace_back(done, total); }
    void show(uint8_t byte) override { shown += char(byte); }
    bool abort_requested() override { return abort_at > 0 && ++asked_ >= abort_at; }
    bool clear_memory() override { return clear; }
    void sending() override { ++sendings; }
    bool take_block(std::string_view text) override {
        blocks.emplace_back(text);
        return true;
    }
    std::optional<std::string> next_address(std::string_view suggested) override {
        suggestions.emplace_back(suggested);
        return Observer::next_address(suggested);
    }
    void parameter(std::string_view name, std::string_view value) override {
        parameters.emplace_back(name, value);
    }
    void record(int number, bool again) override { records.emplace_back(number, again); }

  private:
    int asked_ = 0;
};

class LinkTest : public ::testing::Test {
  protected:
    testing::SerialPeer peer;
    Line line;
    RecordingObserver observer;

    LinkTest() {
        platform::clock_use_virtual(kNoon);
        const std::optional<LineError> error = line.open(peer.device_path(), {});
        EXPECT_FALSE(error) << error->reason;
    }
    ~LinkTest() override {
        line.close();
        platform::clock_use_real();
    }
    // Virtual milliseconds since the test began.
    static int64_t now() { return platform::clock_ms_since_midnight() - kNoon; }
};

}  // namespace tolmar::link

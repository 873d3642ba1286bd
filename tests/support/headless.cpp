// The headless harness: a clean screen, kit and key queue for each test, a
// scripted key source and the virtual clock.
#include "support/headless.h"

#include <poll.h>

#include "kit/input.h"
#include "kit/kit.h"
#include "kit/menu.h"
#include "kit/window.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "terminal/keyboard.h"
#include "terminal/screen.h"

namespace tolmar::testing {

namespace {

// Drives code under test from a queue of scripted steps instead of a terminal. The constructor
// resets the shared screen and kit state, then starts the virtual clock and installs next_key as
// the key source; a key read takes steps off the front of the queue and runs the checks it meets
// on the way. The source captures this, so the destructor resets everything again, which drops the
// source before the object goes, and then returns to the real clock.
void reset_everything() {
    platform::screen_reset();
    kit::windows_reset();
    kit::menus_reset();
    kit::clear_key_queue();
    kit::set_help_topic("");
    kit::set_help_handler(nullptr);
    kit::colour_sets_use_colour();
    kit::set_beep_enabled(false);
    platform::keyboard_set_source(nullptr);
}

}  // namespace

Headless::Headless() {
    reset_everything();
    kit::set_terminal_restore(nullptr);
    // Twelve hours in milliseconds, 43,200,000, so that a test starts from the same clock value on
    // each run.
    platform::clock_use_virtual(12 * 3600 * 1000);
    platform::keyboard_set_source([this](int timeout_ms) { return next_key(timeout_ms); });
}

int Headless::next_key(int timeout_ms) {
    while (!script_.empty() && script_.front().inspect) {
        // The check is moved out and its step removed before it runs, so it may append steps
        // itself, and one that throws is not met again.
        const auto inspect = std::move(script_.front().inspect);
        script_.pop_front();
        inspect();
    }
    if (script_.empty()) {
        // A timeout of zero or more is a key test and simply finds nothing; a negative one is a
        // blocking read, which nothing could end once the script is empty.
        if (timeout_ms >= 0) {
            platform::clock_sleep_ms(timeout_ms);
            return platform::kNoKey;
        }
        throw ScriptExhausted();
    }
    if (script_.front().ready) return wait_until_ready(script_.front(), timeout_ms);
    const int key = script_.front().key;
    script_.pop_front();
    return key;
}

int Headless::wait_until_ready(Step& step, int timeout_ms) {
    constexpr int kLongestWaitMs = 5000;
    for (int waited = 0;; ++waited) {
        if (step.ready()) {
            // step refers to the front of the queue, so the key is copied before pop_front
            // destroys it.
            const int key = step.key;
            script_.pop_front();
            return key;
        }
        if (timeout_ms >= 0) {
            platform::clock_sleep_ms(timeout_ms);
            return platform::kNoKey;
        }
        if (waited >= kLongestWaitMs) throw ScriptExhausted();
        pollfd watched{platform::keyboard_watched_fd(), POLLIN, 0};
        // One round waits at most 1 ms, which makes 5000 rounds about 5 seconds. poll ignores a
        // negative descriptor, so the round is then just the pause.
        if (poll(&watched, 1, 1) > 0 && (watched.revents & POLLIN)) return platform::kNoKey;
    }
}

void Headless::key_when(std::function<bool()> ready, int key) {
    script_.push_back(Step{key, nullptr, std::move(ready)});
}

Headless::~Headless() {
    reset_everything();
    platform::clock_use_real();
}

void Headless::keys(std::initializer_list<int> codes) {
    for (int code : codes)
        script_.push_back(Step{code, nullptr, nullptr});
}

void Headless::type(std::string_view text) {
    // The cast keeps bytes above 0x7F as codes 128 to 255 where char is signed; they would
    // otherwise become negative keys.
    for (char c : text)
        script_.push_back(Step{uint8_t(c), nullptr, nullptr});
}

void Headless::check(std::function<void()> inspect) {
    script_.push_back(Step{0, std::move(inspect), nullptr});
}

std::string Headless::text(int row, int col, int len) {
    std::string out;
    for (int i = 0; i < len; ++i)
        out += char(platform::screen_cell(row, col + i).ch);
    return out;
}

uint8_t Headless::attr(int row, int col) {
    return platform::screen_cell(row, col).attr;
}
uint8_t Headless::ch(int row, int col) {
    return platform::screen_cell(row, col).ch;
}

bool Headless::shows(std::string_view text) {
    for (int row = 0; row < platform::kScreenRows; ++row)
        if (platform::screen_row_text(row).find(text) != std::string::npos) return true;
    return false;
}

}  // namespace tolmar::testing

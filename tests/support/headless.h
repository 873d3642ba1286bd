// Headless test harness: runs kit and shell code against the screen model
// with keys from a script instead of a terminal, on a virtual clock.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tolmar::testing {

// Thrown when the code under test asks for a key the script does not have,
// so a wrong path fails the test instead of hanging it.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class Headless {
  public:
    Headless();
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    // Appends keys to the script the keyboard delivers.
    void keys(std::initializer_list<int> codes);
    // Appends the characters of text as keys.
    void type(std::string_view text);
    // Appends a check that runs when the code under test asks for the next
    // key after those already scripted: it sees the screen as the user would.
    void check(std::function<void()> inspect);
    // Appends a key that is there only once ready() holds: until then a key
    // test finds no key, and a blocking read waits (in real time, 5 seconds
    // at most, then the script counts as exhausted) but ends early with no
    // key when the descriptor the key wait watches becomes readable.
    void key_when(std::function<bool()> ready, int key);
    size_t keys_left() const { return script_.size(); }

    // Screen text (bytes as stored) of len cells from (row, col).
    static std::string text(int row, int col, int len);
    static uint8_t attr(int row, int col);
    static uint8_t ch(int row, int col);
    // True when some screen row holds the text.
    static bool shows(std::string_view text);

  private:
    struct Step {
        int key;
        std::function<void()> inspect;  // set for a check step
        std::function<bool()> ready;    // set for a key that waits for something
    };
    int wait_until_ready(Step& step, int timeout_ms);
    std::deque<Step> script_;
    int next_key(int timeout_ms);
};

}  // namespace tolmar::testing

// Drives a real program in a real pseudo-terminal and reads its screen the
// way a user sees it. PtyTerminal owns the pty, the child process and a
// libvterm emulator that everything the child writes is fed into; keys are
// sent as the bytes a real terminal would send for them.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <vterm.h>

#include "support/scratch_folder.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolmar::testing {

// Path of the built tolmar binary.
inline constexpr const char* kTolmarBinary = TOLMAR_BINARY;

// What to start and in which terminal.
struct Launch {
    explicit Launch(std::vector<std::string> args, std::string folder = {})
        : argv(std::move(args)), cwd(std::move(folder)) {}

    std::vector<std::string> argv;  // argv[0] is the program's path
    std::string cwd;                // empty: the test's own working folder
    // "NAME=value" entries laid over the inherited environment, after the
    // defaults TERM=xterm-256color and LC_ALL=C.UTF-8 (which they override).
    std::vector<std::string> env;
    int rows = 25;
    int cols = 80;
    // Pixels of one cell, told to the program with the window size (0: not told).
    int cell_width = 0;
    int cell_height = 0;
    // A symbolic link the harness makes to the program's terminal before it
    // starts, so a test can name that terminal (empty: none).
    std::string terminal_link;
};

// One screen cell as shown. Colours are palette indexes 0 to 255; kDefaultColour
// is the terminal's default colour, kRgbColour a direct 24-bit colour.
struct CellView {
    static constexpr int kDefaultColour = -1;
    static constexpr int kRgbColour = -2;
    char32_t ch = U' ';  // erased cells read as a blank
    int fg = kDefaultColour;
    int bg = kDefaultColour;
    bool bold = false;
    bool underline = false;
    bool reverse = false;

    // The colours the eye sees: defaults resolved to white (7) on black (0),
    // then swapped when reverse video is on.
    int visible_fg() const;
    int visible_bg() const;
};

struct ScreenPos {
    int row = 0;
    int col = 0;
    bool operator==(const ScreenPos&) const = default;
};

class PtyTerminal {
  public:
    PtyTerminal();
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // Starts the program in a new session whose controlling terminal is a new
    // pty of the given size. False (with a reason in error()) if the pty
    // cannot be made or the program cannot be executed.
    bool start(const Launch& launch);
    const std::string& error() const { return error_; }

    pid_t pid() const { return pid_; }
    bool running();

    // Input, sent as a terminal sends it.
    void send_text(const std::string& utf8);
    void send_key(VTermKey key, VTermModifier mod = VTERM_MOD_NONE);
    void send_unichar(uint32_t ch, VTermModifier mod = VTERM_MOD_NONE);

    // Reads whatever the program writes within timeout_ms (stops early after
    // the first bytes). False when nothing came.
    bool pump(int timeout_ms);

    // Pump until done() holds, or the time runs out; done() is asked first.
    bool wait_until(const std::function<bool()>& done, int timeout_ms);
    // Pump until the text stands at (row, col), or the time runs out.
    bool wait_for_text(int row, int col, const std::string& utf8, int timeout_ms);
    bool wait_for_text(int row, int col, const std::u32string& text, int timeout_ms);
    // Pump until the text is somewhere on the screen; its position, if found.
    std::optional<ScreenPos> wait_for_text_anywhere(const std::string& utf8, int timeout_ms);
    // Pump until the text is no longer at (row, col).
    bool wait_for_text_gone(int row, int col, const std::string& utf8, int timeout_ms);

    // Screen contents now, without pumping.
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    std::string row_text(int row) const;  // UTF-8, the whole width
    std::string text_at(int row, int col, int count) const;
    std::string screen_text() const;  // all rows, each ended by '\n'
    std::optional<ScreenPos> find_text(const std::string& utf8) const;
    CellView cell(int row, int col) const;
    ScreenPos cursor() const;
    bool cursor_visible() const { return cursor_visible_; }
    bool alt_screen() const { return alt_screen_; }
    // Times the program rang the bell so far.
    int bells() const { return bells_; }

    // Waits for the child to end while reading its output; status as from waitpid.
    bool wait_exit(int timeout_ms, int& status);

    // Every byte the program wrote so far, and how many.
    const std::string& raw_output() const { return raw_; }
    size_t bytes_received() const { return raw_.size(); }

    // Gives the terminal a new size, and its cells a new size in pixels (0:
    // not told); the kernel tells the program by SIGWINCH.
    void resize(int rows, int cols, int cell_width = 0, int cell_height = 0);
    void signal(int sig);

  private:
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int rows_ = 25;
    int cols_ = 80;
    int master_ = -1;
    int pidfd_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    int exit_status_ = 0;
    bool cursor_visible_ = true;
    bool alt_screen_ = false;
    int bells_ = 0;
    std::string raw_;
    std::string to_child_;  // bytes waiting to be written to the pty
    std::string error_;

    static void on_output(const char* bytes, size_t len, void* user);
    static int on_termprop(VTermProp prop, VTermValue* val, void* user);
    static int on_bell(void* user);
    void feed(const char* bytes, size_t len);
    bool read_available();
    void flush_to_child();
    bool try_reap(int& status);
    void stop_child();
    bool text_at_is(int row, int col, const std::u32string& text) const;
};

// Names the cases of a parameterised test after their `name` member.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

// UTF-8 to code points and back; malformed bytes become U+FFFD.
std::u32string utf8_to_u32(const std::string& utf8);
std::string u32_to_utf8(const std::u32string& text);

}  // namespace tolmar::testing

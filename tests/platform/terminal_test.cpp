// The terminal on a real pseudo-terminal: a child process opens it on the
// slave side as its controlling terminal; the test reads what it draws from
// the master side, types at it, resizes it and signals it.
#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"

// Before curses.h, whose macros would otherwise rename some of its members.
#include <vterm.h>

#include <curses.h>
#include <term.h>

namespace tolmar::platform {
namespace {

constexpr int kWaitMs = 5000;
const std::string kDoubleTopLeft = "\xe2\x95\x94";  // U+2554, the glyph of 0xC9
const char* const kTermName = "xterm-256color";

// The string a terminal of kTermName leaves its alternate screen with.
std::string leave_alternate_screen() {
    TERMINAL* saved = cur_term;
    int error = 0;
    std::string text;
    if (setupterm(kTermName, STDERR_FILENO, &error) == OK) {
        const char* rmcup_text = tigetstr("rmcup");
        if (rmcup_text != nullptr && rmcup_text != reinterpret_cast<char*>(-1)) text = rmcup_text;
        del_curterm(cur_term);
    }
    set_curterm(saved);
    return text;
}

int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void set_size(int fd, int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(fd, TIOCSWINSZ, &size);
}

// A child process running on the slave side of a fresh 80 x 25 pty.
class PtyChild {
  public:
    explicit PtyChild(const std::function<int()>& body) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        set_size(master_, kScreenRows, kScreenCols);
        tcgetattr(master_, &initial_modes_);
        const std::string slave_name = ptsname(master_);
        fflush(nullptr);
        pid_ = fork();
        if (pid_ != 0) return;
        setsid();
        const int slave = open(slave_name.c_str(), O_RDWR);
        ioctl(slave, TIOCSCTTY, 0);
        for (int fd = 0; fd < 3; ++fd)
            dup2(slave, fd);
        close(slave);
        close(master_);
        setenv("TERM", kTermName, 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        std::exit(body());
    }

    ~PtyChild() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }

    bool started() const { return pid_ > 0; }
    void send_signal(int number) { kill(pid_, number); }
    int master() const { return master_; }
    const std::string& output() const { return output_; }
    bool modes_restored() {
        termios now{};
        tcgetattr(master_, &now);
        return now.c_lflag == initial_modes_.c_lflag && now.c_iflag == initial_modes_.c_iflag &&
               now.c_oflag == initial_modes_.c_oflag;
    }
    bool in_raw_mode() {
        termios now{};
        tcgetattr(master_, &now);
        return (now.c_lflag & (ICANON | ECHO | ISIG)) == 0;
    }

    void type(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Reads output until text appears after offset `from`; false on time-out.
    bool read_until(const std::string& text, size_t from = 0) {
        const int64_t deadline = now_ms() + kWaitMs;
        while (output_.find(text, from) == std::string::npos) {
            if (!read_some(deadline)) return false;
        }
        return true;
    }

    // Reads until the child has closed the terminal, then reaps it. Returns
    // the wait status, or -1 when it did not end in time.
    int wait_exit() {
        const int64_t deadline = now_ms() + kWaitMs;
        while (read_some(deadline)) {
        }
        if (now_ms() >= deadline) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return status;
    }

    // Closes the master side, as a terminal window does when it is closed,
    // and waits for the child to end. Returns its wait status, or -1 when it
    // did not end in time.
    int hang_up() {
        close(master_);
        master_ = -1;
        const int pidfd = int(syscall(SYS_pidfd_open, pid_, 0));
        pollfd fd{pidfd, POLLIN, 0};
        const bool ended = poll(&fd, 1, kWaitMs) == 1;
        close(pidfd);
        if (!ended) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return status;
    }

  private:
    // False when the time ran out or the slave side is closed.
    bool read_some(int64_t deadline) {
        pollfd fd{master_, POLLIN, 0};
        const int64_t left = deadline - now_ms();
        if (left <= 0 || poll(&fd, 1, int(left)) <= 0) return false;
        char bytes[4096];
        const ssize_t count = read(master_, bytes, sizeof bytes);
        if (count <= 0) return false;
        output_.append(bytes, size_t(count));
        return true;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    termios initial_modes_{};
    std::string output_;
};

void draw_sample() {
    screen_reset();
    screen_set_cell(0, 0, Cell{0xC9, 0x1F});
    const std::string text = "Tolmar";
    for (size_t i = 0; i < text.size(); ++i)
        screen_set_cell(1, int(i) + 1, Cell{uint8_t(text[i]), kAttrNormal});
}

// Opens the terminal, draws and reads keys until Up; 0 when the keys were
// Ctrl-C then Up.
int read_ctrl_c_then_up() {
    if (!terminal_open()) return 2;
    draw_sample();
    if (keyboard_read(kWaitMs) != kKeyCtrlC) return 3;
    const int key = keyboard_read(kWaitMs);
    return key == kKeyUp && !keyboard_shift_held() ? 0 : 4;
}

// Opens the terminal, draws and reads keys until 'q'.
int read_until_q() {
    if (!terminal_open()) return 2;
    draw_sample();
    while (keyboard_read() != 'q') {
    }
    return 0;
}

TEST(Terminal, DrawsGlyphsAndDecodesKeysInRawMode) {
    PtyChild child(read_ctrl_c_then_up);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.read_until(kDoubleTopLeft));
    ASSERT_TRUE(child.read_until("Tolmar"));
    EXPECT_TRUE(child.in_raw_mode());
    child.type("\x03");
    child.type("\x1b[A");
    const int status = child.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(child.modes_restored());
    const std::string leave = leave_alternate_screen();
    ASSERT_FALSE(leave.empty());
    EXPECT_NE(child.output().find(leave, child.output().find(kDoubleTopLeft)), std::string::npos);
}

// Every attribute byte, once in one order and then, changed cell by cell, in
// another: what the terminal shows must be the second screen exactly.
int attribute_of(int index, bool second) {
    return second ? (index * 37 + 11) & 0xFF : index;
}

int paint_every_attribute(const char* term) {
    setenv("TERM", term, 1);
    if (!terminal_open()) return 2;
    for (const bool second : {false, true}) {
        screen_reset();
        for (int i = 0; i < 256; ++i)
            screen_set_cell(i / 64, i % 64,
                            Cell{uint8_t('A' + i % 26), uint8_t(attribute_of(i, second))});
        if (second)
            for (int i = 0; i < 4; ++i)
                screen_set_cell(24, i, Cell{uint8_t("DONE"[i]), kAttrNormal});
        terminal_refresh();
        if (!second && keyboard_read(kWaitMs) != 'n') return 3;
    }
    while (keyboard_read() != 'q') {
    }
    return 0;
}

// The cells as a terminal of the given size shows the output.
struct ShownCell {
    int fg, bg;
    bool bold, underline, reverse;
};

std::vector<ShownCell> shown_cells(const std::string& output, int count) {
    VTerm* vt = vterm_new(kScreenRows, kScreenCols);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    vterm_input_write(vt, output.data(), output.size());
    std::vector<ShownCell> cells;
    for (int i = 0; i < count; ++i) {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen, VTermPos{i / 64, i % 64}, &c);
        auto index = [](const VTermColor& colour) {
            return VTERM_COLOR_IS_INDEXED(&colour) ? int(colour.indexed.idx) : -1;
        };
        cells.push_back({index(c.fg), index(c.bg), c.attrs.bold != 0, c.attrs.underline != 0,
                         c.attrs.reverse != 0});
    }
    vterm_free(vt);
    return cells;
}

// Bright foregrounds are colours 8 to 15 on a terminal that has 16 colours
// or more, and bold on one with 8; colours count red-green-blue there.
TEST(Terminal, ShowsEveryAttributeInItsColoursAfterEachChange) {
    for (const auto& [term, bright_is_colour] :
         {std::pair{"xterm-256color", true}, std::pair{"xterm", false}}) {
        PtyChild child([term = term] { return paint_every_attribute(term); });
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.read_until("Z"));
        child.type("n");
        ASSERT_TRUE(child.read_until("DONE"));
        const std::vector<ShownCell> cells = shown_cells(child.output(), 256);
        for (int i = 0; i < 256; ++i) {
            const int attr = attribute_of(i, true);
            auto ansi = [](int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); };
            const bool bright = attr & 8;
            const int fg = ansi(attr & 7) + (bright && bright_is_colour ? 8 : 0);
            const ShownCell& c = cells[size_t(i)];
            EXPECT_EQ(c.fg, fg) << term << " attribute " << attr;
            EXPECT_EQ(c.bg, ansi((attr >> 4) & 7)) << term << " attribute " << attr;
            EXPECT_EQ(c.bold, bright && !bright_is_colour) << term << " attribute " << attr;
            EXPECT_FALSE(c.underline || c.reverse) << term << " attribute " << attr;
        }
        child.type("q");
        EXPECT_EQ(child.wait_exit(), 0);
    }
}

// Two cells change foreground only: "X" bright white, then "Y" back to grey.
int change_two_foregrounds() {
    if (!terminal_open()) return 2;
    draw_sample();
    terminal_refresh();
    if (keyboard_read(kWaitMs) != 'n') return 3;
    screen_set_cell(5, 5, Cell{'X', kAttrBright});
    screen_set_cell(5, 7, Cell{'Y', kAttrNormal});
    screen_set_cell(5, 9, Cell{'Z', kAttrNormal});
    terminal_refresh();
    while (keyboard_read() != 'q') {
    }
    return 0;
}

// The capability of kTermName with its arguments, as the terminal would get it.
std::string term_string(const char* name, int arg = -1) {
    TERMINAL* saved = cur_term;
    int error = 0;
    std::string text;
    if (setupterm(kTermName, STDERR_FILENO, &error) == OK) {
        const char* found = tigetstr(name);
        if (found != nullptr && found != reinterpret_cast<char*>(-1))
            text = arg < 0 ? found : tiparm(found, arg);
        del_curterm(cur_term);
    }
    set_curterm(saved);
    return text;
}

// A change of foreground sends that colour alone: no reset of every
// attribute, no background sent again.
TEST(Terminal, AForegroundChangeSendsOnlyTheForeground) {
    PtyChild child(change_two_foregrounds);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.read_until("Tolmar"));
    const size_t before = child.output().size();
    child.type("n");
    ASSERT_TRUE(child.read_until("Z", before));
    const std::string changes = child.output().substr(before);
    EXPECT_EQ(changes.find(term_string("sgr0")), std::string::npos) << changes;
    EXPECT_EQ(changes.find(term_string("setab", 0)), std::string::npos) << changes;
    child.type("q");
    EXPECT_EQ(child.wait_exit(), 0);
}

TEST(Terminal, SigtermRestoresTheTerminalAndEnds) {
    PtyChild child(read_until_q);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.read_until(kDoubleTopLeft));
    child.send_signal(SIGTERM);
    const int status = child.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_TRUE(child.modes_restored());
    const std::string leave = leave_alternate_screen();
    ASSERT_FALSE(leave.empty());
    ASSERT_GE(child.output().size(), leave.size());
    EXPECT_EQ(child.output().substr(child.output().size() - leave.size()), leave);
}

TEST(Terminal, TooSmallShowsTheSizeAndComesBackWhenLargeEnough) {
    PtyChild child(read_until_q);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.read_until(kDoubleTopLeft));
    set_size(child.master(), 20, 60);
    ASSERT_TRUE(child.read_until("(this one is 60 x 20)"));
    const size_t message_at = child.output().size();
    EXPECT_NE(child.output().find("Tolmar needs a terminal of at least 80 x 25 characters"),
              std::string::npos);
    set_size(child.master(), 30, 100);
    ASSERT_TRUE(child.read_until(kDoubleTopLeft, message_at));
    ASSERT_TRUE(child.read_until("Tolmar", message_at));
    child.type("q");
    const int status = child.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A closed terminal ends the program, whether SIGHUP reaches it or, started
// with SIGHUP ignored, it finds its input gone.
TEST(Terminal, HangUpEndsTheProgram) {
    for (const bool ignore_hangup : {false, true}) {
        PtyChild child([&] {
            if (ignore_hangup) signal(SIGHUP, SIG_IGN);
            return read_until_q();
        });
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.read_until(kDoubleTopLeft));
        const int status = child.hang_up();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP) << "SIGHUP ignored: " << ignore_hangup;
    }
}

// Not a terminal on either side: terminal_open refuses and writes nothing.
TEST(Terminal, OpenRefusesWhatIsNotATerminal) {
    for (const bool input_is_terminal : {false, true}) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        PtyChild child([&] {
            if (!input_is_terminal) dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            return terminal_open() ? 1 : 0;
        });
        close(out[1]);
        ASSERT_TRUE(child.started());
        const int status = child.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "input is a terminal: " << input_is_terminal;
        char byte;
        EXPECT_EQ(read(out[0], &byte, 1), 0);
        close(out[0]);
        EXPECT_TRUE(child.output().empty());
    }
}

}  // namespace
}  // namespace tolmar::platform

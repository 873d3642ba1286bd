// The terminal on a real pseudo-terminal: a child process opens it on the
// slave side as its controlling terminal; the test reads what it draws from
// the master side, types at it, resizes it and signals it.
#include "terminal/terminal.h"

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
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "support/pty_harness.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"
#include "terminal/keyboard.h"
#include "terminal/screen.h"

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

// One cell as the terminal shows it; colours are palette indexes, -1 for
// the terminal's own.
struct ShownCell {
    char32_t ch;
    int fg, bg;
    bool bold, underline, reverse;
    bool operator==(const ShownCell&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShownCell& c) {
    return out << "U+" << std::hex << uint32_t(c.ch) << std::dec << " fg " << c.fg << " bg " << c.bg
               << (c.bold ? " bold" : "") << (c.underline ? " underline" : "")
               << (c.reverse ? " reverse" : "");
}

// A terminal of the screen's size that has taken the output.
class ShownScreen {
  public:
    explicit ShownScreen(const std::string& output)
        : vt_(vterm_new(kScreenRows, kScreenCols)), screen_(vterm_obtain_screen(vt_)) {
        vterm_set_utf8(vt_, 1);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
        write(output);
    }
    ~ShownScreen() { vterm_free(vt_); }
    ShownScreen(const ShownScreen&) = delete;
    ShownScreen& operator=(const ShownScreen&) = delete;

    void write(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    ShownCell cell(int row, int col) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
        auto index = [](const VTermColor& colour) {
            return VTERM_COLOR_IS_INDEXED(&colour) ? int(colour.indexed.idx) : -1;
        };
        const char32_t ch = c.chars[0] == 0 ? U' ' : char32_t(c.chars[0]);
        return {ch,
                index(c.fg),
                index(c.bg),
                c.attrs.bold != 0,
                c.attrs.underline != 0,
                c.attrs.reverse != 0};
    }

  private:
    VTerm* vt_;
    VTermScreen* screen_;
};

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
        const ShownScreen shown(child.output());
        for (int i = 0; i < 256; ++i) {
            const int attr = attribute_of(i, true);
            auto ansi = [](int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); };
            const bool bright = attr & 8;
            const int fg = ansi(attr & 7) + (bright && bright_is_colour ? 8 : 0);
            const ShownCell c = shown.cell(i / 64, i % 64);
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

// Terminal descriptions of the test's own, compiled into its folder: xterm
// without a scroll region (it still deletes and inserts lines) and xterm
// with no way to scroll at all.
constexpr const char* kInsertDeleteTerm = "tolmar-insdel";
constexpr const char* kNoScrollTerm = "tolmar-noscroll";

class OwnTerminals {
  public:
    OwnTerminals() {
        folder_.write("own.src", std::string(kInsertDeleteTerm) +
                                     "|xterm without a scroll region,\n"
                                     "\tcsr@, ind@, indn@, ri@, rin@, use=xterm-256color,\n" +
                                     kNoScrollTerm +
                                     "|xterm that cannot scroll,\n"
                                     "\tcsr@, ind@, indn@, ri@, rin@, il@, il1@, dl@, dl1@,\n"
                                     "\tuse=xterm-256color,\n");
        const std::string tic = testing::on_path("tic");
        compiled_ =
            !tic.empty() &&
            testing::run_tool(tic, {"-o", folder_.path(), folder_.file("own.src")}).exit_code == 0;
    }
    bool compiled() const { return compiled_; }
    // The TERMINFO a child sets for the terminal, or nothing for a system one.
    std::string terminfo_for(const std::string& term) const {
        return term == kInsertDeleteTerm || term == kNoScrollTerm ? folder_.path() : "";
    }

  private:
    testing::ScratchFolder folder_{testing::ScratchFolder::kEmpty};
    bool compiled_ = false;
};

// A window whose text moves: its outer rectangle, whether it has a border,
// the attributes its text lines take in turn and that of its blanks, and
// the rows the text moves up (negative: down). Behind it lies a frame over
// the whole screen, or text that differs on every row.
struct ScrollCase {
    const char* name;
    int top, left, bottom, right;
    bool border;
    std::vector<uint8_t> text_attrs;
    uint8_t blank_attr;
    int by;
    bool text_behind = false;
    bool black_and_white = false;
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr int kFirstLine = 30;
constexpr uint8_t kBoxAttr = 0x3F;
constexpr uint8_t kBehindAttr = 0x1F;

void put_cell(int row, int col, uint8_t ch, uint8_t attr) {
    screen_set_cell(row, col, Cell{ch, attr});
}

// A double-lined box on the rectangle.
void put_box(int top, int left, int bottom, int right, uint8_t attr) {
    for (int col = left + 1; col < right; ++col) {
        put_cell(top, col, 0xCD, attr);
        put_cell(bottom, col, 0xCD, attr);
    }
    for (int row = top + 1; row < bottom; ++row) {
        put_cell(row, left, 0xBA, attr);
        put_cell(row, right, 0xBA, attr);
    }
    put_cell(top, left, 0xC9, attr);
    put_cell(top, right, 0xBB, attr);
    put_cell(bottom, left, 0xC8, attr);
    put_cell(bottom, right, 0xBC, attr);
}

// The case's screen with its text where it starts, or moved.
void paint_scroll_case(const ScrollCase& c, bool moved) {
    screen_reset();
    if (c.black_and_white) screen_set_video_mode(kVideoModeMono);
    const std::string behind = "text behind the window ";
    for (int row = 0; row < kScreenRows; ++row)
        for (int col = 0; col < kScreenCols; ++col)
            put_cell(row, col, c.text_behind ? behind[size_t(row * 7 + col) % behind.size()] : ' ',
                     kBehindAttr);
    if (!c.text_behind) put_box(0, 0, kScreenRows - 1, kScreenCols - 1, kBehindAttr);
    const int inset = c.border ? 1 : 0;
    if (c.border) put_box(c.top, c.left, c.bottom, c.right, kBoxAttr);
    for (int row = c.top + inset; row <= c.bottom - inset; ++row) {
        const int line = kFirstLine + row - c.top + (moved ? c.by : 0);
        const std::string text = "Line " + std::to_string(line) + " " +
                                 std::string(size_t(line % 23), char('a' + line % 26));
        const uint8_t attr = c.text_attrs[size_t(line) % c.text_attrs.size()];
        for (int col = c.left + inset; col <= c.right - inset; ++col) {
            const size_t at = size_t(col - c.left - inset);
            put_cell(row, col, at < text.size() ? uint8_t(text[at]) : ' ',
                     at < text.size() ? attr : c.blank_attr);
        }
    }
}

// How the cell of the screen model looks on a terminal of 256 colours:
// PC colours as ANSI ones, bright ones as colours 8 to 15; in black and
// white reverse video for a background, underline for blue, bold for bright.
ShownCell expected_cell(Cell cell, bool black_and_white) {
    auto ansi = [](int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); };
    const int foreground = cell.attr & 0x0F;
    const int background = (cell.attr >> 4) & 7;
    const char32_t ch = cp437_to_unicode(cell.ch);
    if (!black_and_white)
        return {ch, ansi(foreground & 7) + (foreground & 8), ansi(background), false, false, false};
    return {ch,
            -1,
            -1,
            (foreground & 8) != 0,
            background == 0 && (foreground & 7) == 1,
            background != 0};
}

// The child's side: the case's screen, then (after "n") its text moved; a
// bell after each, so that the test knows the drawing is complete.
int paint_and_move(const ScrollCase& c, const std::string& term, const std::string& terminfo) {
    setenv("TERM", term.c_str(), 1);
    if (!terminfo.empty()) setenv("TERMINFO", terminfo.c_str(), 1);
    if (!terminal_open()) return 2;
    for (const bool moved : {false, true}) {
        paint_scroll_case(c, moved);
        screen_show_cursor(false);
        terminal_refresh();
        terminal_beep();
        if (!moved && keyboard_read(kWaitMs) != 'n') return 3;
    }
    while (keyboard_read() != 'q') {
    }
    return 0;
}

class ScrolledText : public ::testing::TestWithParam<ScrollCase> {
  protected:
    static inline OwnTerminals* own_ = nullptr;
    static void SetUpTestSuite() { own_ = new OwnTerminals; }
    static void TearDownTestSuite() {
        delete own_;
        own_ = nullptr;
    }
};

// The bytes that moved the text on the terminal, and whether every cell
// shown afterwards is what the screen model holds.
struct MovedText {
    size_t bytes = 0;
    bool same_as_model = false;
};

MovedText move_text(const ScrollCase& c, const std::string& term, const std::string& terminfo) {
    PtyChild child([&] { return paint_and_move(c, term, terminfo); });
    MovedText moved;
    EXPECT_TRUE(child.started());
    if (!child.read_until("\a")) return moved;
    const size_t before = child.output().size();
    child.type("n");
    if (!child.read_until("\a", before)) return moved;
    const std::string output = child.output().substr(0, child.output().find('\a', before));
    moved.bytes = output.size() - before;
    paint_scroll_case(c, true);
    const ShownScreen shown(output);
    moved.same_as_model = true;
    for (int row = 0; row < kScreenRows; ++row)
        for (int col = 0; col < kScreenCols; ++col) {
            const ShownCell want = expected_cell(screen_cell(row, col), c.black_and_white);
            const ShownCell got = shown.cell(row, col);
            EXPECT_EQ(got, want) << term << " row " << row << " column " << col;
            moved.same_as_model = moved.same_as_model && got == want;
        }
    child.type("q");
    EXPECT_EQ(child.wait_exit(), 0);
    return moved;
}

// Every cell is as the screen model has it after the text moved, on a
// terminal with a scroll region, on one that only inserts and deletes lines
// and on one that cannot scroll; the two that scroll write fewer bytes than
// the one that draws the rows again.
TEST_P(ScrolledText, ShowsTheModelAndScrollsWhereTheTerminalCan) {
    ASSERT_TRUE(own_->compiled());
    const ScrollCase& c = GetParam();
    const MovedText drawn = move_text(c, kNoScrollTerm, own_->terminfo_for(kNoScrollTerm));
    EXPECT_TRUE(drawn.same_as_model) << kNoScrollTerm;
    for (const char* term : {kTermName, kInsertDeleteTerm}) {
        const MovedText scrolled = move_text(c, term, own_->terminfo_for(term));
        EXPECT_TRUE(scrolled.same_as_model) << term;
        if (!c.text_behind) {
            EXPECT_LT(scrolled.bytes, drawn.bytes) << term;
        }
    }
}

const std::vector<uint8_t> kPlainText = {0x07};
const std::vector<uint8_t> kColouredText = {0x1F, 0x2E, 0x4B, 0x70, 0x0A};

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrolledText,
    ::testing::Values(
        ScrollCase{"UpOneInAFullWindow", 0, 0, 23, 79, true, kPlainText, 0x07, 1},
        ScrollCase{"UpSeveral", 0, 0, 23, 79, true, kPlainText, 0x07, 6},
        ScrollCase{"DownOne", 0, 0, 23, 79, true, kPlainText, 0x07, -1},
        ScrollCase{"DownSeveral", 0, 0, 23, 79, true, kPlainText, 0x07, -4},
        ScrollCase{"InsideAWindow", 3, 1, 17, 78, true, kPlainText, 0x1E, 1},
        ScrollCase{"InsideAWindowDown", 3, 1, 17, 78, true, kPlainText, 0x1E, -2},
        ScrollCase{"WithoutABorder", 2, 0, 21, 79, false, kPlainText, 0x07, 2},
        ScrollCase{"ToTheBottomRow", 10, 0, 24, 79, false, kPlainText, 0x07, 3},
        ScrollCase{"TheWholeScreen", 0, 0, 24, 79, false, kPlainText, 0x07, 1},
        ScrollCase{"InColours", 0, 0, 23, 79, true, kColouredText, 0x17, 3},
        ScrollCase{"InColoursDown", 4, 10, 20, 69, true, kColouredText, 0x47, -3},
        ScrollCase{
            "InBlackAndWhite", 0, 0, 23, 79, true, {0x07, 0x70, 0x01, 0x0F}, 0x70, 2, false, true},
        ScrollCase{"OverTextThatStays", 5, 10, 15, 50, true, kPlainText, 0x07, 2, true}),
    testing::CaseName());

// The child's side: a scroll that leaves the terminal with a scroll
// region, then an end by "q" or by a signal.
int scroll_then_wait() {
    if (!terminal_open()) return 2;
    const ScrollCase c{"", 0, 0, 23, 79, true, kPlainText, 0x07, 1};
    for (const bool moved : {false, true}) {
        paint_scroll_case(c, moved);
        terminal_refresh();
    }
    terminal_beep();
    while (keyboard_read() != 'q') {
    }
    return 0;
}

// However the program ends, the terminal scrolls as a whole again: a line
// feed on its last row moves every row up.
TEST(Terminal, EndsWithTheWholeTerminalScrolling) {
    for (const bool by_signal : {false, true}) {
        PtyChild child(scroll_then_wait);
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.read_until("\a"));
        if (by_signal)
            child.send_signal(SIGTERM);
        else
            child.type("q");
        child.wait_exit();
        ShownScreen shown(child.output());
        shown.write("\x1b[H\x1b[2J\x1b[25;1HLAST\n");
        EXPECT_EQ(shown.cell(23, 0).ch, U'L') << "ended by a signal: " << by_signal;
    }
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
            int empty[2] = {-1, -1};  // a pipe with no writer: input that is no terminal
            if (!input_is_terminal && pipe(empty) == 0) {
                close(empty[1]);
                dup2(empty[0], STDIN_FILENO);
            }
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

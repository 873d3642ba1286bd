// The user's terminal. The renderer keeps what the terminal shows and sends
// only the cells that changed, as UTF-8 glyphs, with the terminfo strings
// of the terminal (from ncurses' terminfo library) and only the attribute
// changes each cell needs against the one before. The key bytes are read
// here from standard input and decoded by a KeyDecoder. A self-pipe wakes
// the key wait on a resize. The terminal is given back on close, at exit,
// on the signals that end the program and on an abnormal stop (abort, a
// fault, a sanitizer's report).
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"

// A build with AddressSanitizer ends through the sanitizer's own exit on a
// finding; it calls back first, so the terminal can be given back.
#if defined(__SANITIZE_ADDRESS__)
#define TOLMAR_SANITIZER_STOPS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLMAR_SANITIZER_STOPS 1
#endif
#endif
#ifdef TOLMAR_SANITIZER_STOPS
#include <sanitizer/common_interface_defs.h>
#endif

namespace tolmar::platform {
namespace {

// What the signal handlers use: set before they are installed, read only.
termios g_saved_termios;
char g_restore_bytes[256];
size_t g_restore_length = 0;
int g_wake_pipe[2] = {-1, -1};

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
// Signals of an abnormal stop: the terminal is given back and the signal
// then takes its default course, so the stop still shows as what it was.
constexpr int kAbnormalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kHandledSignals[] = {SIGTERM, SIGHUP,  SIGINT, SIGQUIT, SIGWINCH,
                                   SIGABRT, SIGSEGV, SIGBUS, SIGFPE,  SIGILL};

bool is_abnormal(int signal_number) {
    return std::find(std::begin(kAbnormalSignals), std::end(kAbnormalSignals), signal_number) !=
           std::end(kAbnormalSignals);
}

// How one cell looks on the terminal. Colours are ANSI numbers, -1 for the
// terminal's own (monochrome: no colours at all).
struct Look {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool operator==(const Look&) const = default;
};

// The terminfo strings the renderer uses; empty where the terminal lacks one.
struct Capabilities {
    std::string cup, hpa, sgr0, bold, smul, rev, setaf, setab;
    std::string civis, cnorm, smcup, rmcup, clear, bel;
    bool eats_newline = false;  // writing the last column does not wrap yet
};

struct TerminalState {
    bool open = false;
    Capabilities caps;
    int rows = kScreenRows;  // the terminal's size
    int cols = kScreenCols;
    bool colours = false;
    int colour_count = 0;
    std::array<Cell, kScreenRows * kScreenCols> shadow;  // what the terminal shows
    bool shadow_valid = false;
    uint64_t generation = 0;
    bool mono = false;
    bool too_small = false;
    bool picture = false;          // a picture owns the terminal: the text screen waits
    bool picture_cleared = false;  // the terminal was cleared under the picture
    int cursor_visibility = -1;
    // What the terminal is set to now: its look and its cursor (-1: unknown).
    Look pen;
    bool pen_known = false;
    int at_row = -1;
    int at_col = -1;
    std::string out;
    KeyDecoder decoder;
    struct sigaction old_actions[std::size(kHandledSignals)];
};

TerminalState& state() {
    static TerminalState s;
    return s;
}

int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Gives the terminal back using async-signal-safe calls only. A file being
// saved keeps its old contents: its temporary goes.
void restore_now() {
    remove_open_temporaries();
    ssize_t ignored = write(STDOUT_FILENO, g_restore_bytes, g_restore_length);
    (void)ignored;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
}

[[noreturn]] void restore_and_exit(int signal_number) {
    restore_now();
    _exit(128 + signal_number);
}

void on_ending_signal(int signal_number) {
    restore_and_exit(signal_number);
}

// Installed with SA_RESETHAND: the default action is back in place, and the
// signal raised again ends the program once the handler returns (a fault
// ends it on the repeated instruction all the same).
void on_abnormal_signal(int signal_number) {
    restore_now();
    raise(signal_number);
}

void close_wake_pipe() {
    close(g_wake_pipe[0]);
    close(g_wake_pipe[1]);
    g_wake_pipe[0] = g_wake_pipe[1] = -1;
}

void on_resize_signal(int) {
    const int saved_errno = errno;
    ssize_t ignored = write(g_wake_pipe[1], "R", 1);
    (void)ignored;
    errno = saved_errno;
}

// The terminfo string of a capability without its "$<n>" padding, which
// only a terminfo interpreter understands (a terminal that needs the delay
// today does not exist); empty when the terminal lacks it.
std::string capability(const char* name) {
    const char* text = tigetstr(name);
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) return {};
    std::string bare;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        bare += *p;
    }
    return bare;
}

void append_restore(const char* name) {
    for (char c : capability(name))
        if (g_restore_length < sizeof g_restore_bytes) g_restore_bytes[g_restore_length++] = c;
}

void install_signal_handlers() {
    TerminalState& s = state();
    for (size_t i = 0; i < std::size(kHandledSignals); ++i) {
        const int number = kHandledSignals[i];
        const bool abnormal = is_abnormal(number);
        struct sigaction action {};
        action.sa_handler = number == SIGWINCH ? on_resize_signal
                            : abnormal         ? on_abnormal_signal
                                               : on_ending_signal;
        sigemptyset(&action.sa_mask);
        for (int ending : kEndingSignals)
            sigaddset(&action.sa_mask, ending);
        action.sa_flags = number == SIGWINCH ? SA_RESTART : abnormal ? SA_RESETHAND : 0;
        sigaction(number, nullptr, &s.old_actions[i]);
        // A signal ignored by whoever started the program stays ignored, and
        // a fault handler of a sanitizer stays in place: it reports first and
        // gives the terminal back through its death callback.
        const sighandler_t old = s.old_actions[i].sa_handler;
        if (abnormal ? old == SIG_DFL : old != SIG_IGN) sigaction(number, &action, nullptr);
    }
#ifdef TOLMAR_SANITIZER_STOPS
    __sanitizer_set_death_callback(restore_now);
#endif
}

void restore_signal_handlers() {
    TerminalState& s = state();
    for (size_t i = 0; i < std::size(kHandledSignals); ++i) {
        struct sigaction current {};
        sigaction(kHandledSignals[i], nullptr, &current);
        if (current.sa_handler == on_ending_signal || current.sa_handler == on_resize_signal ||
            current.sa_handler == on_abnormal_signal)
            sigaction(kHandledSignals[i], &s.old_actions[i], nullptr);
    }
#ifdef TOLMAR_SANITIZER_STOPS
    __sanitizer_set_death_callback(nullptr);
#endif
}

// PC colour numbers run blue-green-red from bit 0, ANSI ones red-green-blue.
int ansi_colour(int pc) {
    return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

// Black and white as the monochrome adapter shows it.
Look mono_look(uint8_t attr) {
    const int foreground = attr & 0x0F;
    const int background = (attr >> 4) & 7;
    Look look;
    if (background != 0)
        look.reverse = true;
    else if ((foreground & 7) == 1)
        look.underline = true;
    look.bold = foreground & 8;
    return look;
}

// Bit 7 (blink) is not shown. Bright foregrounds are colours 8 to 15 of
// their own where the terminal has them, else bold.
Look colour_look(uint8_t attr) {
    const TerminalState& s = state();
    const bool bright = attr & 8;
    Look look;
    look.foreground = ansi_colour(attr & 7);
    look.background = ansi_colour((attr >> 4) & 7);
    if (bright && s.colour_count >= 16)
        look.foreground += 8;
    else if (bright)
        look.bold = true;
    return look;
}

Look look_of(uint8_t attr) {
    return state().mono ? mono_look(attr) : colour_look(attr);
}

void take_capabilities() {
    Capabilities& c = state().caps;
    c.cup = capability("cup");
    c.hpa = capability("hpa");
    c.sgr0 = capability("sgr0");
    c.bold = capability("bold");
    c.smul = capability("smul");
    c.rev = capability("rev");
    c.setaf = capability("setaf");
    c.setab = capability("setab");
    c.civis = capability("civis");
    c.cnorm = capability("cnorm");
    c.smcup = capability("smcup");
    c.rmcup = capability("rmcup");
    c.clear = capability("clear");
    c.bel = capability("bel");
    c.eats_newline = tigetflag("xenl") > 0;
}

// A parameterised capability with its arguments filled in.
std::string with_args(const std::string& format, int a, int b = 0) {
    if (format.empty()) return {};
    const char* text = tiparm(format.c_str(), a, b);
    return text ? std::string(text) : std::string();
}

// Everything for the terminal goes into one buffer, written at once.
void send(std::string_view bytes) {
    state().out.append(bytes);
}

void flush_output() {
    std::string& out = state().out;
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = write(STDOUT_FILENO, out.data() + done, out.size() - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd fd{STDOUT_FILENO, POLLOUT, 0};
            poll(&fd, 1, -1);
        } else {
            break;  // the terminal is gone; the key wait finds out
        }
    }
    out.clear();
}

// After sgr0 the terminal shows its own colours and no attribute.
void reset_pen() {
    TerminalState& s = state();
    send(s.caps.sgr0);
    s.pen = Look{};
    s.pen_known = true;
}

// The parameters of a plain "ESC [ params m" sequence, if it is one.
std::optional<std::string_view> sgr_parameters(std::string_view sequence) {
    if (sequence.size() < 4 || sequence.substr(0, 2) != "\x1b[" || sequence.back() != 'm')
        return std::nullopt;
    const std::string_view params = sequence.substr(2, sequence.size() - 3);
    if (params.find_first_not_of("0123456789;") != std::string_view::npos) return std::nullopt;
    return params;
}

// Sends the attribute sequences, as one where each is a plain SGR sequence
// (their parameters may stand together, which saves bytes on every change).
void send_attributes(const std::vector<std::string>& sequences) {
    std::string joined;
    for (const std::string& sequence : sequences) {
        const auto params = sgr_parameters(sequence);
        if (!params) {
            for (const std::string& each : sequences)
                send(each);
            return;
        }
        if (!joined.empty()) joined += ';';
        joined += *params;
    }
    if (!sequences.empty()) send("\x1b[" + joined + "m");
}

// Sends only what differs from the look the terminal has now; an
// attribute that must go off costs a reset, since terminfo has no single
// "off" for bold.
void set_pen(const Look& look) {
    TerminalState& s = state();
    if (s.pen_known && s.pen == look) return;
    const bool drop = !s.pen_known || (s.pen.bold && !look.bold) ||
                      (s.pen.underline && !look.underline) || (s.pen.reverse && !look.reverse) ||
                      (s.pen.foreground >= 0 && look.foreground < 0) ||
                      (s.pen.background >= 0 && look.background < 0);
    if (drop) reset_pen();
    const Capabilities& c = s.caps;
    std::vector<std::string> changes;
    if (look.bold && !s.pen.bold) changes.push_back(c.bold);
    if (look.underline && !s.pen.underline) changes.push_back(c.smul);
    if (look.reverse && !s.pen.reverse) changes.push_back(c.rev);
    if (look.foreground >= 0 && look.foreground != s.pen.foreground)
        changes.push_back(with_args(c.setaf, look.foreground));
    if (look.background >= 0 && look.background != s.pen.background)
        changes.push_back(with_args(c.setab, look.background));
    std::erase_if(changes, [](const std::string& each) { return each.empty(); });
    send_attributes(changes);
    s.pen = look;
}

// Moves the terminal's cursor, by column alone on the same row.
void move_to(int row, int col) {
    TerminalState& s = state();
    if (s.at_row == row && s.at_col == col) return;
    if (s.at_row == row && !s.caps.hpa.empty())
        send(with_args(s.caps.hpa, col));
    else
        send(with_args(s.caps.cup, row, col));
    s.at_row = row;
    s.at_col = col;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void draw_glyph(int row, int col, char32_t glyph, uint8_t attr) {
    TerminalState& s = state();
    // Without the newline glitch the terminal's last cell would scroll it.
    if (!s.caps.eats_newline && row == s.rows - 1 && col == s.cols - 1) return;
    move_to(row, col);
    set_pen(look_of(attr));
    append_utf8(s.out, glyph);
    // At the right edge the terminal's cursor position is its own affair.
    if (++s.at_col >= s.cols) s.at_row = s.at_col = -1;
}

void draw_cell(int row, int col, Cell cell) {
    draw_glyph(row, col, cp437_to_unicode(cell.ch), cell.attr);
}

void set_cursor_visibility(int visibility) {
    TerminalState& s = state();
    if (s.cursor_visibility == visibility) return;
    send(visibility ? s.caps.cnorm : s.caps.civis);
    s.cursor_visibility = visibility;
}

// Blanks the whole terminal in its own colours; the cursor goes home.
void clear_terminal() {
    TerminalState& s = state();
    reset_pen();
    send(s.caps.clear);
    s.at_row = s.at_col = 0;
}

void show_size_message() {
    TerminalState& s = state();
    const std::string message[] = {
        "Tolmar needs a terminal of at least " + std::to_string(kScreenCols) + " x " +
            std::to_string(kScreenRows) + " characters",
        "(this one is " + std::to_string(s.cols) + " x " + std::to_string(s.rows) + ")"};
    const int top = std::max(0, s.rows / 2 - 1);
    for (int i = 0; i < 2 && top + i < s.rows; ++i) {
        const int col = std::max(0, (s.cols - int(message[i].size())) / 2);
        move_to(top + i, col);
        send(message[i].substr(0, size_t(std::max(s.cols - col - 1, 0))));
        s.at_row = s.at_col = -1;
    }
    set_cursor_visibility(0);
    flush_output();
}

// The terminal's size now; false when it cannot be read.
bool read_size(int& rows, int& cols) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return false;
    rows = size.ws_row;
    cols = size.ws_col;
    return true;
}

// Starts over on the terminal's current size: the screen model at the top
// left when it fits, the size message otherwise.
void fit_to_size() {
    TerminalState& s = state();
    const bool was_too_small = s.too_small;
    s.too_small = s.rows < kScreenRows || s.cols < kScreenCols;
    // Keys typed while the screen could not be seen are never acted on: a
    // sequence begun before the change is dropped with them.
    if (s.too_small || was_too_small) s.decoder = KeyDecoder{};
    s.shadow_valid = false;
    s.picture_cleared = s.picture;
    clear_terminal();
    if (s.too_small) show_size_message();
}

// Takes a resize reported through the self-pipe, if there was one.
void take_resize() {
    char drained[64];
    bool resized = false;
    while (read(g_wake_pipe[0], drained, sizeof drained) > 0)
        resized = true;
    if (!resized) return;
    read_size(state().rows, state().cols);
    fit_to_size();
}

// The terminal is gone: nothing more can be read or shown.
[[noreturn]] void hang_up() {
    restore_and_exit(SIGHUP);
}

// Waits up to wait_ms (negative: no limit) for key bytes, a resize or the
// descriptor the key wait watches; true when that descriptor is readable.
// Key bytes are taken before the resize, and dropped while the terminal is
// too small: the user cannot see what they would act on.
bool wait_for_input(int wait_ms) {
    pollfd fds[3] = {
        {STDIN_FILENO, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}, {keyboard_watched_fd(), POLLIN, 0}};
    if (poll(fds, 3, wait_ms) <= 0) return false;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char bytes[256];
        const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
        if (count > 0 && !state().too_small)
            state().decoder.feed(bytes, size_t(count), now_ms());
        else if (count > 0)
            terminal_beep();  // dropped, but not without a word
        else if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN))
            hang_up();
    }
    if (fds[1].revents & POLLIN) terminal_refresh();
    return fds[2].revents & (POLLIN | POLLHUP | POLLERR);
}

// The key source: the next decoded key within timeout_ms, waiting also for
// a pending ESC to decide itself; no key once the watched descriptor is
// readable, or once a resize has cleared a picture.
int read_key(int timeout_ms) {
    TerminalState& s = state();
    const int64_t deadline = timeout_ms >= 0 ? now_ms() + timeout_ms : -1;
    bool waited = false;
    bool watched_ready = false;
    for (;;) {
        const int64_t now = now_ms();
        DecodedKey key;
        if (s.decoder.next(now, key)) {
            keyboard_set_shift_held(key.shift);
            return key.code;
        }
        if (watched_ready || (deadline >= 0 && waited && now >= deadline)) return kNoKey;
        int wait_ms = deadline >= 0 ? int(std::max<int64_t>(deadline - now, 0)) : -1;
        const int decide_ms = s.decoder.ms_until_decided(now);
        if (decide_ms >= 0 && (wait_ms < 0 || decide_ms < wait_ms)) wait_ms = decide_ms;
        const bool cleared_before = s.picture_cleared;
        watched_ready = wait_for_input(wait_ms);
        waited = true;
        // A resize cleared the picture: its owner must send it again now,
        // not after the next key.
        if (!cleared_before && s.picture_cleared) return kNoKey;
    }
}

}  // namespace

bool terminal_open() {
    TerminalState& s = state();
    if (s.open) return true;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    if (tcgetattr(STDIN_FILENO, &g_saved_termios) != 0) return false;
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != 0) return false;  // OK is 0
    take_capabilities();
    // A terminal that cannot place its cursor cannot show the screen.
    if (s.caps.cup.empty() || pipe2(g_wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        del_curterm(cur_term);
        return false;
    }
    // Raw keys: no line editing, no echo, no signals from Ctrl-C (it is key
    // 3), CR not turned into LF, no flow control.
    termios raw_modes = g_saved_termios;
    raw_modes.c_lflag &= tcflag_t(~(ICANON | ECHO | ISIG | IEXTEN));
    raw_modes.c_iflag &= tcflag_t(~(IXON | ICRNL | INLCR | IGNCR | BRKINT | PARMRK | ISTRIP));
    raw_modes.c_cc[VMIN] = 1;
    raw_modes.c_cc[VTIME] = 0;
    g_restore_length = 0;
    append_restore("sgr0");
    append_restore("cnorm");
    append_restore("rmcup");
    install_signal_handlers();
    tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_modes);

    const int colour_count = tigetnum("colors");
    s.colour_count = colour_count > 0 ? colour_count : 0;
    s.colours = s.colour_count >= 8 && !s.caps.setaf.empty() && !s.caps.setab.empty();
    if (!s.colours) screen_set_video_mode(kVideoModeMono);
    if (!read_size(s.rows, s.cols)) s.rows = kScreenRows, s.cols = kScreenCols;

    s.decoder = KeyDecoder{};
    s.cursor_visibility = -1;
    s.pen_known = false;
    s.too_small = false;
    s.open = true;
    send(s.caps.smcup);
    fit_to_size();
    flush_output();
    keyboard_set_source(read_key);
    platform_set_before_wait(terminal_refresh);

    static bool exit_hook_installed = false;
    if (!exit_hook_installed) exit_hook_installed = std::atexit(terminal_close) == 0;
    return true;
}

void terminal_close() {
    TerminalState& s = state();
    if (!s.open) return;
    s.open = false;
    keyboard_set_source(nullptr);
    platform_set_before_wait(nullptr);
    reset_pen();
    send(s.caps.cnorm);
    send(s.caps.rmcup);
    flush_output();
    restore_signal_handlers();
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_termios);
    close_wake_pipe();
    del_curterm(cur_term);
}

void terminal_refresh() {
    TerminalState& s = state();
    if (!s.open) return;
    take_resize();
    if (s.too_small || s.picture) return;
    const bool mono = !s.colours || screen_video_mode() == kVideoModeMono;
    if (mono != s.mono) s.shadow_valid = false;
    if (s.shadow_valid && s.generation == screen_generation()) return;
    s.mono = mono;
    // The row the terminal's cursor stands on goes first: typing changes
    // it, and there the changes start without a move.
    const int first_row = s.at_row >= 0 && s.at_row < kScreenRows ? s.at_row : 0;
    for (int i = 0; i < kScreenRows; ++i) {
        const int row = i == 0 ? first_row : (i <= first_row ? i - 1 : i);
        for (int col = 0; col < kScreenCols; ++col) {
            const Cell cell = screen_cell(row, col);
            Cell& shown = s.shadow[row * kScreenCols + col];
            if (s.shadow_valid && shown == cell) continue;
            draw_cell(row, col, cell);
            shown = cell;
        }
    }
    s.shadow_valid = true;
    s.generation = screen_generation();
    const CursorState cursor = screen_cursor();
    const bool cursor_on_screen =
        cursor.row >= 0 && cursor.row < kScreenRows && cursor.col >= 0 && cursor.col < kScreenCols;
    // A hidden cursor is left where the drawing ended.
    if (cursor_on_screen && cursor.visible) move_to(cursor.row, cursor.col);
    set_cursor_visibility(cursor.visible && cursor_on_screen ? 1 : 0);
    flush_output();
}

bool terminal_too_small() {
    return state().open && state().too_small;
}

void terminal_beep() {
    TerminalState& s = state();
    if (!s.open) return;
    send(s.caps.bel.empty() ? std::string("\a") : s.caps.bel);
    flush_output();
}

bool terminal_is_open() {
    return state().open;
}

std::optional<std::string> terminal_query(std::string_view request, char final_byte,
                                          int timeout_ms) {
    TerminalState& s = state();
    if (!s.open) return std::nullopt;
    send(request);
    flush_output();
    std::string received;
    const int64_t deadline = now_ms() + timeout_ms;
    std::optional<std::string> answer;
    while (!answer) {
        const int64_t left = deadline - now_ms();
        if (left <= 0) break;
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        if (poll(&fd, 1, int(left)) <= 0) continue;
        char bytes[256];
        const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0) break;
        received.append(bytes, size_t(count));
        // The answer: ESC [, then parameter bytes only, then the final byte.
        for (size_t start = received.find("\x1b["); start != std::string::npos && !answer;
             start = received.find("\x1b[", start + 1)) {
            size_t end = start + 2;
            while (end < received.size() && std::strchr("0123456789;?>", received[end]) != nullptr)
                ++end;
            if (end < received.size() && received[end] == final_byte) {
                answer = received.substr(start, end + 1 - start);
                received.erase(start, end + 1 - start);
            }
        }
    }
    if (!received.empty()) s.decoder.feed(received.data(), received.size(), now_ms());
    return answer;
}

void terminal_begin_picture() {
    TerminalState& s = state();
    if (!s.open) return;
    s.picture = true;
    clear_terminal();
    set_cursor_visibility(0);
    flush_output();
}

bool terminal_take_picture_cleared() {
    TerminalState& s = state();
    return std::exchange(s.picture_cleared, false);
}

void terminal_put_picture_cell(int row, int col, char32_t glyph, uint8_t attr) {
    if (state().open) draw_glyph(row, col, glyph, attr);
}

void terminal_show_picture_cells() {
    if (state().open) flush_output();
}

void terminal_write_picture_bytes(std::string_view bytes) {
    TerminalState& s = state();
    if (!s.open) return;
    send(bytes);
    flush_output();
    // Where a picture leaves the cursor and the colours is its affair.
    s.at_row = s.at_col = -1;
    s.pen_known = false;
}

void terminal_end_picture() {
    TerminalState& s = state();
    if (!s.open) return;
    s.picture = false;
    s.shadow_valid = false;
    s.cursor_visibility = -1;
    clear_terminal();
}

}  // namespace tolmar::platform

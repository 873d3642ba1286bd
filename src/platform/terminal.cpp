// The user's terminal. ncursesw draws the screen model (output only); the
// key bytes are read here from standard input and decoded by a KeyDecoder.
// A self-pipe wakes the key wait on a resize. The terminal is given back on
// close, at exit and on the signals that end the program.
#include "platform/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace tolmar::platform {
namespace {

// What the signal handlers use: set before they are installed, read only.
termios g_saved_termios;
char g_restore_bytes[256];
size_t g_restore_length = 0;
int g_wake_pipe[2] = {-1, -1};

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kHandledSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH};

struct TerminalState {
    bool open = false;
    SCREEN* screen = nullptr;
    bool colours = false;
    int foreground_colours = 8;  // 16 when bright colours are colours of their own
    std::array<Cell, kScreenRows * kScreenCols> shadow;
    bool shadow_valid = false;
    uint64_t generation = 0;
    bool mono = false;
    bool too_small = false;
    bool picture = false;  // a picture owns the terminal: the text screen waits
    int cursor_visibility = -1;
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

// Gives the terminal back using async-signal-safe calls only, and ends.
[[noreturn]] void restore_and_exit(int signal_number) {
    ssize_t ignored = write(STDOUT_FILENO, g_restore_bytes, g_restore_length);
    (void)ignored;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
    _exit(128 + signal_number);
}

void on_ending_signal(int signal_number) {
    restore_and_exit(signal_number);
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

// Appends a terminfo string without its "$<n>" padding, which only a
// terminfo interpreter understands.
void append_restore(const char* capability) {
    const char* text = tigetstr(capability);
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) return;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        if (g_restore_length < sizeof g_restore_bytes) g_restore_bytes[g_restore_length++] = *p;
    }
}

void install_signal_handlers() {
    TerminalState& s = state();
    for (size_t i = 0; i < std::size(kHandledSignals); ++i) {
        const int number = kHandledSignals[i];
        struct sigaction action {};
        action.sa_handler = number == SIGWINCH ? on_resize_signal : on_ending_signal;
        sigemptyset(&action.sa_mask);
        for (int ending : kEndingSignals)
            sigaddset(&action.sa_mask, ending);
        action.sa_flags = number == SIGWINCH ? SA_RESTART : 0;
        sigaction(number, nullptr, &s.old_actions[i]);
        // A signal ignored by whoever started the program stays ignored.
        if (s.old_actions[i].sa_handler != SIG_IGN) sigaction(number, &action, nullptr);
    }
}

void restore_signal_handlers() {
    TerminalState& s = state();
    for (size_t i = 0; i < std::size(kHandledSignals); ++i) {
        struct sigaction current {};
        sigaction(kHandledSignals[i], nullptr, &current);
        if (current.sa_handler == on_ending_signal || current.sa_handler == on_resize_signal)
            sigaction(kHandledSignals[i], &s.old_actions[i], nullptr);
    }
}

// The screen shows code-page-437 glyphs, so the character set must be
// Unicode; a terminal left in a non-UTF-8 locale is taken to be UTF-8 all
// the same. Only the character type is switched: numbers keep the C format.
void use_utf8_locale() {
    setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
}

// PC colour numbers run blue-green-red from bit 0, ANSI ones red-green-blue.
int ansi_colour(int pc) {
    return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

// Pair numbers: one per foreground and background, arranged so that white
// on black, the normal attribute, is pair 0.
int pair_number(int foreground, int background) {
    return (background * state().foreground_colours + foreground) ^ 7;
}

void init_colours() {
    TerminalState& s = state();
    s.colours = false;
    if (!has_colors() || start_color() == ERR) return;
    if (COLORS < 8 || COLOR_PAIRS < 64) return;
    s.colours = true;
    s.foreground_colours = COLORS >= 16 && COLOR_PAIRS >= 128 ? 16 : 8;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int background = 0; background < 8; ++background)
        for (int foreground = 0; foreground < s.foreground_colours; ++foreground) {
            const int pair = pair_number(foreground, background);
            if (pair != 0) init_pair(short(pair), short(foreground), short(background));
        }
}

struct Look {
    attr_t attrs = A_NORMAL;
    short pair = 0;
};

// Black and white as the monochrome adapter shows it.
Look mono_look(uint8_t attr) {
    const int foreground = attr & 0x0F;
    const int background = (attr >> 4) & 7;
    Look look;
    if (background != 0)
        look.attrs |= A_REVERSE;
    else if ((foreground & 7) == 1)
        look.attrs |= A_UNDERLINE;
    if (foreground & 8) look.attrs |= A_BOLD;
    return look;
}

// Bit 7 (blink) is not shown.
Look colour_look(uint8_t attr) {
    const TerminalState& s = state();
    const int foreground = attr & 0x0F;
    const int background = (attr >> 4) & 7;
    const bool bright = foreground & 8;
    Look look;
    int ansi_foreground = ansi_colour(foreground & 7);
    if (bright && s.foreground_colours == 16)
        ansi_foreground += 8;
    else if (bright)
        look.attrs |= A_BOLD;
    look.pair = short(pair_number(ansi_foreground, ansi_colour(background)));
    return look;
}

void put_glyph(int row, int col, char32_t glyph, uint8_t attr) {
    const wchar_t text[2] = {wchar_t(glyph), 0};
    const Look look = state().mono ? mono_look(attr) : colour_look(attr);
    cchar_t shown;
    setcchar(&shown, text, look.attrs, look.pair, nullptr);
    // The bottom-right cell of the terminal reports ERR although it is drawn.
    mvadd_wch(row, col, &shown);
}

void put_cell(int row, int col, Cell cell) {
    put_glyph(row, col, cp437_to_unicode(cell.ch), cell.attr);
}

void set_cursor_visibility(int visibility) {
    TerminalState& s = state();
    if (s.cursor_visibility == visibility) return;
    curs_set(visibility);
    s.cursor_visibility = visibility;
}

void show_size_message() {
    const std::string lines[] = {
        "Tolmar needs a terminal of at least " + std::to_string(kScreenCols) + " x " +
            std::to_string(kScreenRows) + " characters",
        "(this one is " + std::to_string(COLS) + "x" + std::to_string(LINES) + ")"};
    const int top = std::max(0, LINES / 2 - 1);
    for (int i = 0; i < 2; ++i) {
        const int col = std::max(0, (COLS - int(lines[i].size())) / 2);
        mvaddnstr(top + i, col, lines[i].c_str(), COLS - col);
    }
    set_cursor_visibility(0);
    refresh();
}

// Starts over on the terminal's current size: the screen model at the top
// left when it fits, the size message otherwise.
void fit_to_size() {
    TerminalState& s = state();
    s.too_small = LINES < kScreenRows || COLS < kScreenCols;
    s.shadow_valid = false;
    erase();
    clearok(curscr, TRUE);
    if (s.too_small) show_size_message();
}

// Takes a resize reported through the self-pipe, if there was one.
void take_resize() {
    char drained[64];
    bool resized = false;
    while (read(g_wake_pipe[0], drained, sizeof drained) > 0)
        resized = true;
    if (!resized) return;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
    fit_to_size();
}

// The terminal is gone: nothing more can be read or shown.
[[noreturn]] void hang_up() {
    restore_and_exit(SIGHUP);
}

// Waits up to wait_ms (negative: no limit) for key bytes or a resize.
void wait_for_input(int wait_ms) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
    if (poll(fds, 2, wait_ms) <= 0) return;
    if (fds[1].revents & POLLIN) terminal_refresh();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char bytes[256];
        const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
        if (count > 0)
            state().decoder.feed(bytes, size_t(count), now_ms());
        else if (count == 0 || (errno != EINTR && errno != EAGAIN))
            hang_up();
    }
}

// The key source: the next decoded key within timeout_ms, waiting also for
// a pending ESC to decide itself.
int read_key(int timeout_ms) {
    TerminalState& s = state();
    const int64_t deadline = timeout_ms >= 0 ? now_ms() + timeout_ms : -1;
    bool waited = false;
    for (;;) {
        const int64_t now = now_ms();
        DecodedKey key;
        if (s.decoder.next(now, key)) {
            keyboard_set_shift_held(key.shift);
            return key.code;
        }
        if (deadline >= 0 && waited && now >= deadline) return kNoKey;
        int wait_ms = deadline >= 0 ? int(std::max<int64_t>(deadline - now, 0)) : -1;
        const int decide_ms = s.decoder.ms_until_decided(now);
        if (decide_ms >= 0 && (wait_ms < 0 || decide_ms < wait_ms)) wait_ms = decide_ms;
        wait_for_input(wait_ms);
        waited = true;
    }
}

}  // namespace

bool terminal_open() {
    TerminalState& s = state();
    if (s.open) return true;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    if (tcgetattr(STDIN_FILENO, &g_saved_termios) != 0) return false;
    if (pipe2(g_wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    use_utf8_locale();
    // Installed first, so ncurses keeps no signal handling of its own for these.
    g_restore_length = 0;
    install_signal_handlers();
    s.screen = newterm(nullptr, stdout, stdin);
    if (s.screen == nullptr) {
        restore_signal_handlers();
        close_wake_pipe();
        return false;
    }
    raw();
    noecho();
    nonl();
    typeahead(-1);  // never cut a refresh short because keys are waiting

    init_colours();
    if (!s.colours) screen_set_video_mode(kVideoModeMono);

    append_restore("sgr0");
    append_restore("cnorm");
    append_restore("rmcup");

    s.decoder = KeyDecoder{};
    s.cursor_visibility = -1;
    s.open = true;
    fit_to_size();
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
    restore_signal_handlers();
    curs_set(1);
    endwin();
    delscreen(s.screen);
    s.screen = nullptr;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_termios);
    close_wake_pipe();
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
    for (int row = 0; row < kScreenRows; ++row)
        for (int col = 0; col < kScreenCols; ++col) {
            const Cell cell = screen_cell(row, col);
            Cell& shown = s.shadow[row * kScreenCols + col];
            if (s.shadow_valid && shown == cell) continue;
            put_cell(row, col, cell);
            shown = cell;
        }
    s.shadow_valid = true;
    s.generation = screen_generation();
    const CursorState cursor = screen_cursor();
    const bool cursor_on_screen =
        cursor.row >= 0 && cursor.row < kScreenRows && cursor.col >= 0 && cursor.col < kScreenCols;
    if (cursor_on_screen) move(cursor.row, cursor.col);
    set_cursor_visibility(cursor.visible && cursor_on_screen ? 1 : 0);
    refresh();
}

void terminal_beep() {
    if (state().open) beep();
}

bool terminal_is_open() {
    return state().open;
}

std::optional<std::string> terminal_query(std::string_view request, char final_byte,
                                          int timeout_ms) {
    TerminalState& s = state();
    if (!s.open) return std::nullopt;
    refresh();
    std::fwrite(request.data(), 1, request.size(), stdout);
    std::fflush(stdout);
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
    erase();
    set_cursor_visibility(0);
    refresh();
}

void terminal_put_picture_cell(int row, int col, char32_t glyph, uint8_t attr) {
    if (state().open) put_glyph(row, col, glyph, attr);
}

void terminal_show_picture_cells() {
    if (state().open) refresh();
}

void terminal_write_picture_bytes(std::string_view bytes) {
    if (!state().open) return;
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

void terminal_end_picture() {
    TerminalState& s = state();
    if (!s.open) return;
    s.picture = false;
    s.shadow_valid = false;
    s.cursor_visibility = -1;
    erase();
    clearok(curscr, TRUE);
}

}  // namespace tolmar::platform

// The user's terminal. The renderer keeps what the terminal shows and sends
// only the cells that changed, as UTF-8 glyphs, with the terminfo strings
// of the terminal (from ncurses' terminfo library) and only the attribute
// changes each cell needs against the one before. Rows that moved in the
// screen model (a window's text scrolled) it moves with the terminal's own
// scrolling, a scroll region with index and reverse index or else insert
// and delete line, where the terminal has them, and then draws only the
// rows that came new; the region stays set until something needs the
// whole terminal again. The key bytes are read
// here from standard input and decoded by a KeyDecoder. A self-pipe wakes
// the key wait on a resize. The terminal is given back on close, at exit,
// on the signals that end the program and on an abnormal stop (abort, a
// fault, a sanitizer's report).
#include "terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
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
#include "platform/keys.h"
#include "terminal/key_decoder.h"
#include "terminal/keyboard.h"
#include "terminal/row_shift.h"
#include "terminal/screen.h"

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

// What the signal handlers use: set before they are installed, and
// afterwards changed only with the signals blocked.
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
    // Scrolling: the scroll region, index and reverse index (one line or
    // several), insert and delete line (one or several).
    std::string csr, ind, indn, ri, rin, il1, il, dl1, dl;
    std::string cr;
    bool auto_margins = false;      // writing the last column wraps to the next row
    bool eats_newline = false;      // ... but only with the next glyph
    bool erases_in_colour = false;  // rows that scroll in take the background colour
};

// How the renderer scrolls rows on this terminal.
enum class ScrollBy {
    None,          // it cannot: moved rows are drawn again
    Region,        // a scroll region and index / reverse index
    InsertDelete,  // delete lines above and insert them below, or the reverse
};

// About what the terminal's strings for a shift of rows cost, from the
// terminal's own strings, by distance.
struct ScrollBytes {
    int region = 0;                                                 // setting the scroll region
    int move = 0;                                                   // a cursor move
    std::array<std::optional<int>, kScreenRows> up{}, down{};       // region: index, reverse
    std::array<std::optional<int>, kScreenRows> insert{}, erase{};  // insert, delete lines
};

struct TerminalState {
    bool open = false;
    Capabilities caps;
    int rows = kScreenRows;  // the terminal's size
    int cols = kScreenCols;
    bool colours = false;
    int colour_count = 0;
    ScreenCells shadow;          // what the terminal shows
    UnknownRows unknown_rows{};  // rows of the shadow the terminal may show otherwise
    bool shadow_valid = false;
    ScrollBy scroll_by = ScrollBy::None;
    ScrollBytes scroll_bytes;
    bool newline_returns = false;  // the line discipline sends a LF as CR LF
    // The terminal's scroll region, rows region_top to region_bottom; the
    // whole terminal while region_top is negative.
    int region_top = -1;
    int region_bottom = -1;
    bool region_known = false;  // false: whatever the terminal has, send it again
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

void append_restore(std::string_view bytes) {
    for (char c : bytes)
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
    c.csr = capability("csr");
    c.ind = capability("ind");
    c.indn = capability("indn");
    c.ri = capability("ri");
    c.rin = capability("rin");
    c.il1 = capability("il1");
    c.il = capability("il");
    c.dl1 = capability("dl1");
    c.dl = capability("dl");
    c.cr = capability("cr");
    c.auto_margins = tigetflag("am") > 0;
    c.eats_newline = tigetflag("xenl") > 0;
    c.erases_in_colour = tigetflag("bce") > 0;
}

// A parameterised capability with its arguments filled in.
std::string with_args(const std::string& format, int a, int b = 0) {
    if (format.empty()) return {};
    const char* text = tiparm(format.c_str(), a, b);
    return text ? std::string(text) : std::string();
}

// The string that takes a one-line step count times: the one-line string
// repeated or the string with a count, whichever is shorter; empty when
// the terminal has neither.
std::string repeated(const std::string& one, const std::string& many, int count) {
    std::string by_one;
    for (int i = 0; i < count && !one.empty(); ++i)
        by_one += one;
    const std::string by_many = with_args(many, count);
    if (by_one.empty() || (!by_many.empty() && by_many.size() < by_one.size())) return by_many;
    return by_one;
}

std::optional<int> length_of(const std::string& bytes) {
    return bytes.empty() ? std::nullopt : std::optional<int>(int(bytes.size()));
}

// How this terminal scrolls rows and what its strings for that cost.
void take_scrolling(const termios& output_modes) {
    TerminalState& s = state();
    const Capabilities& c = s.caps;
    s.newline_returns = (output_modes.c_oflag & OPOST) && (output_modes.c_oflag & ONLCR);
    ScrollBytes& bytes = s.scroll_bytes;
    bytes = ScrollBytes{};
    bytes.region = int(with_args(c.csr, 10, 20).size());
    bytes.move = int(with_args(c.cup, 10, 10).size());
    for (int by = 1; by < kScreenRows; ++by) {
        bytes.up[by] = length_of(repeated(c.ind, c.indn, by));
        bytes.down[by] = length_of(repeated(c.ri, c.rin, by));
        bytes.insert[by] = length_of(repeated(c.il1, c.il, by));
        bytes.erase[by] = length_of(repeated(c.dl1, c.dl, by));
    }
    if (!c.csr.empty() && (bytes.up[1] || bytes.down[1]))
        s.scroll_by = ScrollBy::Region;
    else if (bytes.insert[1] && bytes.erase[1])
        s.scroll_by = ScrollBy::InsertDelete;
    else
        s.scroll_by = ScrollBy::None;
}

// The bytes that give the terminal back: the whole terminal as the scroll
// region, the default attributes, the cursor, the normal screen. Built
// again when the terminal's size changes, with the signals that send them
// blocked meanwhile.
void set_restore_bytes() {
    const TerminalState& s = state();
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    g_restore_length = 0;
    append_restore(with_args(s.caps.csr, 0, s.rows - 1));
    append_restore(s.caps.sgr0);
    append_restore(s.caps.cnorm);
    append_restore(s.caps.rmcup);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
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

// Forgets where the terminal's cursor is: the next move places it anew.
void forget_cursor() {
    state().at_row = state().at_col = -1;
}

// Makes rows top to bottom the terminal's scroll region; a negative top,
// or rows that span the terminal, make it the whole terminal.
void set_region(int top, int bottom) {
    TerminalState& s = state();
    if (top < 0 || (top == 0 && bottom >= s.rows - 1)) top = bottom = -1;
    if (s.region_known && s.region_top == top && s.region_bottom == bottom) return;
    send(top < 0 ? with_args(s.caps.csr, 0, s.rows - 1) : with_args(s.caps.csr, top, bottom));
    s.region_top = top;
    s.region_bottom = bottom;
    s.region_known = true;
    forget_cursor();  // the terminal may have sent its cursor home
}

// Whether the terminal's cursor is known to stand on the row: in one of
// its columns, or after its last one with the wrap pending.
bool cursor_on_row(int row) {
    const TerminalState& s = state();
    return s.at_row == row && s.at_col >= 0;
}

// The string that moves the terminal's cursor: on the row it stands on a
// carriage return or the column alone, else the row and the column.
std::string move_string(int row, int col) {
    const TerminalState& s = state();
    if (cursor_on_row(row)) {
        if (col == 0 && !s.caps.cr.empty()) return s.caps.cr;
        if (!s.caps.hpa.empty()) return with_args(s.caps.hpa, col);
    }
    return with_args(s.caps.cup, row, col);
}

void move_to(int row, int col) {
    TerminalState& s = state();
    if (s.at_row == row && s.at_col == col) return;
    send(move_string(row, col));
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
    // Without the newline glitch the terminal's last cell would scroll it,
    // and the last cell of the scroll region's bottom row the region.
    if (!s.caps.eats_newline && row == s.rows - 1 && col == s.cols - 1) return;
    if (!s.caps.eats_newline && row == s.region_bottom && col == s.cols - 1) set_region(-1, -1);
    // After the last column of the row above (not the bottom of the scroll
    // region, where it would scroll) the next glyph wraps to this row.
    const bool wraps_here =
        col == 0 && s.at_row == row - 1 && s.at_col == s.cols && row - 1 != s.region_bottom;
    if (wraps_here) {
        s.at_row = row;
        s.at_col = 0;
    } else {
        move_to(row, col);
    }
    set_pen(look_of(attr));
    append_utf8(s.out, glyph);
    if (++s.at_col < s.cols) return;
    // At the right edge a terminal with the newline glitch keeps the cursor
    // there, its wrap pending until the next glyph (at_col is then cols);
    // one without it has wrapped to the next row; one without automatic
    // margins stays on the last column.
    if (!s.caps.auto_margins) {
        s.at_col = s.cols - 1;
    } else if (!s.caps.eats_newline) {
        ++s.at_row;
        s.at_col = 0;
    }
}

void draw_cell(int row, int col, Cell cell) {
    draw_glyph(row, col, cp437_to_unicode(cell.ch), cell.attr);
}

// Whether drawing the cells of the row the terminal's cursor stands on,
// from its column up to before col, costs fewer bytes than moving to col:
// the terminal shows them already, in the pen's look, and they are few.
bool cheaper_to_draw_up_to(int row, int col, const Cell* want) {
    constexpr int kLongestMove = 12;
    const TerminalState& s = state();
    if (s.at_row != row || s.at_col < 0 || s.at_col >= col || !s.pen_known ||
        col - s.at_col > kLongestMove)
        return false;
    const Cell* shown = s.shadow.data() + row * kScreenCols;
    int bytes = 0;
    for (int c = s.at_col; c < col; ++c) {
        if (!(want[c] == shown[c]) || !(look_of(want[c].attr) == s.pen)) return false;
        bytes += cp437_utf8_length(want[c].ch);
    }
    return bytes <= int(move_string(row, col).size());
}

// Draws again the cells from the terminal's cursor up to before col.
void draw_over_up_to(int row, int col, const Cell* want) {
    for (int c = state().at_col; c < col; ++c)
        draw_cell(row, c, want[c]);
}

// Draws the cells from to before to of a terminal row as want has them,
// where the terminal does not show them already (all of them where it may
// show otherwise); a short run of shown cells between two to draw is drawn
// over where that is shorter than moving past it.
void draw_cells(int row, const Cell* want, int from, int to) {
    TerminalState& s = state();
    Cell* shown = s.shadow.data() + row * kScreenCols;
    const bool known = s.shadow_valid && !s.unknown_rows[row];
    for (int col = from; col < to; ++col) {
        if (known && want[col] == shown[col]) continue;
        if (cheaper_to_draw_up_to(row, col, want)) draw_over_up_to(row, col, want);
        draw_cell(row, col, want[col]);
        shown[col] = want[col];
    }
}

// Whether a row has cells to draw both before and after the cursor's
// column, and not one run across it.
bool changes_apart_at(const Cell* want, const CursorState& cursor) {
    const TerminalState& s = state();
    const Cell* shown = s.shadow.data() + cursor.row * kScreenCols;
    const bool known = s.shadow_valid && !s.unknown_rows[cursor.row];
    auto changed = [&](int col) { return !known || !(want[col] == shown[col]); };
    bool before = false, after = false;
    for (int col = 0; col < kScreenCols; ++col)
        (col < cursor.col ? before : after) |= changed(col);
    return before && after && !(changed(cursor.col - 1) && changed(cursor.col));
}

// Bytes the terminal's strings for the shift cost; nothing when the
// terminal cannot scroll that way.
std::optional<int> shift_bytes(const RowShift& shift) {
    const TerminalState& s = state();
    const ScrollBytes& bytes = s.scroll_bytes;
    const int by = std::abs(shift.by);
    if (s.scroll_by == ScrollBy::Region) {
        const std::optional<int>& steps = shift.by > 0 ? bytes.up[by] : bytes.down[by];
        if (!steps) return std::nullopt;
        const bool same_region =
            s.region_known && s.region_top == shift.top && s.region_bottom == shift.bottom;
        const int edge = shift.by > 0 ? shift.bottom : shift.top;
        return (same_region ? 0 : bytes.region) +
               (same_region && cursor_on_row(edge) ? 0 : bytes.move) + *steps;
    }
    // Lines go at one edge of the block and come in at the other; at the
    // terminal's bottom nothing below has to come back.
    const std::optional<int>& first = shift.by > 0 ? bytes.erase[by] : bytes.insert[by];
    const std::optional<int>& second = shift.by > 0 ? bytes.insert[by] : bytes.erase[by];
    if (!first || !second) return std::nullopt;
    return bytes.move + *first + (shift.bottom >= s.rows - 1 ? 0 : bytes.move + *second);
}

// The cell the terminal is to fill incoming rows with, if some cell shows
// just that: the commonest blank of the wanted rows first to last (only
// those that differ from what the terminal shows, when changed_only),
// where the terminal fills with the current background and that blank
// shows no more than a background; where it fills with its own colours,
// a blank that has them.
std::optional<Cell> incoming_fill(const ScreenCells& wanted, int first_row, int last_row,
                                  bool changed_only) {
    const TerminalState& s = state();
    std::array<int, 256> blanks{};
    for (int row = first_row; row <= last_row; ++row) {
        const auto first = wanted.begin() + row * kScreenCols;
        if (changed_only && !s.unknown_rows[row] &&
            std::equal(first, first + kScreenCols, s.shadow.begin() + row * kScreenCols))
            continue;
        for (auto cell = first; cell != first + kScreenCols; ++cell)
            if (cell->ch == ' ') ++blanks[cell->attr];
    }
    const auto commonest = std::max_element(blanks.begin(), blanks.end());
    if (*commonest == 0) return std::nullopt;
    const Cell fill{' ', uint8_t(commonest - blanks.begin())};
    const Look look = look_of(fill.attr);
    const bool shows_as_filled =
        s.caps.erases_in_colour ? !look.underline && !look.reverse : look == Look{};
    return shows_as_filled ? std::optional(fill) : std::nullopt;
}

// Scrolls the terminal's rows as the shift says, with the pen in the look
// of the incoming rows' blanks where the terminal fills them with its
// background. The row the cursor stands on, if it moves, first gets the
// cells it is to have after the move: there they start without a move.
void scroll_terminal(const RowShift& shift, const ScreenCells& wanted) {
    TerminalState& s = state();
    const Capabilities& c = s.caps;
    const int by = std::abs(shift.by);
    const int first_moved = shift.by > 0 ? shift.top + by : shift.top;
    const int last_moved = shift.by > 0 ? shift.bottom : shift.bottom - by;
    if (s.at_col >= 0 && s.at_row >= first_moved && s.at_row <= last_moved) {
        const int row = s.at_row;
        draw_cells(row, wanted.data() + (row - shift.by) * kScreenCols, 0, kScreenCols);
        s.unknown_rows[row] = false;
    }
    const int first_in = shift.by > 0 ? shift.bottom - by + 1 : shift.top;
    const std::optional<Cell> fill = incoming_fill(wanted, first_in, first_in + by - 1, false);
    if (fill && c.erases_in_colour) set_pen(look_of(fill->attr));
    if (s.scroll_by == ScrollBy::Region) {
        set_region(shift.top, shift.bottom);
        const int edge = shift.by > 0 ? shift.bottom : shift.top;
        if (!cursor_on_row(edge)) move_to(edge, 0);
        const std::string steps =
            shift.by > 0 ? repeated(c.ind, c.indn, by) : repeated(c.ri, c.rin, by);
        send(steps);
        // Line feeds keep the cursor on the edge row, and in its column
        // (the last one for a pending wrap) unless the line discipline
        // adds a carriage return.
        if (steps != std::string(size_t(by), '\n'))
            forget_cursor();
        else if (s.newline_returns)
            s.at_col = 0;
        else
            s.at_col = std::min(s.at_col, s.cols - 1);
    } else {
        const std::string erase = repeated(c.dl1, c.dl, by);
        const std::string insert = repeated(c.il1, c.il, by);
        const bool at_bottom = shift.bottom >= s.rows - 1;
        // Where deleting or inserting lines leaves the cursor is the
        // terminal's affair.
        auto at_row_send = [&](int row, const std::string& bytes) {
            move_to(row, 0);
            send(bytes);
            forget_cursor();
        };
        if (shift.by > 0) {
            at_row_send(shift.top, erase);
            if (!at_bottom) at_row_send(shift.bottom - by + 1, insert);
        } else {
            if (!at_bottom) at_row_send(shift.bottom - by + 1, erase);
            at_row_send(shift.top, insert);
        }
    }
    apply_row_shift(s.shadow, s.unknown_rows, shift, fill);
}

// Moves the rows that moved in the screen model with the terminal's own
// scrolling, as long as that saves bytes. Where the terminal's last cell
// is never drawn, the bottom row stays where it is.
void scroll_moved_rows(const ScreenCells& wanted) {
    constexpr int kMostShifts = 3;
    TerminalState& s = state();
    if (s.scroll_by == ScrollBy::None) return;
    const bool last_cell_drawn =
        s.caps.eats_newline || s.rows > kScreenRows || s.cols > kScreenCols;
    const int last_row = last_cell_drawn ? kScreenRows - 1 : kScreenRows - 2;
    for (int i = 0; i < kMostShifts; ++i) {
        const std::optional<Cell> fill = incoming_fill(wanted, 0, last_row, true);
        const std::optional<RowShift> shift =
            best_row_shift(s.shadow, s.unknown_rows, wanted, fill, last_row, shift_bytes);
        if (!shift) return;
        scroll_terminal(*shift, wanted);
    }
}

void set_cursor_visibility(int visibility) {
    TerminalState& s = state();
    if (s.cursor_visibility == visibility) return;
    send(visibility ? s.caps.cnorm : s.caps.civis);
    s.cursor_visibility = visibility;
}

// Blanks the whole terminal in its own colours, with the whole terminal
// as its scroll region; the cursor goes home.
void clear_terminal() {
    TerminalState& s = state();
    set_region(-1, -1);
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
    TerminalState& s = state();
    read_size(s.rows, s.cols);
    set_restore_bytes();
    // Whether the terminal kept its scroll region through the change is
    // its own affair.
    s.region_known = false;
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
    if (!read_size(s.rows, s.cols)) s.rows = kScreenRows, s.cols = kScreenCols;
    set_restore_bytes();
    install_signal_handlers();
    tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_modes);
    termios output_modes{};
    tcgetattr(STDOUT_FILENO, &output_modes);
    take_scrolling(output_modes);

    const int colour_count = tigetnum("colors");
    s.colour_count = colour_count > 0 ? colour_count : 0;
    s.colours = s.colour_count >= 8 && !s.caps.setaf.empty() && !s.caps.setab.empty();
    if (!s.colours) screen_set_video_mode(kVideoModeMono);

    s.decoder = KeyDecoder{};
    s.region_known = false;
    s.cursor_visibility = -1;
    s.pen_known = false;
    s.too_small = false;
    s.open = true;
    // The alternate screen and its clearing go out with the first drawing,
    // in one write.
    send(s.caps.smcup);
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
    set_region(-1, -1);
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
    ScreenCells wanted;
    for (int row = 0; row < kScreenRows; ++row)
        for (int col = 0; col < kScreenCols; ++col)
            wanted[row * kScreenCols + col] = screen_cell(row, col);
    if (s.shadow_valid) scroll_moved_rows(wanted);
    const CursorState cursor = screen_cursor();
    const bool cursor_on_screen =
        cursor.row >= 0 && cursor.row < kScreenRows && cursor.col >= 0 && cursor.col < kScreenCols;
    const bool place_cursor = cursor_on_screen && cursor.visible;
    auto row_cells = [&](int row) { return wanted.data() + row * kScreenCols; };
    // The row the cursor is to stand on goes last where its changes before
    // and after the cursor's column lie apart: from the cursor's column to
    // the end and then from the start, so that the drawing ends where the
    // cursor goes. Else the row the terminal's cursor stands on goes
    // first: typing changes it, and there the changes start without a move.
    const bool cursor_row_last = place_cursor && changes_apart_at(row_cells(cursor.row), cursor);
    const int first_row = s.at_col >= 0 && s.at_row >= 0 && s.at_row < kScreenRows ? s.at_row : 0;
    for (int i = 0; i < kScreenRows; ++i) {
        const int row = i == 0 ? first_row : (i <= first_row ? i - 1 : i);
        if (!cursor_row_last || row != cursor.row) draw_cells(row, row_cells(row), 0, kScreenCols);
    }
    if (cursor_row_last) {
        draw_cells(cursor.row, row_cells(cursor.row), cursor.col, kScreenCols);
        draw_cells(cursor.row, row_cells(cursor.row), 0, cursor.col);
    }
    s.unknown_rows.fill(false);
    s.shadow_valid = true;
    s.generation = screen_generation();
    // A hidden cursor is left where the drawing ended; a short run of
    // cells drawn again may take the cursor to its place.
    if (place_cursor && cheaper_to_draw_up_to(cursor.row, cursor.col, row_cells(cursor.row)))
        draw_over_up_to(cursor.row, cursor.col, row_cells(cursor.row));
    if (place_cursor) move_to(cursor.row, cursor.col);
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

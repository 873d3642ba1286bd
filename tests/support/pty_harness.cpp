// The pseudo-terminal harness: starting the child on a new pty, pumping its
// output into libvterm with poll() and real time-outs, sending keys through
// libvterm's keyboard encoder, and tearing everything down again.
#include "support/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

// Runs one child program on a pseudo-terminal and keeps a libvterm screen in step with what it
// writes. start() forks and executes the program; pump() then polls the master, and
// read_available() passes the bytes through feed() to the emulator, whose state the cell, text and
// cursor readers look at. Input goes the other way: the send methods and libvterm's own output
// callback append to to_child_, which flush_to_child() writes out. The screen changes only while
// something pumps, so the wait methods repeat a check and a pump until a deadline. master_ turns
// to -1 once the terminal hangs up, and reaped_ records that the child's exit status has been
// collected.
extern char** environ;

namespace tolmar::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Time left until the deadline, in whole milliseconds, never negative.
int ms_left(Clock::time_point deadline) {
    // The cast drops fractions, so with 0.9 ms left the result is 0 and callers treat the time as
    // up.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

Clock::time_point deadline_in(int timeout_ms) {
    return Clock::now() + std::chrono::milliseconds(timeout_ms);
}

// The child's environment: the inherited one without a fixed screen size,
// then the terminal defaults, then the caller's entries.
std::vector<std::string> child_environment(const std::vector<std::string>& extra) {
    // Keyed by name, so a later put() replaces an earlier value and no variable reaches the child
    // twice.
    std::map<std::string, std::string> vars;
    auto put = [&vars](const std::string& entry) {
        // Splits at the first '=' only: "A=b=c" gives the name A and the value "b=c". An entry
        // without '=' is dropped.
        auto eq = entry.find('=');
        if (eq == std::string::npos) return;
        vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    };
    for (char** e = environ; *e != nullptr; ++e)
        put(*e);
    // Erased before the caller's entries are laid over, so a test can still set LINES or COLUMNS
    // on purpose.
    vars.erase("LINES");
    vars.erase("COLUMNS");
    put("TERM=xterm-256color");
    put("LC_ALL=C.UTF-8");
    for (const auto& entry : extra)
        put(entry);
    std::vector<std::string> result;
    for (const auto& [name, value] : vars)
        result.push_back(name + "=" + value);
    return result;
}

// The pointers lead into the given strings, which must outlive the result and stay unchanged. The
// closing null is the end mark execve() needs.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Runs in the forked child before exec: only async-signal-safe calls.
[[noreturn]] void exec_child(int slave, const char* cwd, char* const* argv, char* const* envp,
                             int error_pipe) {
    int err = 0;
    // An ignored signal stays ignored across exec, so every signal goes back to its default first.
    // The calls for SIGKILL and SIGSTOP fail, which does no harm.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        sigaction(sig, &dfl, nullptr);
    // The signal mask also survives exec; a SIGTERM blocked in the test process would otherwise
    // stay blocked in the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The order matters: only a session leader without a terminal can take the slave as its
    // controlling terminal, so setsid() comes first. The chain stops at the first failure, leaving
    // errno for the parent. An empty cwd skips chdir().
    if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) < 0 || dup2(slave, 0) < 0 ||
        dup2(slave, 1) < 0 || dup2(slave, 2) < 0 || (cwd[0] != '\0' && chdir(cwd) < 0)) {
        err = errno;
    } else {
        if (slave > 2) close(slave);
        // Returns only on failure. On success the close-on-exec error pipe closes by itself, which
        // tells the parent that the program started.
        execve(argv[0], argv, envp);
        err = errno;
    }
    ssize_t written = write(error_pipe, &err, sizeof err);
    (void)written;
    // Unlike exit(), this runs no exit handlers and flushes no stdio buffers copied from the test
    // process.
    _exit(127);
}

// libvterm marks the right half of a double-width character with -1, so such a character reads as
// itself followed by a blank, and columns stay aligned. Combining marks after the first code point
// are left out.
char32_t shown_char(const VTermScreenCell& c) {
    uint32_t ch = c.chars[0];
    return (ch == 0 || ch == static_cast<uint32_t>(-1)) ? U' ' : static_cast<char32_t>(ch);
}

// The default test comes first because libvterm keeps that flag beside the colour's indexed or RGB
// type; a default colour could otherwise pass for a plain index.
int colour_index(const VTermColor& colour, bool is_fg) {
    if (is_fg ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        return CellView::kDefaultColour;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return CellView::kRgbColour;
}

}  // namespace

// With a default foreground on background 4 and reverse on, this gives 4 and visible_bg() gives 7.
int CellView::visible_fg() const {
    int f = fg == kDefaultColour ? 7 : fg;
    int b = bg == kDefaultColour ? 0 : bg;
    return reverse ? b : f;
}

int CellView::visible_bg() const {
    int f = fg == kDefaultColour ? 7 : fg;
    int b = bg == kDefaultColour ? 0 : bg;
    return reverse ? f : b;
}

PtyTerminal::PtyTerminal() {
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &PtyTerminal::on_output, this);
    screen_ = vterm_obtain_screen(vt_);
    // Static because libvterm keeps the pointer rather than a copy, so the table must outlive the
    // terminal.
    static const VTermScreenCallbacks callbacks = {
        .damage = nullptr,
        .moverect = nullptr,
        .movecursor = nullptr,
        .settermprop = &PtyTerminal::on_termprop,
        .bell = &PtyTerminal::on_bell,
        .resize = nullptr,
        .sb_pushline = nullptr,
        .sb_popline = nullptr,
    };
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    // Comes after the callbacks are set, so the properties the reset announces reach
    // on_termprop().
    vterm_screen_reset(screen_, 1);
}

// The child is stopped first, since waiting for it still polls both descriptors and feeds its last
// output to the emulator.
PtyTerminal::~PtyTerminal() {
    stop_child();
    if (master_ >= 0) close(master_);
    if (pidfd_ >= 0) close(pidfd_);
    vterm_free(vt_);
}

bool PtyTerminal::start(const Launch& launch) {
    // pid_ stays set after the child has ended, so one object runs one program in its life.
    if (pid_ > 0 || launch.argv.empty()) {
        error_ = pid_ > 0 ? "already started" : "no program given";
        return false;
    }
    rows_ = launch.rows;
    cols_ = launch.cols;
    vterm_set_size(vt_, rows_, cols_);

    // Reads errno when called, so it must follow the failed call with nothing between that could
    // change errno.
    auto fail = [this](const char* what) {
        error_ = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    // O_NOCTTY keeps the pty from becoming the test process's own controlling terminal; O_CLOEXEC
    // keeps the master out of the program.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return fail("posix_openpt");
    char slave_name[128];
    if (grantpt(master_) < 0 || unlockpt(master_) < 0 ||
        ptsname_r(master_, slave_name, sizeof slave_name) != 0) {
        return fail("pty set-up");
    }
    // symlink() never replaces anything, so a name already taken makes the start fail.
    if (!launch.terminal_link.empty() && symlink(slave_name, launch.terminal_link.c_str()) < 0)
        return fail("terminal link");
    // Set before the fork, so the program's first size query is already right. 80 columns of 8
    // pixels make 640; a cell size of 0 leaves the pixel size at 0.
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(cols_);
    size.ws_xpixel = static_cast<unsigned short>(cols_ * launch.cell_width);
    size.ws_ypixel = static_cast<unsigned short>(rows_ * launch.cell_height);
    if (ioctl(master_, TIOCSWINSZ, &size) < 0) return fail("TIOCSWINSZ");
    // Held open here until the child has its own copy, so the master never
    // sees a moment without a slave.
    int slave = open(slave_name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) return fail("open slave");

    // Copies and pointer arrays are made before the fork because the child must not allocate
    // memory.
    std::vector<std::string> args = launch.argv;
    std::vector<std::string> env = child_environment(launch.env);
    std::vector<char*> argv = c_strings(args);
    std::vector<char*> envp = c_strings(env);
    int error_pipe[2];
    if (pipe2(error_pipe, O_CLOEXEC) < 0) {
        close(slave);
        return fail("pipe2");
    }
    pid_ = fork();
    if (pid_ == 0) exec_child(slave, launch.cwd.c_str(), argv.data(), envp.data(), error_pipe[1]);
    // Saved because the two close() calls may overwrite it before the fork result is checked.
    int fork_errno = errno;
    close(slave);
    // The parent must drop its own write end, or the read below would never see the end of the
    // pipe after a successful exec.
    close(error_pipe[1]);
    if (pid_ < 0) {
        close(error_pipe[0]);
        errno = fork_errno;
        return fail("fork");
    }
    int child_errno = 0;
    ssize_t got;
    do {
        got = read(error_pipe[0], &child_errno, sizeof child_errno);
    } while (got < 0 && errno == EINTR);
    close(error_pipe[0]);
    // Any bytes are the child's errno, sent because set-up or exec failed; an end of file means
    // the program is running.
    if (got > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
        // With the child marked as collected, running() is false and the destructor sends no
        // signal to a pid that may since belong to another process.
        reaped_ = true;
        errno = child_errno;
        return fail(("starting " + launch.argv[0]).c_str());
    }
    // The pidfd becomes readable when the child ends, so wait_exit() can poll for that and for
    // output together.
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd_ < 0) return fail("pidfd_open");
    // read_available() reads until EAGAIN; on a blocking master its last read would hang.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
}

bool PtyTerminal::running() {
    int status = 0;
    // Asking may collect the exit status, which is why this method is not const; try_reap() keeps
    // the status for a later wait_exit().
    return pid_ > 0 && !try_reap(status);
}

void PtyTerminal::on_output(const char* bytes, size_t len, void* user) {
    // Receives encoded keys and also the emulator's answers to the program's queries, such as a
    // cursor position report. The bytes only queue here until flush_to_child() runs.
    static_cast<PtyTerminal*>(user)->to_child_.append(bytes, len);
}

int PtyTerminal::on_termprop(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<PtyTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = val->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = val->boolean != 0;
    return 1;
}

int PtyTerminal::on_bell(void* user) {
    ++static_cast<PtyTerminal*>(user)->bells_;
    return 1;
}

void PtyTerminal::send_text(const std::string& utf8) {
    to_child_ += utf8;
    flush_to_child();
}

void PtyTerminal::send_key(VTermKey key, VTermModifier mod) {
    // The encoding follows modes the program has set: the up arrow is ESC [ A normally and ESC O A
    // in application cursor mode. Pump the program's mode changes in before sending keys.
    vterm_keyboard_key(vt_, key, mod);
    flush_to_child();
}

void PtyTerminal::send_unichar(uint32_t ch, VTermModifier mod) {
    vterm_keyboard_unichar(vt_, ch, mod);
    flush_to_child();
}

void PtyTerminal::feed(const char* bytes, size_t len) {
    raw_.append(bytes, len);
    // Parsing calls back into on_output(), on_termprop() and on_bell(), so this one call can queue
    // replies and change flags.
    vterm_input_write(vt_, bytes, len);
}

// Writes what the pty takes now; the rest waits for the next pump.
void PtyTerminal::flush_to_child() {
    while (!to_child_.empty() && master_ >= 0) {
        ssize_t n = write(master_, to_child_.data(), to_child_.size());
        if (n > 0) {
            // A write may take only part of the queue; the rest stays at the front, in order.
            to_child_.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            return;
        } else {
            to_child_.clear();  // the child's side is gone
        }
    }
}

// Reads until the pty has nothing more for now; true if anything came.
// A hung-up master (every slave closed) is closed, so it is never polled again.
bool PtyTerminal::read_available() {
    bool got = false;
    char buf[8192];
    while (master_ >= 0) {
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) {
            feed(buf, static_cast<size_t>(n));
            got = true;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            break;
        } else {
            // On Linux, reading a master whose slaves are all closed fails with EIO, which ends up
            // here. Unsent input has no reader left and is dropped.
            close(master_);
            master_ = -1;
            to_child_.clear();
        }
    }
    // Sends the replies the emulator queued while parsing; a program waiting for one would
    // otherwise stall until the next pump.
    flush_to_child();
    return got;
}

bool PtyTerminal::pump(int timeout_ms) {
    if (master_ < 0) return false;
    flush_to_child();
    // POLLOUT is asked for only while input is waiting. A pty is nearly always writable, so asking
    // every time would make poll() return at once instead of waiting for output.
    pollfd p{master_, static_cast<short>(POLLIN | (to_child_.empty() ? 0 : POLLOUT)), 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    if (p.revents & POLLOUT) flush_to_child();
    // A hang-up goes to read_available() too, which takes any remaining output and then closes the
    // master.
    return (p.revents & (POLLIN | POLLHUP | POLLERR)) ? read_available() : false;
}

bool PtyTerminal::text_at_is(int row, int col, const std::u32string& text) const {
    // The text must fit within one row: three characters at column 78 of 80 never match.
    if (row < 0 || row >= rows_ || col < 0 || col + static_cast<int>(text.size()) > cols_) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (cell(row, col + static_cast<int>(i)).ch != text[i]) return false;
    }
    return true;
}

bool PtyTerminal::wait_until(const std::function<bool()>& done, int timeout_ms) {
    auto deadline = deadline_in(timeout_ms);
    while (!done()) {
        int left = ms_left(deadline);
        // After a hang-up the screen can no longer change, so waiting on is pointless. done() has
        // already been asked once more since the last pump, so text in the final output still
        // counts.
        if (left == 0 || master_ < 0) return false;
        pump(left);
    }
    return true;
}

bool PtyTerminal::wait_for_text(int row, int col, const std::u32string& text, int timeout_ms) {
    return wait_until([&] { return text_at_is(row, col, text); }, timeout_ms);
}

bool PtyTerminal::wait_for_text(int row, int col, const std::string& utf8, int timeout_ms) {
    return wait_for_text(row, col, utf8_to_u32(utf8), timeout_ms);
}

std::optional<ScreenPos> PtyTerminal::find_text(const std::string& utf8) const {
    std::u32string text = utf8_to_u32(utf8);
    for (int row = 0; row < rows_; ++row) {
        // Searching code points rather than bytes makes the index a column, as each cell gives one
        // code point. The topmost, then leftmost match wins; text that wraps onto the next row is
        // not found.
        auto col = utf8_to_u32(row_text(row)).find(text);
        if (col != std::u32string::npos) return ScreenPos{row, static_cast<int>(col)};
    }
    return std::nullopt;
}

std::optional<ScreenPos> PtyTerminal::wait_for_text_anywhere(const std::string& utf8,
                                                             int timeout_ms) {
    std::optional<ScreenPos> found;
    // Each check overwrites found, so a time-out leaves it empty.
    wait_until([&] { return (found = find_text(utf8)).has_value(); }, timeout_ms);
    return found;
}

bool PtyTerminal::wait_for_text_gone(int row, int col, const std::string& utf8, int timeout_ms) {
    std::u32string text = utf8_to_u32(utf8);
    // A position outside the screen counts as gone at once, because text_at_is() is false there.
    return wait_until([&] { return !text_at_is(row, col, text); }, timeout_ms);
}

CellView PtyTerminal::cell(int row, int col) const {
    CellView view;
    VTermScreenCell c{};
    // A position libvterm has no cell for gives a default blank.
    if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &c)) return view;
    view.ch = shown_char(c);
    view.fg = colour_index(c.fg, true);
    view.bg = colour_index(c.bg, false);
    view.bold = c.attrs.bold != 0;
    view.underline = c.attrs.underline != 0;
    view.reverse = c.attrs.reverse != 0;
    return view;
}

std::string PtyTerminal::text_at(int row, int col, int count) const {
    std::u32string text;
    // Stops at the right edge: five cells from column 78 of 80 give two characters.
    for (int c = col; c < col + count && c < cols_; ++c)
        text += cell(row, c).ch;
    return u32_to_utf8(text);
}

std::string PtyTerminal::row_text(int row) const {
    return text_at(row, 0, cols_);
}

std::string PtyTerminal::screen_text() const {
    std::string text;
    for (int row = 0; row < rows_; ++row)
        text += row_text(row) + "\n";
    return text;
}

ScreenPos PtyTerminal::cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return ScreenPos{pos.row, pos.col};
}

bool PtyTerminal::try_reap(int& status) {
    if (!reaped_) {
        int st = 0;
        // WNOHANG returns 0 while the child still runs. A child can be collected only once, so the
        // status is stored for later calls.
        if (waitpid(pid_, &st, WNOHANG) != pid_) return false;
        reaped_ = true;
        exit_status_ = st;
    }
    status = exit_status_;
    return true;
}

bool PtyTerminal::wait_exit(int timeout_ms, int& status) {
    if (pid_ <= 0) return false;
    auto deadline = deadline_in(timeout_ms);
    while (!try_reap(status)) {
        int left = ms_left(deadline);
        if (left == 0) return false;
        // Watching the master as well keeps a child with much to write from blocking on a full pty
        // and never reaching its end. Once the master is closed, only the pidfd is polled.
        pollfd p[2] = {{pidfd_, POLLIN, 0}, {master_, POLLIN, 0}};
        if (poll(p, master_ >= 0 ? 2 : 1, left) > 0 && (p[1].revents != 0)) read_available();
    }
    // The child is gone; what it wrote is still on its way to the master,
    // which hangs up once all of it has been read.
    while (master_ >= 0 && ms_left(deadline) > 0)
        pump(ms_left(deadline));
    return true;
}

void PtyTerminal::resize(int rows, int cols, int cell_width, int cell_height) {
    rows_ = rows;
    cols_ = cols;
    // The emulator changes size before the kernel signals the program, so the redraw that follows
    // lands on a screen of the new size.
    vterm_set_size(vt_, rows, cols);
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_xpixel = static_cast<unsigned short>(cols * cell_width);
    size.ws_ypixel = static_cast<unsigned short>(rows * cell_height);
    if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);
}

void PtyTerminal::signal(int sig) {
    // An uncollected child keeps its pid, so checking running() first means the signal cannot
    // reach an unrelated process.
    if (running()) kill(pid_, sig);
}

void PtyTerminal::stop_child() {
    if (!running()) return;
    int status = 0;
    kill(pid_, SIGTERM);
    // Gives the child a second to end by itself, reading its output meanwhile so that a last
    // screen restore cannot block it.
    if (wait_exit(1000, status)) return;
    kill(pid_, SIGKILL);
    // SIGKILL cannot be caught or ignored, so this wait needs no time limit.
    waitpid(pid_, &status, 0);
    reaped_ = true;
}

std::u32string utf8_to_u32(const std::string& utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        // Counts the continuation bytes the lead byte announces; -1 marks a byte that cannot start
        // a sequence.
        int extra = b < 0x80           ? 0
                    : (b >> 5) == 0x6  ? 1
                    : (b >> 4) == 0xE  ? 2
                    : (b >> 3) == 0x1E ? 3
                                       : -1;
        // Also catches a sequence cut off by the end of the string, so the loop below never reads
        // past it.
        if (extra < 0 || i + extra >= utf8.size()) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        // The shifted mask keeps the lead byte's payload: five bits for one extra byte, four for
        // two, three for three. C3 A9 gives 3, then 3 << 6 | 0x29 = U+00E9.
        char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (next & 0x3F);
        }
        out += ok ? cp : U'\uFFFD';
        // A broken sequence uses up one byte only, so what follows is decoded afresh: C3 41 gives
        // U+FFFD and then 'A'.
        i += ok ? extra + 1 : 1;
    }
    return out;
}

std::string u32_to_utf8(const std::u32string& text) {
    std::string out;
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // Four, six and six bits, high to low: U+20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace tolmar::testing

// The driver's state and its two flows of control. The receiver thread
// reads the device and fills the ring; it never draws and never shows a
// message: when the line goes away it only records why, and the main
// program closes the port and says so at its next serial operation. Each
// side that may sleep (the receiver on a full ring, the main program on an
// empty one) raises a flag first; the other side wakes it through an
// eventfd only when the flag is up, so a busy line costs no extra calls.
#include "serial/serial_port.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/kit/window.h"
#include "platform/screen.h"
#include "platform/serial_device.h"
#include "serial/port_settings.h"
#include "serial/receive_ring.h"
#include "shell/dialogs.h"

namespace tolmar::serial {

namespace {

constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint16_t kReplySeconds = 2;
constexpr uint16_t kEchoSeconds = 3;
// Longest text of a message window that still fits on the screen.
constexpr size_t kLongestMessage = 72;

struct Port {
    const char* name;
    const char* variable;
    const char* default_device;
};
constexpr Port kPorts[2] = {{"COM1", "TOLMAR_COM1", "/dev/ttyS0"},
                            {"COM2", "TOLMAR_COM2", "/dev/ttyS1"}};

struct Driver {
    ReceiveRing ring;
    int fd = -1;  // the open line; -1 while the port is closed
    const Port* port = &kPorts[0];
    std::string device;
    int16_t typed_columns = 0;

    int receiver_wake = -1;  // eventfd: stop, or room in the ring again
    int input_wake = -1;     // eventfd: bytes arrived, or the line went away
    std::atomic<bool> stopping{false};
    std::atomic<bool> receiver_wants_room{false};
    std::atomic<bool> main_wants_input{false};
    std::atomic<bool> line_lost{false};
    std::string lost_reason;  // written by the receiver before line_lost
    // Held by pointer: a process forked by a test has the object but not
    // the thread, and must neither join nor destroy it.
    std::thread* receiver = nullptr;
    pid_t receiver_owner = 0;

    ~Driver();
} g;

// An eventfd counter refuses only at its limit, when the side is awake already.
void signal_event(int fd) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
}

// With nothing pending the read fails, which is as good as cleared.
void clear_event(int fd) {
    uint64_t count;
    [[maybe_unused]] const ssize_t taken = read(fd, &count, sizeof count);
}

// A wake-up left from the last line (its loss, or bytes that the ring no
// longer holds) must not end the first wait on the next one.
void clear_wake_ups() {
    for (int event : {g.receiver_wake, g.input_wake})
        if (event >= 0) clear_event(event);
}

// The receiver: reads as much as fits into the ring, and on a full ring
// waits for room instead of reading, so the device's own buffer holds the
// rest and nothing is lost.
void receive_loop(int fd) {
    uint8_t chunk[ReceiveRing::kCapacity];
    pollfd watched[2] = {{g.receiver_wake, POLLIN, 0}, {fd, POLLIN, 0}};
    for (;;) {
        size_t room = g.ring.room();
        if (room == 0) {
            g.receiver_wants_room.store(true, std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            room = g.ring.room();
        }
        const nfds_t count = room == 0 ? 1 : 2;
        watched[0].revents = watched[1].revents = 0;
        if (poll(watched, count, -1) < 0 && errno != EINTR) {
            g.lost_reason = std::strerror(errno);
            break;
        }
        if (watched[0].revents) clear_event(g.receiver_wake);
        if (g.stopping.load(std::memory_order_acquire)) return;
        if (watched[1].revents == 0) continue;
        const long got = platform::serial_device_read(fd, chunk, room, g.lost_reason);
        if (got < 0) break;
        if (got == 0) continue;
        g.ring.put(chunk, size_t(got));
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (g.main_wants_input.exchange(false)) signal_event(g.input_wake);
    }
    g.line_lost.store(true, std::memory_order_release);
    signal_event(g.input_wake);
}

void stop_receiver() {
    if (!g.receiver) return;
    if (g.receiver_owner == getpid()) {
        g.stopping.store(true, std::memory_order_release);
        signal_event(g.receiver_wake);
        g.receiver->join();
        delete g.receiver;
        g.stopping.store(false);
        clear_event(g.receiver_wake);
    }
    g.receiver = nullptr;
    g.receiver_wants_room.store(false);
}

Driver::~Driver() {
    stop_receiver();
}

void close_line() {
    stop_receiver();
    platform::serial_device_close(g.fd);
    g.fd = -1;
    g.line_lost.store(false);
    clear_wake_ups();
}

// The message names the port and its device; a long device path loses its
// beginning so the text fits on the screen.
void report(const Port& port, const std::string& device, const std::string& reason) {
    std::string shown = device;
    const size_t fixed = std::strlen(port.name) + 3 + reason.size();
    if (fixed + shown.size() > kLongestMessage)
        shown = "..." +
                shown.substr(std::min(shown.size(), fixed + shown.size() + 3 - kLongestMessage));
    shell::show_message(shell::kDefaultRow, shell::kCentred, " SERIAL PORT ERROR ",
                        std::string(port.name) + " " + shown + ": " + reason);
}

void lose_line(const std::string& reason) {
    close_line();
    report(*g.port, g.device, reason);
}

// A line that went away is closed, and said so, by the main program.
void check_line() {
    if (g.line_lost.load(std::memory_order_acquire)) lose_line(g.lost_reason);
}

std::optional<uint8_t> take_byte() {
    const std::optional<uint8_t> byte = g.ring.take();
    if (byte) {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (g.receiver_wants_room.load(std::memory_order_relaxed) &&
            g.receiver_wants_room.exchange(false))
            signal_event(g.receiver_wake);
    }
    return byte;
}

// Sleeps until the receiver has put bytes into the ring, the line went
// away, or ms have passed. May return early; callers look again. With the
// port closed nothing can arrive, and the wait is a plain sleep.
void sleep_until_input(int64_t ms) {
    g.main_wants_input.store(true, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (g.ring.waiting() == 0 && !g.line_lost.load(std::memory_order_acquire)) {
        const int watched = g.fd >= 0 ? g.input_wake : -1;
        if (platform::clock_wait_readable(watched, ms)) clear_event(g.input_wake);
    }
    g.main_wants_input.store(false, std::memory_order_relaxed);
}

bool make_events(std::string& reason) {
    for (int* event : {&g.receiver_wake, &g.input_wake})
        if (*event < 0 && (*event = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) < 0) {
            reason = std::strerror(errno);
            return false;
        }
    return true;
}

bool start_receiver(std::string& reason) {
    try {
        g.receiver = new std::thread(receive_loop, g.fd);
    } catch (const std::system_error& error) {
        reason = error.what();
        return false;
    }
    g.receiver_owner = getpid();
    return true;
}

std::string device_of(const Port& port) {
    const char* named = std::getenv(port.variable);
    return named && *named ? named : port.default_device;
}

}  // namespace

void comm_open() {
    // A line that went away is closed (and said so) first, so it is opened
    // afresh below: its old descriptor stays dead even when the adapter is back.
    check_line();
    read_port_config();
    const PortSettings& settings = port_settings();
    const Port& port = kPorts[settings.port_index == 1 ? 1 : 0];
    const std::string device = device_of(port);
    stop_receiver();
    g.line_lost.store(false);
    clear_wake_ups();
    g.ring.clear();
    if (g.fd >= 0 && device != g.device) close_line();
    g.port = &port;
    g.device = device;
    std::string reason;
    if (!make_events(reason)) {
        close_line();
        report(port, device, reason);
        return;
    }
    if (g.fd < 0 && (g.fd = platform::serial_device_open(device, reason)) < 0) {
        report(port, device, reason);
        return;
    }
    if (!platform::serial_device_program(g.fd, settings.line_parameters, reason) ||
        !start_receiver(reason)) {
        close_line();
        report(port, device, reason);
    }
}

void comm_close() {
    close_line();
}

bool comm_is_open() {
    return g.fd >= 0;
}

std::optional<uint8_t> comm_read_byte() {
    check_line();
    return take_byte();
}

size_t comm_bytes_waiting() {
    return g.ring.waiting();
}

bool comm_wait_for_input(int64_t ms) {
    check_line();
    if (g.ring.waiting() > 0) return true;
    if (ms <= 0) return false;
    sleep_until_input(ms);
    check_line();
    return g.ring.waiting() > 0;
}

bool comm_wait_for_input_or_key(int ms) {
    check_line();
    if (g.ring.waiting() > 0) return true;
    g.main_wants_input.store(true, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (g.ring.waiting() == 0 && !g.line_lost.load(std::memory_order_acquire)) {
        platform::keyboard_wait_key_or_readable(g.fd >= 0 ? g.input_wake : -1, ms);
        clear_event(g.input_wake);
    }
    g.main_wants_input.store(false, std::memory_order_relaxed);
    check_line();
    return g.ring.waiting() > 0;
}

void comm_send_byte(uint8_t byte) {
    if (byte >= 0x20 && byte <= 0x7E)
        ++g.typed_columns;
    else if (byte == kCarriageReturn)
        g.typed_columns = 0;
    else if (byte == kBackspace)
        --g.typed_columns;
    check_line();
    if (g.fd < 0) return;
    std::string reason;
    if (!platform::serial_device_write(g.fd, byte, reason)) lose_line(reason);
}

int16_t comm_typed_columns() {
    return g.typed_columns;
}

int16_t comm_receive(uint16_t seconds) {
    const int64_t start = platform::clock_ms_since_midnight();
    // The whole second of the clock must pass start's second + seconds.
    const int64_t limit = (int64_t(seconds) + 1) * 1000 - start % 1000;
    for (;;) {
        const int64_t elapsed = platform::elapsed_ms_since(start);
        if (elapsed >= limit) return 0;
        const std::optional<uint8_t> byte = comm_read_byte();
        if (!byte)
            comm_wait_for_input(limit - elapsed);
        else if (*byte != 0)
            return int16_t(int8_t(*byte));
    }
}

int16_t comm_send_wait_reply(uint8_t byte) {
    comm_send_byte(byte);
    return comm_receive(kReplySeconds);
}

void comm_show_byte(uint8_t byte) {
    if (byte == kLineFeed || byte == 0) return;
    kit::window_put_char(kit::window_current(), byte, platform::kAttrNormal);
}

void comm_show_pending() {
    while (const std::optional<uint8_t> byte = comm_read_byte()) {
        comm_show_byte(*byte);
        if (*byte == 0) return;
    }
}

void comm_flush_input() {
    while (const std::optional<uint8_t> byte = comm_read_byte())
        if (*byte == 0) return;
}

void comm_send_show_echo(uint8_t byte) {
    comm_show_pending();
    comm_send_byte(byte);
    int16_t echo = comm_receive(kEchoSeconds);
    comm_show_byte(uint8_t(echo));
    if (echo == kCarriageReturn) {
        echo = comm_receive(kEchoSeconds);
        comm_show_byte(uint8_t(echo));
    }
    comm_show_pending();
}

void comm_pause() {
    platform::clock_pause();
}

}  // namespace tolmar::serial

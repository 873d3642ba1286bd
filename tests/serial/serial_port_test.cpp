// The serial port driver on a real pseudo-terminal pair, the test playing
// the controller: the receive ring, the time-outs on the virtual clock, the
// echo and show operations, and every way the line can fail.
#include "serial/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "kit/window.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/serial_device.h"
#include "serial/port_settings.h"
#include "support/headless.h"
#include "support/scratch_folder.h"
#include "support/serial_peer.h"

namespace tolmar::serial {
namespace {

using namespace platform;
using testing::Headless;
using testing::ScratchFolder;
using testing::SerialPeer;

constexpr int64_t kNoon = 12 * 3600 * 1000;

// Waits in real time, two seconds at most, until the receiver has put count
// bytes into the ring.
bool ring_holds(size_t count) {
    for (int ms = 0; ms < 2000 && comm_bytes_waiting() < count; ++ms)
        poll(nullptr, 0, 1);
    return comm_bytes_waiting() >= count;
}

// The byte the test controller sends at position i of a long run.
char run_byte(size_t i) {
    return char(i % 251);
}

// Plays the controller on a thread of its own: waits for what the toolkit
// sends, then answers.
class Answer {
  public:
    Answer(SerialPeer& peer, std::string expected, std::string reply)
        : thread_([this, &peer, expected, reply] {
              got_ = peer.receive(expected.size(), 3000);
              if (got_ == expected) peer.send(reply);
          }) {}
    ~Answer() {
        if (thread_.joinable()) thread_.join();
    }
    // What the toolkit had sent, once the answer is out.
    std::string got() {
        thread_.join();
        return got_;
    }

  private:
    std::string got_;
    std::thread thread_;
};

class SerialPortTest : public ::testing::Test {
  protected:
    Headless h;
    ScratchFolder folder;
    SerialPeer& peer = folder.serial();
    kit::Window* window = nullptr;

    SerialPortTest() {
        folder.enter();
        comm_open();
    }
    ~SerialPortTest() override { comm_close(); }

    // A window for the echo, current so that comm_show_byte writes there.
    void open_window() { window = kit::window_open(5, 10, 10, 40, " Echo "); }
    std::string shown(int count) const {
        std::string text;
        for (int col = 0; col < count; ++col)
            text += char(kit::window_char_at(window, 0, col));
        return text;
    }
    void reopen_with(const std::string& config) {
        folder.write("port.cfg", config);
        comm_open();
    }
};

TEST_F(SerialPortTest, OpensCom1FromPortCfgRawAt9600) {
    ASSERT_TRUE(comm_is_open());
    const termios line = peer.line_settings();
    EXPECT_EQ(cfgetospeed(&line), B9600);
    EXPECT_FALSE(line.c_cflag & CSTOPB);
    EXPECT_FALSE(line.c_lflag & ICANON);
}

TEST_F(SerialPortTest, AnEmptyRingGivesNothingAndReceiveTimesOutInWholeSeconds) {
    EXPECT_FALSE(comm_read_byte());
    const struct {
        int64_t start_fraction;  // milliseconds into the second when the wait starts
        uint16_t seconds;
        int64_t lasts;
    } cases[] = {{0, 2, 3000}, {999, 2, 2001}, {500, 0, 500}, {0, 3, 4000}};
    for (const auto& c : cases) {
        clock_use_virtual(kNoon + c.start_fraction);
        EXPECT_EQ(comm_receive(c.seconds), 0);
        EXPECT_EQ(clock_ms_since_midnight() - kNoon - c.start_fraction, c.lasts)
            << c.seconds << " s from ." << c.start_fraction;
    }
}

TEST_F(SerialPortTest, ReceiveDropsANulAndReturnsTheNextByteAtOnce) {
    peer.send(std::string("\0A", 2));
    ASSERT_TRUE(ring_holds(2));
    EXPECT_EQ(comm_receive(2), 'A');
    EXPECT_EQ(clock_ms_since_midnight(), kNoon);
}

TEST_F(SerialPortTest, ReceivedBytesAboveTheSeventhBitComeBackNegative) {
    peer.send("\xFF\x80\x7F");
    ASSERT_TRUE(ring_holds(3));
    EXPECT_EQ(comm_receive(1), -1);
    EXPECT_EQ(comm_receive(1), -128);
    EXPECT_EQ(comm_receive(1), 0x7F);
}

TEST_F(SerialPortTest, ShowPendingAndFlushStopAtANulAndLeaveTheRest) {
    open_window();
    peer.send(std::string("xy\0Aab\0c", 8));
    ASSERT_TRUE(ring_holds(8));
    comm_show_pending();
    EXPECT_EQ(shown(3), "xy ");
    EXPECT_EQ(comm_bytes_waiting(), 5u);
    EXPECT_EQ(comm_read_byte(), 'A');
    comm_flush_input();
    EXPECT_EQ(comm_read_byte(), 'c');
    EXPECT_FALSE(comm_read_byte());
}

TEST_F(SerialPortTest, AFullRingHoldsTheFirstOf4999AndLosesNothingAfter) {
    std::string run;
    for (size_t i = 0; i < 6000; ++i)
        run += run_byte(i);
    peer.send(run);
    ASSERT_TRUE(ring_holds(4999));
    poll(nullptr, 0, 20);  // time for more to arrive, were there room
    EXPECT_EQ(comm_bytes_waiting(), 4999u);
    std::string got;
    while (got.size() < run.size()) {
        if (const auto byte = comm_read_byte())
            got += char(*byte);
        else if (!comm_wait_for_input(1000))
            break;
    }
    EXPECT_EQ(got, run);
}

TEST_F(SerialPortTest, NoByteIsLostOrReorderedWhenTheProgramIsSlow) {
    // Real time: on a loaded machine the run may pause longer than the
    // virtual clock's answer window, and only a silent line should end it.
    clock_use_real();
    constexpr size_t kCount = 100000;
    std::atomic<bool> sent_all{false};
    std::thread controller([&] {
        std::string run;
        for (size_t i = 0; i < kCount; ++i)
            run += run_byte(i);
        try {
            peer.send(run);
            sent_all = true;
        } catch (const std::exception&) {
        }
    });
    size_t taken = 0, wrong = 0;
    while (taken < kCount) {
        const auto byte = comm_read_byte();
        if (!byte) {
            if (!comm_wait_for_input(2000)) break;
            continue;
        }
        if (char(*byte) != run_byte(taken)) ++wrong;
        // Slow now and then, so the ring fills up and the receiver must wait.
        if (++taken % 10000 == 0) poll(nullptr, 0, 15);
    }
    controller.join();
    EXPECT_TRUE(sent_all);
    EXPECT_EQ(taken, kCount);
    EXPECT_EQ(wrong, 0u);
}

TEST_F(SerialPortTest, EchoOfXCrLfShowsXThenTheCrGlyphAndTakesTheLf) {
    open_window();
    Answer controller(peer, "X", "X\r\n");
    comm_send_show_echo('X');
    EXPECT_EQ(controller.got(), "X");
    EXPECT_EQ(shown(3), "X\r ");
    EXPECT_EQ(kit::window_cursor_col(window), 2);
    EXPECT_EQ(comm_bytes_waiting(), 0u);
}

TEST_F(SerialPortTest, EchoOfACrWaitsForItsLfAndShowsWhatWaitedFirst) {
    open_window();
    peer.send("ok");
    ASSERT_TRUE(ring_holds(2));
    Answer controller(peer, "\r", "\r\n");
    comm_send_show_echo('\r');
    EXPECT_EQ(controller.got(), "\r");
    EXPECT_EQ(shown(4), "ok\r ");
    EXPECT_EQ(comm_bytes_waiting(), 0u);
}

TEST_F(SerialPortTest, ASilentControllerShowsNoEchoAfterThreeToFourSeconds) {
    open_window();
    comm_send_show_echo('X');
    EXPECT_EQ(peer.receive(1, 1000), "X");
    EXPECT_EQ(shown(1), " ");
    const int64_t waited = clock_ms_since_midnight() - kNoon;
    EXPECT_GE(waited, 3000);
    EXPECT_LE(waited, 4000);
}

TEST_F(SerialPortTest, SendWaitReplyReturnsTheAnswer) {
    Answer controller(peer, "?", "!");
    EXPECT_EQ(comm_send_wait_reply('?'), '!');
    EXPECT_EQ(controller.got(), "?");
}

TEST_F(SerialPortTest, TypedColumnsFollowPrintableBytesCrAndBackspace) {
    const struct {
        uint8_t byte;
        int16_t columns;
    } steps[] = {{'\r', 0}, {'a', 1}, {'b', 2}, {'\b', 1}, {0x7F, 1}, {'~', 2}, {'\n', 2}};
    for (const auto& step : steps) {
        comm_send_byte(step.byte);
        EXPECT_EQ(comm_typed_columns(), step.columns) << int(step.byte);
    }
    EXPECT_EQ(peer.receive(7, 1000), "\rab\b\x7F~\n");
}

TEST_F(SerialPortTest, PauseLastsThirtyHundredthsWhereverItStarts) {
    const struct {
        int64_t start;
        int64_t end;
    } cases[] = {
        {kNoon + 59800, kNoon + 60100},   // across the minute
        {kNoon + 5, kNoon + 300},         // to the hundredth
        {24LL * 3600 * 1000 - 200, 100},  // across midnight
    };
    for (const auto& c : cases) {
        clock_use_virtual(c.start);
        comm_pause();
        EXPECT_EQ(clock_ms_since_midnight(), c.end) << c.start;
    }
}

TEST_F(SerialPortTest, OpeningAgainReprogramsTheLineAndEmptiesTheRing) {
    peer.send("abc");
    ASSERT_TRUE(ring_holds(3));
    reopen_with(ScratchFolder::port_config(0x3F8, 0, 0x87, 0));  // 1200 baud, two stop bits
    EXPECT_EQ(comm_bytes_waiting(), 0u);
    const termios line = peer.line_settings();
    EXPECT_EQ(cfgetospeed(&line), B1200);
    EXPECT_TRUE(line.c_cflag & CSTOPB);
    peer.send("d");
    ASSERT_TRUE(ring_holds(1));
    EXPECT_EQ(comm_read_byte(), 'd');
}

TEST_F(SerialPortTest, AMissingPortCfgIsSaidAndTheDefaultsAreUsed) {
    folder.write("port.cfg", ScratchFolder::port_config(0x3F8, 0, 0x43, 0));  // 300 baud
    comm_open();
    std::filesystem::remove(folder.file("port.cfg"));
    h.check([] { EXPECT_TRUE(Headless::shows(" CONFIGURATION ERROR ")); });
    h.keys({kKeyEnter});
    comm_open();
    const termios line = peer.line_settings();
    EXPECT_EQ(cfgetospeed(&line), B9600);
    EXPECT_TRUE(comm_is_open());
}

TEST_F(SerialPortTest, ACorruptPortCfgNeverOpensAnotherDevice) {
    SerialPeer& com2 = folder.serial(2);
    const std::string configs[] = {
        ScratchFolder::port_config(0x3F8, 7, 0xE3, 0),               // unknown port index
        ScratchFolder::port_config(0x2F8, 0xFF, 0xE0, 9),            // and data-bits code 0, axis 9
        ScratchFolder::port_config(0x3F8, 0, 0xE1, 0),               // data-bits code 1
        std::string("\xF8\x03", 2),                                  // short
        ScratchFolder::port_config(0x3F8, 0, 0xE3, 0) + "and more",  // long
    };
    for (const std::string& config : configs) {
        reopen_with(config);
        EXPECT_TRUE(comm_is_open());
        comm_send_byte('k');
        EXPECT_EQ(peer.receive(1, 1000), "k");
    }
    EXPECT_EQ(com2.receive(1, 0), "");
}

TEST_F(SerialPortTest, SwitchingToCom2ReleasesCom1) {
    SerialPeer& com2 = folder.serial(2);
    std::string reason;
    EXPECT_EQ(serial_device_open(peer.device_path(), reason), -1);  // COM1 is ours
    reopen_with(ScratchFolder::port_config(0x2F8, 1, 0xE3, 0));
    comm_send_byte('2');
    EXPECT_EQ(com2.receive(1, 1000), "2");
    const int com1 = serial_device_open(peer.device_path(), reason);
    EXPECT_GE(com1, 0) << reason;
    serial_device_close(com1);
}

class SerialPortErrorTest : public SerialPortTest {
  protected:
    // Expects the " SERIAL PORT ERROR " window with the text, then presses Enter.
    void expect_message(const std::string& text) {
        h.check([text] {
            EXPECT_TRUE(Headless::shows(" SERIAL PORT ERROR "));
            EXPECT_TRUE(Headless::shows(text)) << text;
        });
        h.keys({kKeyEnter});
    }
    // A closed port drops what is sent and times out on receiving.
    void expect_closed_port() {
        EXPECT_FALSE(comm_is_open());
        comm_send_byte('z');
        const int64_t before = clock_ms_since_midnight();
        EXPECT_EQ(comm_receive(1), 0);
        EXPECT_GE(clock_ms_since_midnight() - before, 1000);
        EXPECT_EQ(h.keys_left(), 0u);
    }
};

TEST_F(SerialPortErrorTest, AMissingDeviceIsSaidAndThePortStaysClosed) {
    const std::string device = folder.file("no-line");
    setenv("TOLMAR_COM1", device.c_str(), 1);
    expect_message("COM1 " + device + ": no such device");
    comm_open();
    expect_closed_port();
}

TEST_F(SerialPortErrorTest, ADeviceInUseIsSaid) {
    comm_close();
    const int other = open(peer.device_path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    expect_message("COM1 " + peer.device_path() + ": in use by another program");
    comm_open();
    expect_closed_port();
    close(other);
}

TEST_F(SerialPortErrorTest, ALongDevicePathLosesItsBeginningToFit) {
    const std::string device = folder.file(std::string(70, 'd'));
    setenv("TOLMAR_COM1", device.c_str(), 1);
    // 72 characters in all: "COM1 ...", the last 48 of the path, ": no such device".
    expect_message("COM1 ..." + device.substr(device.size() - 48) + ": no such device");
    comm_open();
}

TEST_F(SerialPortErrorTest, ALineThatGoesAwayIsSaidAndClosed) {
    peer.send("left");
    ASSERT_TRUE(ring_holds(4));
    peer.hang_up();
    expect_message("COM1 " + peer.device_path() + ": device disconnected");
    // The receiver notices on its own; the next serial operation says so.
    for (int ms = 0; ms < 2000 && comm_is_open(); ++ms) {
        poll(nullptr, 0, 1);
        comm_wait_for_input(0);
    }
    EXPECT_FALSE(comm_is_open());
    std::string kept;  // what had arrived stays in the ring
    while (const auto byte = comm_read_byte())
        kept += char(*byte);
    EXPECT_EQ(kept, "left");
    expect_closed_port();
}

}  // namespace
}  // namespace tolmar::serial

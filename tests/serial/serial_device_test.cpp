// The serial device layer on a real pseudo-terminal pair: every
// line-parameter byte reaches the device, the line is raw and exclusive,
// and each way a device cannot be used gives its reason.
#include "platform/serial_device.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_folder.h"
#include "support/serial_peer.h"

namespace tolmar::platform {
namespace {

using testing::ScratchFolder;
using testing::SerialPeer;

// Indexed by the top three bits of the line-parameter byte, so the order is part of the check:
// 0xE3 >> 5 is 7 and means B9600, 0x9A >> 5 is 4 and means B1200.
constexpr speed_t kSpeeds[8] = {B110, B150, B300, B600, B1200, B2400, B4800, B9600};

class SerialDeviceTest : public ::testing::Test {
  protected:
    SerialPeer peer;
    std::string reason;
    // Stays -1 in a test that opens no line; the destructor passes it to serial_device_close all
    // the same, so that call has to accept -1.
    int fd = -1;
    ~SerialDeviceTest() override { serial_device_close(fd); }
    // Returns void because ASSERT_GE needs a plain return; on failure that return leaves this
    // helper, not the test that called it.
    void open_line() {
        fd = serial_device_open(peer.device_path(), reason);
        ASSERT_GE(fd, 0) << reason;
    }
};

TEST_F(SerialDeviceTest, EveryLineParameterByteReachesTheDevice) {
    open_line();
    // Counts in an int, since a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE("line parameters " + std::to_string(byte));
        ASSERT_TRUE(serial_device_program(fd, uint8_t(byte), reason)) << reason;
        const termios line = peer.line_settings();
        EXPECT_EQ(cfgetospeed(&line), kSpeeds[byte >> 5]);
        EXPECT_EQ(cfgetispeed(&line), kSpeeds[byte >> 5]);
        // Bit 2 asks for the second stop bit. Both sides become bool because CSTOPB and 4 are
        // different masks.
        EXPECT_EQ(bool(line.c_cflag & CSTOPB), bool(byte & 4));
        EXPECT_TRUE(line.c_cflag & CLOCAL);
        EXPECT_FALSE(line.c_cflag & CRTSCTS);
        EXPECT_FALSE(line.c_iflag & (IXON | IXOFF | ICRNL));
        EXPECT_FALSE(line.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_FALSE(line.c_oflag & OPOST);
        // With ICANON off these two govern a read: one byte satisfies it and no timer runs.
        EXPECT_EQ(line.c_cc[VMIN], 1);
        EXPECT_EQ(line.c_cc[VTIME], 0);
    }
}

// A pseudo-terminal keeps 8 data bits without parity whatever it is told,
// so the framing part of the request is checked on the request itself.
TEST(SerialLineRequest, AsksForTheDataBitsAndParityOfEveryCode) {
    // The low two bits choose the size and bits 3 and 4 the parity, where codes 0 and 2 both mean
    // none. 0x9A has low bits 2 and parity code 3, hence 7 bits and even parity.
    const tcflag_t sizes[4] = {CS5, CS6, CS7, CS8};
    const tcflag_t parities[4] = {0, PARENB | PARODD, 0, PARENB};
    for (int byte = 0; byte < 256; ++byte) {
        // Starts from a zeroed termios, so a size or parity bit found in the result was put there
        // by the request.
        const termios asked = serial_line_request(termios{}, uint8_t(byte));
        EXPECT_EQ(asked.c_cflag & CSIZE, sizes[byte & 3]) << byte;
        EXPECT_EQ(asked.c_cflag & (PARENB | PARODD), parities[(byte >> 3) & 3]) << byte;
        EXPECT_FALSE(asked.c_iflag & INPCK) << byte;  // parity errors are not reported
    }
}

TEST(SerialLineKept, ComparesFramingOnlyOnRealLines) {
    const termios asked = serial_line_request(termios{}, 0x9A);  // 1200 baud, 7 bits, even
    termios framing_lost = asked;
    // Turns 7 bits with even parity into 8 bits without, which is what a pseudo-terminal makes of
    // it, and leaves the speed alone.
    framing_lost.c_cflag = (framing_lost.c_cflag & ~(CSIZE | PARENB)) | CS8;
    termios slower = asked;
    cfsetospeed(&slower, B300);
    EXPECT_TRUE(serial_line_kept(asked, asked, false));
    EXPECT_FALSE(serial_line_kept(asked, framing_lost, false));
    // The last argument says the line is a pseudo-terminal: lost framing is then forgiven, but a
    // wrong speed still counts as not kept.
    EXPECT_TRUE(serial_line_kept(asked, framing_lost, true));
    EXPECT_FALSE(serial_line_kept(asked, slower, true));
}

TEST_F(SerialDeviceTest, TheDeviceSideOfAPairIsAPseudoTerminal) {
    open_line();
    EXPECT_TRUE(serial_is_pseudo_terminal(fd));
    ScratchFolder folder(ScratchFolder::kEmpty);
    folder.write("plain", "x");
    const int file = open(folder.file("plain").c_str(), O_RDONLY);
    EXPECT_FALSE(serial_is_pseudo_terminal(file));
    close(file);
}

TEST_F(SerialDeviceTest, ALineInUseCannotBeOpenedAgainUntilClosed) {
    open_line();
    EXPECT_EQ(serial_device_open(peer.device_path(), reason), -1);
    EXPECT_EQ(reason, "in use by another program");
    // fd keeps the closed number until open_line overwrites it, so the destructor closes the new
    // line.
    serial_device_close(fd);
    open_line();
}

TEST_F(SerialDeviceTest, ALineLockedByAnotherProgramIsInUse) {
    // O_NOCTTY keeps the line from becoming the test's own controlling terminal, which would be
    // refused for a different reason.
    const int other = open(peer.device_path().c_str(), O_RDWR | O_NOCTTY);
    // flock belongs to the open file description, not the process, so this second descriptor
    // conflicts just as one in another program would.
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    EXPECT_EQ(serial_device_open(peer.device_path(), reason), -1);
    EXPECT_EQ(reason, "in use by another program");
    close(other);
}

TEST(SerialDeviceOpen, NamesWhyADeviceCannotBeUsed) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    folder.write("plain", "not a line");
    std::string reason;
    EXPECT_EQ(serial_device_open(folder.file("missing"), reason), -1);
    EXPECT_EQ(reason, "no such device");
    // The file exists and can be read, so only its not being a terminal is left as the reason.
    EXPECT_EQ(serial_device_open(folder.file("plain"), reason), -1);
    EXPECT_EQ(reason, "not a serial device");
}

// The toolkit's own terminal is refused under any name (its own and links
// the test makes to it): in a child whose controlling terminal, input and
// output are a fresh pseudo-terminal, and in one without a controlling
// terminal whose output alone is one. Another line is still taken. The
// child's exit code says which check failed.
TEST_F(SerialDeviceTest, TheToolkitsOwnTerminalIsRefused) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    for (const bool controlling : {true, false}) {
        SCOPED_TRACE(controlling ? "controlling terminal" : "output only");
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        const std::string terminal = ptsname(master);
        const std::string link = folder.file(controlling ? "OWN" : "OUT");
        const std::string link_to_link = link + "2";
        ASSERT_EQ(symlink(terminal.c_str(), link.c_str()), 0);
        ASSERT_EQ(symlink(link.c_str(), link_to_link.c_str()), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setsid();
            const int slave = open(terminal.c_str(), O_RDWR | (controlling ? 0 : O_NOCTTY));
            int empty[2] = {-1, -1};  // a pipe with no writer: input that is no terminal
            if (!controlling && pipe(empty) == 0) close(empty[1]);
            dup2(controlling ? slave : empty[0], STDIN_FILENO);
            dup2(slave, STDOUT_FILENO);
            std::string why;
            auto refused = [&why](const std::string& path) {
                return serial_device_open(path, why) == -1 && why == kOwnTerminalReason;
            };
            if (!refused(terminal)) _exit(1);
            if (!refused(link)) _exit(2);
            if (!refused(link_to_link)) _exit(3);
            const int line = serial_device_open(peer.device_path(), why);
            if (line < 0) _exit(4);
            serial_device_close(line);
            _exit(0);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        close(master);
    }
}

TEST_F(SerialDeviceTest, ADeviceWithoutPermissionNamesItsGroup) {
    // Root passes over permission bits, so mode 0 would not keep the device from opening.
    if (geteuid() == 0) GTEST_SKIP() << "the administrator opens every device";
    ASSERT_EQ(chmod(peer.device_path().c_str(), 0), 0);
    EXPECT_EQ(serial_device_open(peer.device_path(), reason), -1);
    // rfind from position 0 compares the beginning only, since the group name depends on the
    // machine.
    EXPECT_EQ(reason.rfind("no permission, user must be in group ", 0), 0u) << reason;
}

TEST_F(SerialDeviceTest, BytesGoBothWaysAndAHangUpIsADisconnection) {
    open_line();
    // 0xE3 is 9600 baud, 8 bits, no parity and one stop bit.
    ASSERT_TRUE(serial_device_program(fd, 0xE3, reason));
    ASSERT_TRUE(serial_device_write(fd, 'Q', reason)) << reason;
    EXPECT_EQ(peer.receive(1, 2000), "Q");
    uint8_t got[8];
    // A read tells an idle line from a lost one: 0 here, -1 after the hang-up below.
    EXPECT_EQ(serial_device_read(fd, got, sizeof got, reason), 0);  // nothing waits
    peer.send("\xFF");
    pollfd arrived{fd, POLLIN, 0};
    // The byte crosses the pair in its own time, and a read that came too early would return 0.
    ASSERT_EQ(poll(&arrived, 1, 2000), 1);
    ASSERT_EQ(serial_device_read(fd, got, sizeof got, reason), 1);
    EXPECT_EQ(got[0], 0xFF);
    peer.hang_up();
    EXPECT_EQ(serial_device_read(fd, got, sizeof got, reason), -1);
    EXPECT_EQ(reason, "device disconnected");
    EXPECT_FALSE(serial_device_write(fd, 'Q', reason));
    EXPECT_EQ(reason, "device disconnected");
}

}  // namespace
}  // namespace tolmar::platform

// The simulator's listings through the toolkit's own serial operations,
// captured the way the upload captures them: the flush after the first
// byte, blocks ended by 2 seconds of quiet with CRs dropped, then the cut
// (the last 4 bytes on disk for the Vavuvo DUVIR kinds, the closing line of
// each block for the 8120) and, for the 8120, the conversion back to
// source with labels. Real time: the quiet waits are the upload's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "serial/serial_port.h"
#include "support/scratch_folder.h"
#include "support/simulated_controller.h"
#include "syntax/checkers/syntax_checker.h"
#include "syntax/zemo/convert_listing.h"

namespace tolmar::testing {
namespace {

constexpr size_t kBlockSize = 500;

class UploadCapture : public ::testing::Test {
  protected:
    ScratchFolder folder_{ScratchFolder::kEmpty};
    std::optional<SimulatedController> sim_;
    std::optional<std::string> previous_com1_;

    // Starts the kind, with the line at 9600 baud as COM1, paced as a real line.
    void start(const char* kind) {
        folder_.enter();
        folder_.write("port.cfg", ScratchFolder::port_config(0x3F8, 0, 0xE3, 0));
        sim_.emplace(std::vector<std::string>{"--kind", kind});
        ASSERT_TRUE(sim_->started()) << sim_->error();
        if (const char* com1 = getenv("TOLMAR_COM1")) previous_com1_ = com1;
        setenv("TOLMAR_COM1", sim_->device_path().c_str(), 1);
        serial::comm_open();
        ASSERT_TRUE(serial::comm_is_open());
    }
    ~UploadCapture() override {
        serial::comm_close();
        if (previous_com1_)
            setenv("TOLMAR_COM1", previous_com1_->c_str(), 1);
        else
            unsetenv("TOLMAR_COM1");
    }

    // Each byte with its echo wait, as the restore sends, then what is left
    // over dropped once the line has been quiet for a moment, as the upload's
    // first flush finds it when the user starts it.
    static void send(std::string_view bytes) {
        for (char c : bytes)
            serial::comm_send_wait_reply(uint8_t(c));
        while (serial::comm_wait_for_input(200))
            serial::comm_flush_input();
    }
    // One block: bytes until 2 seconds of quiet or 500 stored, CRs dropped.
    static std::string block() {
        std::string stored;
        while (stored.size() < kBlockSize) {
            const int16_t byte = serial::comm_receive(2);
            if (byte == 0) break;
            if (byte != '\r') stored += char(byte);
        }
        return stored;
    }
};

TEST_F(UploadCapture, VavuvoListingLeavesExactlyTheProgramLines) {
    start("tx");
    send("10 print \"A\", int1\r20 goto 10\r");
    serial::comm_flush_input();
    for (char c : std::string_view("list\r"))
        serial::comm_send_wait_reply(uint8_t(c));
    serial::comm_receive(2);
    serial::comm_flush_input();
    std::string on_disk;
    for (std::string stored = block(); !stored.empty(); stored = block())
        for (char c : stored)
            on_disk += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_GE(on_disk.size(), 4u);
    on_disk.resize(on_disk.size() - 4);
    EXPECT_EQ(on_disk, "10 PRINT \"A\" , INT1 \r\n20 GOTO 10 \r\n");
}

TEST_F(UploadCapture, ZemoListingConvertsBackToTheSourceWithLabels) {
    start("8120");
    folder_.write("MOVE.PRG", ":LOOP C1\r\nO-5\r\nJ:LOOP 3\r\n");
    const syntax::FileCheck check =
        syntax::check_file("MOVE.PRG", syntax::kZemoMode, basic::KeywordTable::kB);
    ASSERT_EQ(check.result.errors, 0);
    std::string image(zemo::zemo_image_text(check.image));
    for (char& c : image)
        if (c == '\n') c = '\r';
    send("A1\re\r" + image + "\x1b\r");

    for (char c : std::string_view("L\r"))
        serial::comm_send_wait_reply(uint8_t(c));
    std::string stored = block();
    // The cut: everything after the second-to-last line feed goes.
    const size_t last = stored.rfind('\n');
    ASSERT_NE(last, std::string::npos);
    const size_t kept = stored.rfind('\n', last - 1);
    ASSERT_NE(kept, std::string::npos);
    stored.resize(kept + 1);
    ASSERT_TRUE(platform::file_write_text("MOVE.UPL", stored));

    ASSERT_TRUE(zemo::convert_listing_code3("MOVE.UPL").converted);
    EXPECT_EQ(folder_.read("MOVE.UPL"), ":L000  C1\r\n       O-5\r\n       J:L000 3\r\n");
}

}  // namespace
}  // namespace tolmar::testing

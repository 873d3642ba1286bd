// The program download and upload jobs on a real serial line, a test
// controller answering: what each protocol sends and shows, how a silent
// controller, an abort and a refused code end them, and the 8120/8140
// listing that goes on where its closing line says.
#include "link/program_transfer.h"

#include <gtest/gtest.h>

#include <thread>

#include <memory>
#include <string>

#include "hardware/hardware.h"
#include "link/link_test.h"
#include "support/controller_peer.h"
#include "support/pty_harness.h"

namespace tolmar::link {
namespace {

using testing::ControllerPeer;

// Every line answered with the LF that ends the controller's CR LF.
ControllerPeer::Reply line_feed(const std::string&) {
    return "\n";
}

class ProgramTransferTest : public LinkTest {
  protected:
    std::unique_ptr<ControllerPeer> controller;

    ~ProgramTransferTest() override { controller.reset(); }
    void answer(ControllerPeer::Rule rule = line_feed) {
        controller = std::make_unique<ControllerPeer>(peer, std::move(rule));
    }
};

struct DownloadCase {
    const char* name;
    int16_t code;
    std::string program;
    std::string sent;
    std::string shown;
};

class DownloadProtocol : public ProgramTransferTest,
                         public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadProtocol, CompletesShowingEveryEcho) {
    const DownloadCase& c = GetParam();
    answer();
    // The interrupts go unechoed, so every echo answers its own byte.
    controller->echo_only([](size_t, char byte) { return byte != '\x03'; });
    const DownloadResult result = download_program(line, c.code, c.program, observer);
    EXPECT_EQ(result.outcome, Outcome::kCompleted) << result.reason;
    EXPECT_EQ(result.done, c.program.size());
    EXPECT_TRUE(controller->wait_received(c.sent.size(), 1000));
    EXPECT_EQ(controller->received(), c.sent);
    EXPECT_EQ(observer.shown, c.shown);
    EXPECT_EQ(observer.sendings, 1);
    ASSERT_EQ(observer.progressed.size(), c.program.size());
    EXPECT_EQ(observer.progressed.front(), std::make_pair(size_t(1), c.program.size()));
    EXPECT_EQ(observer.progressed.back(), std::make_pair(c.program.size(), c.program.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DownloadProtocol,
    ::testing::Values(DownloadCase{"Code1", hardware::kCode8300, "A\nB\n", "AC\re\rA\rB\r\x1b\r",
                                   "AC\r\ne\r\nA\r\nB\r\n"},
                      DownloadCase{"Code2", hardware::kCodeTxVavuvo, "A\nB\n",
                                   "\x03\x03"
                                   "A\rB\r",
                                   "A\r\nB\r\n"},
                      DownloadCase{"Code3", hardware::kCode8120, "C1\nJ000\n",
                                   "A1\re\rC1\rJ000\r\x1b\r", "A1\r\ne\r\nC1\r\nJ000\r\n"},
                      DownloadCase{"Code5", hardware::kCode8610, "10 END\n",
                                   "\x03\x03"
                                   "10 END\r",
                                   "10 END\r\n"}),
    testing::CaseName());

// A last line without its line end is ended as the others are, so the
// controller does not keep it half typed.
TEST_F(ProgramTransferTest, ALastLineWithoutItsLineEndGetsItsCr) {
    answer();
    controller->echo_only([](size_t, char byte) { return byte != '\x03'; });
    const DownloadResult result = download_program(line, hardware::kCodeTxVavuvo, "A\nB", observer);
    EXPECT_EQ(result.outcome, Outcome::kCompleted) << result.reason;
    EXPECT_EQ(result.done, 4u);
    EXPECT_EQ(result.total, 4u);
    EXPECT_TRUE(controller->wait_received(6, 1000));
    EXPECT_EQ(controller->received(),
              "\x03\x03"
              "A\rB\r");
}

// A controller that answers every line with a message: the messages are
// told apart from the echoes, counted and kept, and no echo differs.
TEST_F(ProgramTransferTest, AnswersToLinesAreKeptApartFromTheEchoes) {
    answer([](const std::string& line) -> ControllerPeer::Reply {
        return "\nsystem error 3 - " + line + "\r\n";
    });
    controller->echo_only([](size_t, char byte) { return byte != '\x03'; });
    const DownloadResult result =
        download_program(line, hardware::kCodeTxVavuvo, "10 A\n20 B\n", observer);
    EXPECT_EQ(result.outcome, Outcome::kCompleted) << result.reason;
    EXPECT_EQ(result.differed, 0u);
    EXPECT_EQ(result.answer_count, 2u);
    EXPECT_EQ(result.answers,
              (std::vector<std::string>{"system error 3 - 10 A", "system error 3 - 20 B"}));
    EXPECT_EQ(controller->received(),
              "\x03\x03"
              "10 A\r20 B\r");
}

// An echo changed on the way is counted with its place; the download goes on.
TEST_F(ProgramTransferTest, AnEchoThatDiffersIsCountedWhereItWas) {
    std::thread far_end([this] {
        for (size_t index = 0; index < 9; ++index) {
            const std::string got = peer.receive(1, 3000);
            if (got.empty()) return;
            if (got == "\x03") continue;
            peer.send(got == "\r" ? std::string("\r\n") : index == 4 ? std::string("?") : got);
        }
    });
    const DownloadResult result =
        download_program(line, hardware::kCodeTxVavuvo, "ABC\nDE\n", observer);
    far_end.join();
    EXPECT_EQ(result.outcome, Outcome::kCompleted) << result.reason;
    EXPECT_EQ(result.done, 7u);
    EXPECT_EQ(result.differed, 1u);
    EXPECT_EQ(result.first_difference, 3u);  // "C", after the two 0x03 went unechoed
    EXPECT_EQ(result.answer_count, 0u);
}

// An observer that may stop the job is asked during the waits too: a stop
// asked for while an echo is awaited ends the download within half a second.
TEST_F(ProgramTransferTest, AStopDuringAnEchoWaitEndsTheDownloadAtOnce) {
    struct Stopping : RecordingObserver {
        bool may_abort() const override { return true; }
    } stopping;
    // Asked as the line settles, before the first byte, then during its echo wait.
    stopping.abort_at = 3;
    const DownloadResult result = download_program(line, hardware::kCodeTxVavuvo, "XY\n", stopping);
    EXPECT_EQ(result.outcome, Outcome::kAborted) << result.reason;
    EXPECT_LE(now(), 2 * Line::kStopCheckMs + 200 /* settling before the program */ + 200);
    EXPECT_EQ(peer.receive_until_quiet(50), "\x03\x03X\x03");
}

TEST_F(ProgramTransferTest, ASilentControllerStopsTheDownloadAtItsFirstByte) {
    const struct {
        int16_t code;
        // Codes 1 and 3 still end program entry, 2 and 5 abandon the line.
        const char* sent;
    } cases[] = {{hardware::kCode8300, "A\x1b\r"},
                 {hardware::kCodeTxVavuvo, "\x03\x03X\x03"},
                 {hardware::kCode8120, "A\x1b\r"},
                 {hardware::kCode8610, "\x03\x03X\x03"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        RecordingObserver silent;
        const DownloadResult result = download_program(line, c.code, "XY\n", silent);
        EXPECT_EQ(result.outcome, Outcome::kSilent);
        EXPECT_EQ(result.done, 0u);
        EXPECT_TRUE(silent.progressed.empty());
        EXPECT_EQ(peer.receive_until_quiet(50), c.sent);
    }
}

TEST_F(ProgramTransferTest, AnAbortStopsTheProgramAndCode1StillEndsEntry) {
    const struct {
        int16_t code;
        const char* sent;
    } cases[] = {{hardware::kCode8300, "AC\re\rA\x1b\r"},
                 // The 0x03 after the byte abandons the line the controller was taking.
                 {hardware::kCode8610,
                  "\x03\x03"
                  "A\x03"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        answer();
        RecordingObserver stopping;
        stopping.abort_at = 2;  // before the program's second byte
        const DownloadResult result = download_program(line, c.code, "ABC\n", stopping);
        EXPECT_EQ(result.outcome, Outcome::kAborted);
        EXPECT_EQ(result.done, 1u);
        EXPECT_TRUE(controller->wait_received(std::string(c.sent).size(), 1000));
        EXPECT_EQ(controller->received(), c.sent);
        controller.reset();
        line.flush_input();
    }
}

TEST_F(ProgramTransferTest, CodesWithoutTransfersAreRefusedWithNothingSent) {
    for (int16_t code : {hardware::kNoHardware, hardware::kCodeTxIndexer}) {
        SCOPED_TRACE(code);
        const DownloadResult download = download_program(line, code, "A\n", observer);
        EXPECT_EQ(download.outcome, Outcome::kRefused);
        EXPECT_FALSE(download.reason.empty());
        const UploadResult upload = upload_program(line, code, observer);
        EXPECT_EQ(upload.outcome, Outcome::kRefused);
        EXPECT_FALSE(upload.received);
    }
    EXPECT_EQ(observer.sendings, 0);
    EXPECT_EQ(line.bytes_sent(), 0u);
    EXPECT_EQ(peer.receive(1, 50), "");
}

TEST_F(ProgramTransferTest, Code3UploadGoesOnAtTheAddressTheClosingLineNamed) {
    answer([](const std::string& line) -> ControllerPeer::Reply {
        if (line == "L") return "000 C 1\r\n001 K\r\nNEXT 002\r\n";
        if (line == "L002") return "002 J 0\r\nEND\r\n";
        return "\n?\r\n";
    });
    const UploadResult result = upload_program(line, hardware::kCode8120, observer);
    EXPECT_EQ(result.outcome, Outcome::kCompleted) << result.reason;
    EXPECT_TRUE(result.received);
    // The second portion names no address: the observer's default ends the upload.
    EXPECT_EQ(observer.suggestions, (std::vector<std::string>{"002", ""}));
    EXPECT_EQ(observer.blocks, (std::vector<std::string>{"000 C 1\n001 K\n", "002 J 0\n"}));
    EXPECT_EQ(result.listing, "000 C 1\n001 K\n002 J 0\n");
    const std::string sent = "L\rL002\r\x03";
    EXPECT_TRUE(controller->wait_received(sent.size(), 1000));
    EXPECT_EQ(controller->received(), sent);
}

TEST_F(ProgramTransferTest, ALineThatGoesAwayEndsTheDownloadAtOnce) {
    const struct {
        int16_t code;
        const char* sent;
    } cases[] = {{hardware::kCode8300, "AC\re\r"}, {hardware::kCode8120, "A1\re\r"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        testing::SerialPeer other;
        ASSERT_FALSE(line.open(other.device_path(), {}));
        ControllerPeer hanging_up(other, [](const std::string& line) -> ControllerPeer::Reply {
            if (line == "A") return ControllerPeer::hang_up_after(0);
            return "\n";
        });
        RecordingObserver watching;
        const int64_t started = now();
        const DownloadResult result = download_program(line, c.code, "A\nB\n", watching);
        EXPECT_EQ(result.outcome, Outcome::kLineError);
        EXPECT_EQ(result.reason, "device disconnected");
        EXPECT_EQ(result.done, 1u);
        EXPECT_EQ(hanging_up.received(), std::string(c.sent) + "A\r");
        // No wait for an echo goes on once the line is gone.
        EXPECT_LT(now() - started, 1000);
        EXPECT_TRUE(line.lost());
    }
}

TEST_F(ProgramTransferTest, ALineThatGoesAwayEndsTheUploadWithWhatCame) {
    answer([](const std::string& line) -> ControllerPeer::Reply {
        if (line == "L") return "000 C 1\r\n001 K\r\nNEXT 002\r\n";
        return ControllerPeer::hang_up_after(0);
    });
    const UploadResult result = upload_program(line, hardware::kCode8120, observer);
    EXPECT_EQ(result.outcome, Outcome::kLineError);
    EXPECT_EQ(result.reason, "device disconnected");
    EXPECT_TRUE(result.received);
    EXPECT_EQ(result.listing, "000 C 1\n001 K\n");
    EXPECT_EQ(controller->received(), "L\rL002\r");
}

TEST(NextAddressNamed, IsTheThreeDigitsAfterTheLastNext) {
    const struct {
        const char* block;
        const char* address;
    } cases[] = {{"000 C 1\nNEXT 002\n", "002"},
                 {"NEXT 100\nNEXT 200\n", "200"},
                 {"NEXT 0a2\n", ""},
                 {"NEXT 12", ""},
                 {"002 J 0\nEND\n", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(next_address_named(c.block), c.address) << c.block;
}

}  // namespace
}  // namespace tolmar::link

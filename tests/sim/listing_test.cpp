// The simulated controllers' listings on their core, which takes the time
// as input: what each portion holds, and the quiet time after it that the
// simulator keeps on the line. No real time passes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "sim/controller.h"

namespace tolmar::sim {
namespace {

// A run of bytes the controller sends, and how long it is quiet after it.
struct Sent {
    std::string bytes;
    int quiet_ms = 0;
};

// What the controller sends for the bytes, all received at now_ms, cut at
// its quiet times.
std::vector<Sent> runs_for(Controller& controller, std::string_view bytes, int64_t now_ms) {
    Output out;
    for (char byte : bytes)
        controller.receive(uint8_t(byte), now_ms, out);
    std::vector<Sent> runs(1);
    for (const Piece& piece : out.pieces) {
        runs.back().bytes += piece.bytes;
        if (piece.quiet_ms_after > 0) {
            runs.back().quiet_ms = piece.quiet_ms_after;
            runs.emplace_back();
        }
    }
    if (runs.size() > 1 && runs.back().bytes.empty()) runs.pop_back();
    return runs;
}

// The 8120 lists in portions of 20 commands, each closed by the address to
// go on from.
TEST(SimulatorListing, ZemoListsInPortionsWithTheNextAddress) {
    Controller controller(Kind::k8120);
    std::string program = "A1\re\r";
    for (int i = 0; i < 25; ++i)
        program += "J000\r";  // 3 addresses each
    runs_for(controller, program + "\x1b\r", 0);
    const std::vector<Sent> first = runs_for(controller, "L\r", 1000);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].bytes.ends_with("057 J 0\r\nNEXT 060\r\n")) << first[0].bytes;
    const std::vector<Sent> rest = runs_for(controller, "L060\r", 2000);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].bytes,
              "L060\r060 J 0\r\n063 J 0\r\n066 J 0\r\n069 J 0\r\n072 J 0\r\nEND\r\n");
}

// The 8300 lists in portions that fit one upload block, each followed by a
// quiet time longer than the upload's wait for the next byte (2 seconds of
// the clock, so up to 3).
TEST(SimulatorListing, Code1PortionsFitABlockAndAreQuietLongerThanTheUploadWaits) {
    Controller controller(Kind::k8300);
    std::string program = "AC\re\r";
    for (int i = 0; i < 12; ++i)
        program += "B" + std::string(39, char('a' + i)) + "\r";
    runs_for(controller, program + "\x1b\r", 0);
    const std::vector<Sent> listing = runs_for(controller, "L\r", 1000);
    ASSERT_EQ(listing.size(), 2u);
    // The echo, then lines 1 to 9 of 43 bytes without their CRs; the 10th would pass 400.
    const std::string& first = listing[0].bytes;
    ASSERT_EQ(first.size(), 404u);
    EXPECT_TRUE(first.starts_with("L\r1 Ba")) << first;
    EXPECT_EQ(first.substr(first.size() - 50), "9 B" + std::string(39, 'i') + "\r\nMORE\r\n");
    EXPECT_GT(listing[0].quiet_ms, 3000);
    const std::string& second = listing[1].bytes;
    ASSERT_EQ(second.size(), 140u);
    EXPECT_EQ(second.substr(0, 3), "10 ");
    EXPECT_EQ(second.substr(second.size() - 5), "END\r\n");
    EXPECT_EQ(listing[1].quiet_ms, 0);
}

}  // namespace
}  // namespace tolmar::sim

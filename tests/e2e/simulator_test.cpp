// The real toolkit against the real controller simulator: COM1 is the
// simulator's link, and Init Serial Port opens and programs it without
// an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/simulated_controller.h"
#include "support/toolkit_test.h"

namespace tolmar::testing {
namespace {

class TolmarWithSimulator : public ToolkitTest {};

TEST_F(TolmarWithSimulator, InitSerialPortOpensTheSimulatorsLineWithoutAnError) {
    const std::string link = folder_.file("SIMCOM1");
    SimulatedController sim({"--kind", "tx", "--link", link});
    ASSERT_TRUE(sim.started()) << sim.error();
    launch({}, {"TOLMAR_COM1=" + link});
    ASSERT_TRUE(term_.wait_for_text(20, 33, "Velocity Profile", kWaitMs)) << term_.screen_text();
    term_.send_text("i");
    term_.send_key(VTERM_KEY_ENTER);
    wait_for(" Current Stats ");
    term_.send_text("s");
    term_.send_key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term_.wait_until([&] { return !term_.find_text("Current Stats"); }, kWaitMs))
        << term_.screen_text();
    ASSERT_TRUE(term_.wait_for_text(20, 33, "Velocity Profile", kWaitMs)) << term_.screen_text();
    EXPECT_FALSE(term_.find_text("ERROR")) << term_.screen_text();
    quit();
    EXPECT_EQ(sim.stop(), 0);
}

// The README's recipe by hand, in a folder without configuration files:
// the port.cfg its printf writes and the hard.cfg that tolmar-sim
// --kind-of writes for the TX100/TX400 let the toolkit start with no
// configuration error, with the TX100/TX400's menu.
TEST_F(TolmarWithSimulator, TheByHandRecipeStartsWithoutAConfigurationError) {
    std::filesystem::remove(folder_.file("port.cfg"));
    std::filesystem::remove(folder_.file("hard.cfg"));
    folder_.write("port.cfg", std::string("\370\003\000\343\000", 5));
    const std::string link = folder_.file("com1");
    SimulatedController sim({"--kind-of", folder_.file("hard.cfg"), "--link", link});
    ASSERT_TRUE(sim.started()) << sim.error();
    launch({}, {"TOLMAR_COM1=" + link});
    ASSERT_TRUE(term_.wait_for_text(20, 33, "Velocity Profile", kWaitMs)) << term_.screen_text();
    EXPECT_FALSE(term_.find_text("CONFIGURATION ERROR")) << term_.screen_text();
    quit();
    EXPECT_EQ(sim.stop(), 0);
}

}  // namespace
}  // namespace tolmar::testing

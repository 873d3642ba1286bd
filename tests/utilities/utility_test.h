// The fixture of the utility tests: the headless screen and keys on the
// virtual clock, a scratch folder entered as the current directory, and a
// test controller, or the simulator's controller core, at the far end of
// the folder's real serial line.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hardware/hardware.h"
#include "platform/keys.h"
#include "serial/serial_port.h"
#include "support/controller_peer.h"
#include "support/headless.h"
#include "support/scratch_folder.h"
#include "support/simulator_peer.h"

namespace tolmar::utilities {

class UtilityTest : public ::testing::Test {
  protected:
    testing::Headless h;
    testing::ScratchFolder folder;
    std::unique_ptr<testing::ControllerPeer> controller;
    std::unique_ptr<testing::SimulatorPeer> simulator;

    UtilityTest() { folder.enter(); }
    ~UtilityTest() override {
        serial::comm_close();
        controller.reset();
        simulator.reset();
    }
    // Selects the hardware, opens the line and starts the controller.
    void start(int code, testing::ControllerPeer::Rule rule = silent_lines) {
        select_and_open(code);
        controller = std::make_unique<testing::ControllerPeer>(folder.serial(), std::move(rule));
    }
    // The same with the simulator's controller of the kind.
    void start_simulated(int code, sim::Kind kind) {
        select_and_open(code);
        simulator = std::make_unique<testing::SimulatorPeer>(folder.serial(), kind);
    }
    void select_and_open(int code) {
        folder.write("hard.cfg",
                     testing::ScratchFolder::hardware_config(code, "TX100/TX400       0"));
        ASSERT_TRUE(hardware::read_hardware_config());
        serial::comm_open();
    }
    // What the toolkit sent to the controller so far.
    std::string line() const { return controller->received(); }
    // Enter, once the text shows (a key scripted earlier would be taken by
    // the utility's key tests as it runs).
    void enter_when_shown(const std::string& text) {
        h.key_when([text] { return testing::Headless::shows(text); }, platform::kKeyEnter);
    }
    void key_when_sent(size_t count, int key) {
        h.key_when([this, count] { return line().size() >= count; }, key);
    }
    static testing::ControllerPeer::Reply silent_lines(const std::string&) { return ""; }
};

}  // namespace tolmar::utilities

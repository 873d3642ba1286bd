// End-to-end runs of the controller utilities against the controller
// simulator: the real tolmar binary in a pseudo-terminal, the real
// tolmar-sim at the far end of its serial line (paced at the line's baud
// rate), the bytes on the line read from the simulator's log and the files
// left compared byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/run_tool.h"
#include "support/simulated_controller.h"
#include "support/toolkit_test.h"
#include "support/transfer_cases.h"

namespace tolmar::testing {
namespace {

class SimulatorUtilities : public ToolkitTest {
  protected:
    std::unique_ptr<SimulatedController> sim_;

    void start_with(const char* kind, int code, const char* controller_text) {
        folder_.write("hard.cfg", ScratchFolder::hardware_config(code, controller_text));
        const std::string link = folder_.file("SIMCOM1");
        sim_ = std::make_unique<SimulatedController>(
            std::vector<std::string>{"--kind", kind, "--link", link, "--log", log_path()});
        ASSERT_TRUE(sim_->started()) << sim_->error();
        launch({}, {"TOLMAR_COM1=" + link});
        wait_for(" Main Menu ");
    }
    void TearDown() override {
        if (term_.running()) quit();
    }
    std::string log_path() const { return folder_.file("sim.log"); }
    // Every byte the simulator received, in order, from its log.
    std::string received() const { return bytes_in_log(log_path()); }
    bool received_ends_with(const std::string& tail) const { return received().ends_with(tail); }
    void checks_clean(int code, const std::string& name) {
        const ToolRun run =
            run_tool(TOLMAR_CHECK_BINARY, {"--hardware", std::to_string(code), folder_.file(name)});
        EXPECT_EQ(run.exit_code, 0) << name << ": " << run.out << run.err << folder_.read(name);
    }
};

// Each family's program goes down through the Download Menu and comes back
// through the Upload Menu with what its kind asks on the way: the Vavuvo
// DUVIR controllers whether to clear the memory, the 8120/8140 the check's
// verdict before and the next address after its listing.
class SimulatorRoundTrip : public SimulatorUtilities,
                           public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(SimulatorRoundTrip, AProgramGoesDownComesBackAndChecksClean) {
    const ProgramCase& c = GetParam();
    const bool vavuvo = c.code == 2, zemo = c.code == 3;
    folder_.write(c.file, c.program);
    start_with(c.kind, c.code, c.controller_text);
    transfer('d', 'd', c.file);
    if (vavuvo) {
        wait_for("Clear memory on Position Controller before Downloading (Y/N) ? ");
        term_.send_text(c.clear_memory ? "y" : "n");
    }
    if (zemo) confirm("No Syntax Error(s) were Detected.");
    confirm(" The Download is Completed ! ");
    wait_for(" Main Menu ");
    EXPECT_EQ(received(), c.downloaded);

    transfer('u', 'u', c.back_file);
    if (zemo) {
        wait_long("NEXT ADDRESS:");
        term_.send_key(VTERM_KEY_ESCAPE);
    }
    confirm("Upload completed");
    wait_for(" Main Menu ");
    if (vavuvo) {
        EXPECT_TRUE(term_.wait_until([&] { return received_ends_with("list\r\x03"); }, kWaitMs))
            << received();
    }
    EXPECT_EQ(folder_.read(c.back_file), c.uploaded);
    if (!vavuvo && !zemo) return;  // tolmar-check has no checker for code 1
    checks_clean(c.code, c.file);
    checks_clean(c.code, c.back_file);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SimulatorRoundTrip, ::testing::ValuesIn(kProgramCases), CaseName());

TEST_F(SimulatorUtilities, RestoredParametersAnswerInTheTerminal) {
    folder_.write("port.cfg", ScratchFolder::port_config(0x3F8, 0, 0xE3, 1));
    folder_.write("SETUP.PRM", kRestoredFile);
    start_with("tx", 2, "TX100/TX400       0");
    choose('d');
    wait_for(" Download Menu ");
    choose('r');
    wait_for(" ENTER CONFIGURATION FILENAME ");
    term_.send_text("SETUP.PRM   ");
    term_.send_key(VTERM_KEY_ENTER);
    wait_for(" Main Menu ");
    EXPECT_TRUE(term_.wait_until([&] { return received() == kRestoreSends; }, kWaitMs))
        << received();

    choose('t');
    wait_for(" Press Cntrl E to Exit ");
    term_.send_text("PRINT ACCEL.RATE\r");
    // The LF after the prefix's CR starts row 2; the answer follows the
    // echo of CR, which the terminal does not show.
    wait_at(2, 1, "PRINT ACCEL.RATE250 ");
    term_.send_unichar('e', VTERM_MOD_CTRL);
    wait_for(" Main Menu ");
    EXPECT_TRUE(received().ends_with("\r/0\rPRINT ACCEL.RATE\r")) << received();
}

}  // namespace
}  // namespace tolmar::testing

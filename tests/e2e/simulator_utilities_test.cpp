// End-to-end runs of the controller utilities against the controller
// simulator: the real tolmar binary in a pseudo-terminal, the real
// tolmar-sim at the far end of its serial line (paced at the line's baud
// rate), the bytes on the line read from the simulator's log and the files
// left compared byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "support/run_tool.h"
#include "support/simulated_controller.h"
#include "support/toolkit_test.h"

namespace tolmar::testing {
namespace {

// Runs uploads, downloads and parameter transfers between the toolkit and a simulated controller,
// and checks both ends: the bytes the simulator logged and the files left in the scratch folder. A
// test writes its input files, calls start_with to bring up the simulator and then the tool on the
// same link, and works the menus by key. The received bytes are read afresh from the log at each
// call, so they can be polled while the line is still sending. TearDown quits the tool while the
// simulator object still exists, since googletest runs it before the fixture's members are
// destroyed.
class SimulatorUtilities : public ToolkitTest {
  protected:
    std::unique_ptr<SimulatedController> sim_;

    // The order matters: hard.cfg must be in place before the tool reads it, and the simulator
    // must have made its link before the tool opens it as COM1. The kind given to the simulator
    // and the code written to hard.cfg have to name the same controller, for example "tx" with 2
    // or "8120" with 3.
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
        // When the simulator does not start, start_with returns before launch and there is no tool
        // to quit.
        if (term_.running()) quit();
    }
    std::string log_path() const { return folder_.file("sim.log"); }
    // Every byte the simulator received, in order, from its log.
    std::string received() const {
        // A missing log gives an empty string, so a poll that comes too early just tries again.
        std::ifstream log(log_path());
        std::string bytes;
        for (std::string line; std::getline(log, line);) {
            // A log line holds a time, a direction, the bytes in hex and then a part that starts
            // with '|'. From "0.5 recv 41 31 0D |" the loop takes 0x41, 0x31 and 0x0D and adds
            // "A1\r". Lines of another direction are skipped, so the simulator's answers do not
            // mix with what the tool sent.
            std::istringstream fields(line);
            std::string seconds, direction, hex;
            fields >> seconds >> direction;
            if (direction != "recv") continue;
            while (fields >> hex && hex[0] != '|')
                bytes += char(std::stoi(hex, nullptr, 16));
        }
        return bytes;
    }
    bool received_ends_with(const std::string& tail) const { return received().ends_with(tail); }
    void checks_clean(int code, const std::string& name) {
        const ToolRun run =
            run_tool(TOLMAR_CHECK_BINARY, {"--hardware", std::to_string(code), folder_.file(name)});
        // On a failure the checker's output and the file itself are shown, because the scratch
        // file is the thing to look at.
        EXPECT_EQ(run.exit_code, 0) << name << ": " << run.out << run.err << folder_.read(name);
    }
};

TEST_F(SimulatorUtilities, TxProgramGoesDownComesBackAndChecksClean) {
    folder_.write("PROG.BAS", "10 PRINT \"A\", INT1\r\n20 END\r\n");
    start_with("tx", 2, "TX100/TX400       0");
    transfer('d', 'd', "PROG.BAS");
    wait_for("Clear memory on Position Controller before Downloading (Y/N) ? ");
    term_.send_text("y");
    confirm(" The Download is Completed ! ");
    wait_for(" Main Menu ");
    // The file's CR LF pairs go out as a bare CR, and "new" comes from the Y answered above. The
    // hex escapes end before the 'n' because it is not a hex digit; a text starting with a to f
    // there would be swallowed by the escape.
    EXPECT_EQ(received(), "\x03\x03new\r10 PRINT \"A\", INT1\r20 END\r");

    transfer('u', 'u', "BACK.BAS");
    confirm("Upload completed");
    wait_for(" Main Menu ");
    // Polled because the closing 0x03 may reach the log after the menu is back on the screen.
    EXPECT_TRUE(term_.wait_until([&] { return received_ends_with("list\r\x03"); }, kWaitMs))
        << received();
    // The listing comes back with the controller's spacing, such as a blank before the comma, so
    // it cannot be compared with PROG.BAS.
    EXPECT_EQ(folder_.read("BACK.BAS"), "10 PRINT \"A\" , INT1 \r\n20 END \r\n");
    checks_clean(2, "PROG.BAS");
    checks_clean(2, "BACK.BAS");
}

TEST_F(SimulatorUtilities, ZemoProgramGoesDownComesBackWithLabelsAndChecksClean) {
    folder_.write("MOVE.PRG", ":TOP C 1\nK\nJ :TOP\n");
    start_with("8120", 3, "8120/8140 Series  1");
    transfer('d', 'd', "MOVE.PRG");
    // The syntax result comes up ahead of the download's own message and has to be confirmed
    // first.
    confirm("No Syntax Error(s) were Detected.");
    confirm(" The Download is Completed ! ");
    wait_for(" Main Menu ");
    // Labels do not go over the line: TOP stands on the first instruction, so "J :TOP" is sent as
    // J000 and the label itself is dropped. The upload makes a new label from that address, which
    // is why L000 stands in BACK.PRG where TOP stood.
    EXPECT_EQ(received(), "A1\re\rC1\rK\rJ000\r\x1b\r");

    transfer('u', 'u', "BACK.PRG");
    wait_long("NEXT ADDRESS:");
    // ESC answers the address prompt and ends the upload; the completion message follows it.
    term_.send_key(VTERM_KEY_ESCAPE);
    confirm("Upload completed");
    wait_for(" Main Menu ");
    EXPECT_EQ(folder_.read("BACK.PRG"), ":L000  C1\r\n       K\r\n       J:L000 \r\n");
    checks_clean(3, "MOVE.PRG");
    checks_clean(3, "BACK.PRG");
}

TEST_F(SimulatorUtilities, Code1ProgramGoesDownAndComesBackWithoutItsClosingLine) {
    folder_.write("PROG.TXT", "B100\r\nB200 X\r\n");
    start_with("8300", 1, "8300 Series       2");
    transfer('d', 'd', "PROG.TXT");
    confirm(" The Download is Completed ! ");
    wait_for(" Main Menu ");
    EXPECT_EQ(received(), "AC\re\rB100\rB200 X\r\x1b\r");

    transfer('u', 'u', "BACK.TXT");
    confirm("Upload completed");
    wait_for(" Main Menu ");
    // The uploaded file equals the one sent, so none of the AC, e and ESC lines around the program
    // in the log may turn up in it.
    EXPECT_EQ(folder_.read("BACK.TXT"), "B100\r\nB200 X\r\n");
}

TEST_F(SimulatorUtilities, SavedParametersOfThe8610AreItsNineteen) {
    start_with("8610", 5, "8610/8710 Series  3");
    choose('u');
    wait_for(" Upload Menu ");
    choose('s');
    wait_for(" ENTER CONFIGURATION FILENAME ");
    // Enter alone takes the name already in the field, which is why the result is read from
    // DRIVE.PRM.
    term_.send_key(VTERM_KEY_ENTER);
    for (int i = 0; i < 19; ++i) {
        confirm("Debug");
        // The box must be gone before the next round, or one box could be confirmed twice and the
        // count of nineteen would prove nothing.
        ASSERT_TRUE(term_.wait_until([&] { return !term_.find_text("Debug"); }, kWaitMs));
    }
    wait_for(" Main Menu ");
    const std::string saved = folder_.read("DRIVE.PRM");
    EXPECT_TRUE(saved.starts_with("ACCEL.RATE = 100\r\nCYCLE.COUNT = 1\r\n")) << saved;
    EXPECT_TRUE(saved.ends_with("\r\n")) << saved;
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 19) << saved;
    // The leading line break ties the name to the start of a line, so a longer name that ends in
    // STEPSIZE does not match.
    EXPECT_NE(saved.find("\r\nSTEPSIZE = "), std::string::npos) << saved;
    EXPECT_TRUE(received().starts_with("\x03\x03PRINT ACCEL.RATE\rPRINT CYCLE.COUNT\r"));
}

TEST_F(SimulatorUtilities, RestoredParametersAnswerInTheTerminal) {
    folder_.write("port.cfg", ScratchFolder::port_config(0x3F8, 0, 0xE3, 1));
    folder_.write("SETUP.PRM", "ACCEL.RATE = 250\r\nCYCLE.COUNT = 3\r\n");
    start_with("tx", 2, "TX100/TX400       0");
    choose('d');
    wait_for(" Download Menu ");
    choose('r');
    wait_for(" ENTER CONFIGURATION FILENAME ");
    // The three blanks after the name must make no difference: the bytes checked below come from
    // SETUP.PRM.
    term_.send_text("SETUP.PRM   ");
    term_.send_key(VTERM_KEY_ENTER);
    wait_for(" Main Menu ");
    // Here the lines end in LF CR, the reverse of the file's order, and one more CR closes the
    // transfer.
    EXPECT_TRUE(term_.wait_until(
        [&] { return received() == "ACCEL.RATE = 250\n\rCYCLE.COUNT = 3\n\r\r"; }, kWaitMs))
        << received();

    choose('t');
    wait_for(" Press Cntrl E to Exit ");
    term_.send_text("PRINT ACCEL.RATE\r");
    // The LF after the prefix's CR starts row 2; the answer follows the
    // echo of CR, which the terminal does not show.
    wait_at(2, 1, "PRINT ACCEL.RATE250 ");
    term_.send_unichar('e', VTERM_MOD_CTRL);
    wait_for(" Main Menu ");
    // "/0" is a slash and a zero, not a NUL. ends_with is used because the log still holds the
    // restored parameters from before.
    EXPECT_TRUE(received().ends_with("\r/0\rPRINT ACCEL.RATE\r")) << received();
}

}  // namespace
}  // namespace tolmar::testing

// End-to-end runs of the controller utilities: the real tolmar binary in a
// real pseudo-terminal, a test controller at the far end of its serial
// line, and what the user sees, what went over the line and the files left.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/controller_peer.h"
#include "support/run_tool.h"
#include "support/toolkit_test.h"

namespace tolmar::testing {
namespace {

// A Vavuvo DUVIR controller's program store: numbered lines are stored,
// "new" empties the store, "list" lists it after a moment and ends with OK.
class VavuvoStore {
  public:
    // Each call takes one line and returns what the controller answers to it. The lines kept in
    // lines_ by earlier calls are what a later "list" sends back, so one test can download and
    // then upload.
    ControllerPeer::Reply operator()(const std::string& line) {
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
            // std::stoi stops at the first character that is not a digit, so "10 PRINT" is stored
            // under 10 with its full text. A line sent again under the same number replaces the
            // old one, and the map lists by number whatever the order of arrival.
            lines_[std::stoi(line)] = line;
        } else if (line == "new") {
            lines_.clear();
        } else if (line == "list") {
            std::string listing;
            for (const auto& [number, text] : lines_)
                listing += text + "\r\n";
            return ControllerPeer::Reply("\n", 300, listing + "OK\r\n");
        }
        return "\n";
    }

  private:
    std::map<int, std::string> lines_;
};

// A code 1 controller: "AC", "e" start program entry, ESC CR ends it, "L"
// lists each stored line after its number and ends with END.
class Code1Store {
  public:
    // The entering_ test comes first, so during program entry even "e" or "L" is stored as program
    // text. "AC" changes nothing here and gets just the plain answer; lines_ keeps growing if a
    // second program is entered.
    ControllerPeer::Reply operator()(const std::string& line) {
        if (entering_) {
            if (line == "\x1b")
                entering_ = false;
            else
                lines_.push_back(line);
        } else if (line == "e") {
            entering_ = true;
        } else if (line == "L") {
            std::string listing;
            // Numbers count from 1 and are added only in the listing: "B100" and "B200 X" go out
            // as "1 B100" and "2 B200 X".
            for (size_t i = 0; i < lines_.size(); ++i)
                listing += std::to_string(i + 1) + " " + lines_[i] + "\r\n";
            return ControllerPeer::Reply("\n", 300, listing + "END\r\n");
        }
        return "\n";
    }

  private:
    bool entering_ = false;
    std::vector<std::string> lines_;
};

class UtilitiesItem : public ToolkitTest {
  protected:
    // Lives until the fixture is destroyed, which is after TearDown, so the tool still has its
    // controller while it quits.
    std::unique_ptr<ControllerPeer> controller_;

    // The hardware file and the controller are both in place before the tool starts.
    void start_with(int code, const char* controller_text, ControllerPeer::Rule rule) {
        folder_.write("hard.cfg", ScratchFolder::hardware_config(code, controller_text));
        controller_ = std::make_unique<ControllerPeer>(folder_.serial(), std::move(rule));
        start();
    }
    // Runs after a failed ASSERT too, so a test that stops half way does not leave the tool
    // running.
    void TearDown() override {
        if (term_.running()) quit();
    }
    // Runs the separate checker program on a file in the scratch folder; exit code 0 is a pass,
    // and its output is shown on failure.
    void checks_clean(int code, const std::string& name) {
        const ToolRun run =
            run_tool(TOLMAR_CHECK_BINARY, {"--hardware", std::to_string(code), folder_.file(name)});
        EXPECT_EQ(run.exit_code, 0) << name << ": " << run.out << run.err;
    }
};

// A program that goes down through the Download Menu to a controller that
// stores it and comes back through the Upload Menu.
struct RoundTripCase {
    const char* name;
    int code;
    const char* controller_text;
    ControllerPeer::Rule store;  // copied afresh into each test
    const char* file;
    std::string program;
    bool asks_to_clear_memory;
    std::string sent;  // every byte the download sends
    const char* back_file;
    bool checked;  // tolmar-check knows the code's language
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

const RoundTripCase kRoundTrips[] = {
    {"Vavuvo", 2, "TX100/TX400       0", VavuvoStore(), "PROG.BAS",
     "10 PRINT \"A\", INT1\r\n20 END\r\n", true, "\x03\x03new\r10 PRINT \"A\", INT1\r20 END\r",
     "BACK.BAS", true},
    {"Code1", 1, "8300 Series       2", Code1Store(), "PROG.TXT", "B100\r\nB200 X\r\n", false,
     "AC\re\rB100\rB200 X\r\x1b\r", "BACK.TXT", false},
};

class MenuRoundTrip : public UtilitiesItem, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(MenuRoundTrip, AProgramGoesDownAndComesBackAsItWas) {
    const RoundTripCase& c = GetParam();
    folder_.write(c.file, c.program);
    start_with(c.code, c.controller_text, c.store);
    transfer('d', 'd', c.file);
    if (c.asks_to_clear_memory) {
        wait_for("Clear memory on Position Controller before Downloading (Y/N) ? ");
        term_.send_text("y");
    }
    wait_for(std::string(" Downloading ") + c.file + " ");
    confirm(" The Download is Completed ! ");
    wait_for(" Main Menu ");
    EXPECT_EQ(controller_->received(), c.sent);

    transfer('u', 'u', c.back_file);
    wait_for(std::string(" Uploading ") + c.back_file + " ");
    confirm("Upload completed");
    wait_for(" Main Menu ");
    EXPECT_EQ(folder_.read(c.back_file), c.program);
    if (!c.checked) return;
    checks_clean(c.code, c.file);
    checks_clean(c.code, c.back_file);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MenuRoundTrip, ::testing::ValuesIn(kRoundTrips), CaseName());

TEST_F(UtilitiesItem, TerminalSendsTheAxisPrefixAndShowsTheControllersAnswer) {
    folder_.write("port.cfg", ScratchFolder::port_config(0x3F8, 0, 0xE3, 3));
    start_with(5, "8610/8710 Series  3", [](const std::string& line) {
        return line == "PRINT 7" ? ControllerPeer::Reply("\n7\r\n") : ControllerPeer::Reply("\n");
    });
    choose('t');
    wait_for(" ORVANTEK Terminal Emulator ");
    wait_at(24, 2, " Press Cntrl E to Exit ");
    term_.send_text("PRINT 7\r");
    // The LF that follows the echo of the prefix's CR starts the next row.
    wait_at(2, 1, "PRINT 7");
    wait_at(3, 1, "7 ");
    term_.send_unichar('c', VTERM_MOD_CTRL);
    term_.send_unichar('e', VTERM_MOD_CTRL);
    wait_for(" Main Menu ");
    EXPECT_FALSE(term_.find_text("Press Cntrl E"));
    // The controller's thread may take the last byte a moment after the menu shows.
    const std::string sent = "/2\rPRINT 7\r\x03";
    controller_->wait_received(sent.size(), kWaitMs);
    EXPECT_EQ(controller_->received(), sent);
}

TEST_F(UtilitiesItem, TerminalWrapsAtTheRightEdgeAndBackspaceErases) {
    start_with(1, "8300 Series       2", [](const std::string&) { return ""; });
    choose('t');
    wait_for(" Press Cntrl E to Exit ");
    // The 78 x's fill columns 1 to 78 of the first row, so "yz" has to start the second; its LF
    // then moves the typing to the third.
    controller_->send(std::string(78, 'x') + "yz\n");
    wait_at(2, 1, "yz");
    term_.send_text("ab");
    wait_at(3, 1, "ab");
    term_.send_key(VTERM_KEY_BACKSPACE);
    ASSERT_TRUE(term_.wait_for_text(3, 1, "a ", kWaitMs)) << term_.screen_text();
    EXPECT_EQ(term_.text_at(1, 1, 78), std::string(78, 'x'));
    // The cursor stands on the blanked cell, where the b was.
    EXPECT_EQ(term_.cursor(), (ScreenPos{3, 2}));
    term_.send_unichar('e', VTERM_MOD_CTRL);
    wait_for(" Main Menu ");
    EXPECT_EQ(controller_->received(), "ab\b");  // the Backspace key is BS
}

// Lines that scroll the window through, in pieces that end anywhere in a
// line, leave the last ones on its rows as they came (the last row free
// for the next line), in the colours of received text, and the window's
// frame whole around them.
TEST_F(UtilitiesItem, TerminalScrollsLinesThroughItsWindowAndKeepsTheFrame) {
    constexpr int kLines = 60;
    constexpr int kTextRows = 22;
    constexpr size_t kPiece = 37;
    start_with(1, "8300 Series       2", [](const std::string&) { return ""; });
    choose('t');
    wait_for(" Press Cntrl E to Exit ");
    const CellView frame = term_.cell(5, 0);
    std::vector<std::string> lines;
    std::string text;
    for (int i = 1; i <= kLines; ++i) {
        lines.push_back("LINE " + std::to_string(i) + " " +
                        std::string(size_t(i * 7 % 50), char('a' + i % 26)));
        text += lines.back() + "\n";
    }
    for (size_t at = 0; at < text.size(); at += kPiece) {
        controller_->send(text.substr(at, kPiece));
        term_.pump(2);
    }
    wait_at(kTextRows - 1, 1, lines.back());
    for (int row = 1; row <= kTextRows; ++row) {
        const std::string line =
            row < kTextRows ? lines[size_t(kLines - kTextRows + row)] : std::string();
        EXPECT_EQ(term_.text_at(row, 1, 78), line + std::string(78 - line.size(), ' '))
            << "row " << row;
        for (const int col : {0, 79}) {
            const CellView side = term_.cell(row, col);
            EXPECT_TRUE(side.ch == frame.ch && side.visible_fg() == frame.visible_fg() &&
                        side.visible_bg() == frame.visible_bg())
                << "row " << row << " column " << col;
        }
        for (int col = 1; col <= 78; ++col) {
            const CellView cell = term_.cell(row, col);
            EXPECT_TRUE(cell.visible_fg() == 7 && cell.visible_bg() == 0)
                << "row " << row << " column " << col;
        }
    }
    term_.send_unichar('e', VTERM_MOD_CTRL);
    wait_for(" Main Menu ");
}

TEST_F(UtilitiesItem, RestoreSendsTheParameterFileLineByLine) {
    folder_.write("DRIVE.PRM", "ACCEL.RATE = 250\r\nDIR = -1\r\nRATIO = .5\r\n");
    start_with(2, "TX100/TX400       0", [](const std::string&) { return "\n"; });
    choose('d');
    wait_for(" Download Menu ");
    choose('r');
    wait_for(" ENTER CONFIGURATION FILENAME ");
    wait_for("DRIVE.PRM");
    term_.send_key(VTERM_KEY_ENTER);
    wait_for(" Restoring Configuration ");
    wait_for(" Main Menu ");
    // Each CR LF of the file is sent as LF CR, and one more CR follows the last line.
    const std::string sent = "ACCEL.RATE = 250\n\rDIR = -1\n\rRATIO = .5\n\r\r";
    // The received bytes are polled, since the main menu on the screen does not prove that the
    // controller has read the last of them.
    EXPECT_TRUE(term_.wait_until([&] { return controller_->received() == sent; }, kWaitMs))
        << controller_->received();
}

}  // namespace
}  // namespace tolmar::testing

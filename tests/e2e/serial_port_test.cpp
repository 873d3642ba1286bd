// End-to-end checks of the serial link: the real tolmar binary in a real
// pseudo-terminal, opening the scratch folder's line as COM1 at start-up,
// saying so when it cannot, and the Init Serial Port screen saving
// "port.cfg" and programming the line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "support/toolkit_test.h"

namespace tolmar::testing {
namespace {

// Each test prepares the scratch folder and environment, launches tolmar, and compares what the
// screen says with the state of the serial line and of "port.cfg". The preparation has to come
// before launch(), because the port is opened at start-up. wait_main_menu() marks the point where
// start-up or a dialog is over, and the line's settings are read after it.
// ScratchFolder::port_config() builds both the configuration given to tolmar and the one expected
// back.
class TolmarSerial : public ToolkitTest {
  protected:
    void wait_main_menu() {
        ASSERT_TRUE(term_.wait_for_text(20, 33, "Velocity Profile", kWaitMs))
            << term_.screen_text();
    }
    void expect_on_screen(const std::string& text) {
        EXPECT_TRUE(term_.wait_for_text_anywhere(text, kWaitMs)) << text << "\n"
                                                                 << term_.screen_text();
    }
};

TEST_F(TolmarSerial, StartsWithoutAMessageAndProgramsCom1FromPortCfg) {
    // The third value carries the baud rate: 0x43 gives B300 here, and 0x83 stands for B1200 in
    // the last test.
    folder_.write("port.cfg", ScratchFolder::port_config(0x3F8, 0, 0x43, 0));  // 300 baud
    launch();
    wait_main_menu();
    EXPECT_FALSE(term_.find_text("ERROR")) << term_.screen_text();
    const termios line = folder_.serial().line_settings();
    EXPECT_EQ(cfgetospeed(&line), B300);
    quit();
}

// prepare runs before tolmar starts; it may change the folder, and what it returns is added to the
// environment. The title and text are looked for separately anywhere on the screen.
struct StartCase {
    const char* name;
    std::function<std::vector<std::string>(const ScratchFolder&)> prepare;  // the env to start with
    std::string title;
    std::string text;
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class TolmarSerialStart : public TolmarSerial, public ::testing::WithParamInterface<StartCase> {};

// The message comes at start-up, Enter takes it away, and the Main Menu runs.
TEST_P(TolmarSerialStart, SaysWhatIsWrongAndCarriesOn) {
    // Must be set before launch(). Each case gets this link to tolmar's own terminal, but only
    // OwnTerminal names it as COM1.
    terminal_link_ = folder_.file("OWNTTY");
    launch({}, GetParam().prepare(folder_));
    expect_on_screen(GetParam().title);
    expect_on_screen(GetParam().text);
    term_.send_key(VTERM_KEY_ENTER);
    wait_main_menu();
    quit();
}

// NoPortCfg breaks the folder and returns no variables; the other two leave the folder alone and
// point COM1 at a missing path or at tolmar's own terminal.
INSTANTIATE_TEST_SUITE_P(
    Faults, TolmarSerialStart,
    ::testing::Values(StartCase{"NoPortCfg",
                                [](const ScratchFolder& folder) {
                                    std::filesystem::remove(folder.file("port.cfg"));
                                    return std::vector<std::string>{};
                                },
                                " CONFIGURATION ERROR ",
                                "Cannot open Configuration File.  Use Init Serial Port."},
                      StartCase{"NoDevice",
                                [](const ScratchFolder& folder) {
                                    return std::vector<std::string>{"TOLMAR_COM1=" +
                                                                    folder.file("ttyNone")};
                                },
                                " SERIAL PORT ERROR ", "ttyNone: no such device"},
                      StartCase{"OwnTerminal",
                                [](const ScratchFolder& folder) {
                                    return std::vector<std::string>{"TOLMAR_COM1=" +
                                                                    folder.file("OWNTTY")};
                                },
                                " SERIAL PORT ERROR ", "OWNTTY: the toolkit's own terminal"}),
    CaseName());

TEST_F(TolmarSerial, InitSerialPortSavesTheSettingsAndProgramsTheLine) {
    launch();
    wait_main_menu();
    // A letter moves to the menu entry and Enter opens it; the "b" and "s" below work the same
    // way.
    term_.send_text("i");
    term_.send_key(VTERM_KEY_ENTER);
    expect_on_screen(" Current Stats ");
    expect_on_screen("Select Item to Change");
    ASSERT_TRUE(term_.wait_for_text(1, 1, "Select Comm Port 1 or 2", kWaitMs))
        << term_.screen_text();
    ASSERT_TRUE(term_.wait_for_text(10, 58, "Baud Rate 9600", kWaitMs)) << term_.screen_text();

    term_.send_text("b");
    term_.send_key(VTERM_KEY_ENTER);
    expect_on_screen("Baud rate");
    // Three steps lead from the entry highlighted at first to 1200, so this count depends on the
    // list's order and on the 9600 set before.
    for (int i = 0; i < 3; ++i)
        term_.send_key(VTERM_KEY_DOWN);
    term_.send_key(VTERM_KEY_ENTER);
    // "Baud Rate " is 10 characters long and starts at column 58, so the value stands at column
    // 68.
    ASSERT_TRUE(term_.wait_for_text(10, 68, "1200", kWaitMs)) << term_.screen_text();
    term_.send_text("s");
    term_.send_key(VTERM_KEY_ENTER);
    wait_main_menu();

    const std::string saved = ScratchFolder::port_config(0x3F8, 0, 0x83, 0);
    // Polled rather than read once, so the test does not depend on the file being complete the
    // moment the menu is back.
    EXPECT_TRUE(term_.wait_until([&] { return folder_.read("port.cfg") == saved; }, kWaitMs));
    const termios line = folder_.serial().line_settings();
    EXPECT_EQ(cfgetospeed(&line), B1200);
    EXPECT_FALSE(term_.find_text("Current Stats")) << term_.screen_text();
    quit();
}

}  // namespace
}  // namespace tolmar::testing

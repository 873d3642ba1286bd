// The serial settings: "port.cfg" byte for byte, and the Init Serial Port
// screen driven by keys, with the line it programs on saving.
#include "serial/port_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/menu_tree.h"
#include "hardware/hardware.h"
#include "kit/input.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "serial/serial_port.h"
#include "support/headless.h"
#include "support/pty_harness.h"
#include "support/scratch_folder.h"
#include "support/small_disk.h"

namespace tolmar::serial {
namespace {

using namespace platform;
using testing::Headless;
using testing::ScratchFolder;

// These tests run the serial settings screen from a script of keys and checks that is queued first
// and played when the screen runs, then compare port.cfg, the screen text, the settings in memory
// and the pseudo-terminal's line. Another group calls the config reader directly with short, long
// and odd files. Settings files must be written before the code that reads them, and a key that
// dismisses a message must be queued before the call that shows it. The constant below is COM1,
// 9600 baud, no parity, one stop bit, eight data bits and RS-232.
const std::string kDefaultConfig = ScratchFolder::port_config(0x3F8, 0, 0xE3, 0);

// The members are destroyed after the destructor body, so the port is closed while the folder and
// its pseudo-terminal still exist.
class PortSettingsTest : public ::testing::Test {
  protected:
    Headless h;
    ScratchFolder folder;

    PortSettingsTest() {
        folder.enter();
        hardware::build_hardware_lists();
        app::build_menus();
    }
    ~PortSettingsTest() override { comm_close(); }

    // Selects the hardware through hard.cfg as the program does: the file has to be in the folder
    // before it is read. Call it before run_screen, since the Select Axis item depends on the
    // selection.
    void use_hardware(int code) {
        folder.write("hard.cfg", ScratchFolder::hardware_config(code, "TX100/TX400       0"));
        hardware::read_hardware_config();
    }
    // Runs the screen with the keys scripted so far; all of them must be used.
    void run_screen() {
        // The screen returns 0 after a save, after Esc and after a save that failed, so a test
        // must look at the file or the settings to tell these apart. A key left over means the
        // screen ended earlier than the script expected.
        EXPECT_EQ(app::port_setup_screen().run(app::init_port_menu()), 0);
        EXPECT_EQ(h.keys_left(), 0u);
    }
    // Keys that open the list of the item with the hot key and pick the
    // entry that many places below (above, when negative) where it opens.
    void pick(int hot_key, int moves) {
        // The hot key only moves the highlight; Enter opens the list, on the current value where
        // that is offered. With moves at 0 the current entry is picked again.
        h.keys({hot_key, kKeyEnter});
        for (int i = 0; i < std::abs(moves); ++i)
            h.keys({moves > 0 ? kKeyDown : kKeyUp});
        h.keys({kKeyEnter});
    }
    // Only queues the keys; nothing is written until run_screen plays them.
    void save() { h.keys({'s', kKeyEnter}); }
    std::string config() const { return folder.read("port.cfg"); }
};

// Screen rows of the " Current Stats " window's six settings, and the column of their values.
constexpr int kFirstStatsRow = 9;
// The labels start at column 58 and the longest has nine characters, which leaves one blank before
// the values.
constexpr int kStatsValueColumn = 68;

TEST_F(PortSettingsTest, WithoutPortCfgTheMessageComesFirstAndSaveWritesTheDefaults) {
    // The folder starts out with a port.cfg, so it has to go before the screen opens.
    std::filesystem::remove(folder.file("port.cfg"));
    h.check([] {
        EXPECT_TRUE(Headless::shows(" CONFIGURATION ERROR "));
        EXPECT_TRUE(Headless::shows("Cannot open Configuration File.  Use Init Serial Port."));
    });
    h.keys({kKeyEnter});
    h.check([] {
        EXPECT_NE(Headless::text(7, 57, 21).find(" Current Stats "), std::string::npos);
        const std::string labels[] = {"Comm port", "Baud Rate", "Parity",
                                      "Stop Bits", "Data Bits", "Axis"};
        // Padded to seven characters, so the blanks after a short value are compared as well.
        const char* values[] = {"com1:  ", "9600   ", "none   ", "one    ", "eight  ", "RS-232 "};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(Headless::text(kFirstStatsRow + i, 58, int(labels[i].size())), labels[i]);
            EXPECT_EQ(Headless::text(kFirstStatsRow + i, kStatsValueColumn, 7), values[i]);
        }
        // The screen opens with the first item highlighted, so its description is already on the
        // status line.
        EXPECT_EQ(Headless::text(1, 1, 23), "Select Comm Port 1 or 2");
    });
    // Saving with nothing changed still writes the file, here from the defaults that took the
    // place of the missing one.
    save();
    run_screen();
    EXPECT_EQ(config(), kDefaultConfig);
}

// The line byte 0x6E is 011 01 1 10 in binary: baud code 3 (600), parity 1 (odd), the stop bit
// flag set (two) and data bits code 2 (seven). The axis byte is one more than the axis number,
// with 0 for RS-232, so 4 shows as Axis 3.
TEST_F(PortSettingsTest, TheStatsShowTheSettingsOfPortCfg) {
    // COM2, 600 baud, odd parity, two stop bits, seven data bits, axis 3.
    folder.write("port.cfg", ScratchFolder::port_config(0x2F8, 1, 0x6E, 4));
    h.check([] {
        const char* values[] = {"com2:  ", "600    ", "odd    ", "two    ", "seven  ", "Axis 3 "};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Headless::text(kFirstStatsRow + i, kStatsValueColumn, 7), values[i]) << i;
    });
    h.keys({kKeyEsc});
    run_screen();
}

// 0xE1 differs from the default 0xE3 in the low two bits alone: code 1, where 2 is seven and 3 is
// eight data bits. Data Bits is the fifth row, hence the offset of 4.
TEST_F(PortSettingsTest, DataBitsCodesThatAreNotOfferedShowNotAvailable) {
    folder.write("port.cfg", ScratchFolder::port_config(0x3F8, 0, 0xE1, 0));
    h.check([] { EXPECT_EQ(Headless::text(kFirstStatsRow + 4, kStatsValueColumn, 4), "n/a "); });
    h.keys({kKeyEsc});
    run_screen();
}

TEST_F(PortSettingsTest, TheStatusLineFollowsTheHighlight) {
    const struct {
        int key;
        const char* description;
    } steps[] = {{kKeyDown, "Select baud rate for serial port"},
                 {'p', "Select parity for serial port"},
                 {'t', "Select # of Stop bits"},
                 {'d', "Select Number of Data Bits"},
                 {'a', "Select Axis"},
                 {'s', "Save Settings to Disk"},
                 {kKeyDown, "Select Comm Port 1 or 2"}};
    // Esc closes the list again and 'c' returns to the first item, so that the first Down of the
    // steps lands on the baud rate. The last Down, from Save, wraps round to the first item.
    h.keys({'b', kKeyEnter});
    h.check([] { EXPECT_EQ(kit::help_topic(), "INITPORT"); });  // with the list open
    h.keys({kKeyEsc, 'c'});
    for (const auto& step : steps) {
        h.keys({step.key});
        // The check runs later, inside run_screen, so it captures its own copy of the text.
        // Padding to 78 columns makes remains of a longer description fail the comparison.
        const std::string expected = step.description;
        h.check([expected] {
            EXPECT_EQ(Headless::text(1, 1, 78), expected + std::string(78 - expected.size(), ' '));
        });
    }
    h.keys({kKeyEsc});
    run_screen();
}

// Holds one run of the screen: the files on entry, the picks in order, and the file expected after
// saving. A negative move count goes up the list, as in BackToCom1.
struct PickCase {
    const char* name;
    std::string before;                      // "port.cfg" on entry
    int hardware;                            // the selected hardware code
    std::vector<std::pair<int, int>> picks;  // hot key, Down presses in the list
    std::string after;
    friend void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }
};

class PortSettingsPicks : public PortSettingsTest,
                          public ::testing::WithParamInterface<PickCase> {};

// Both files are in place before the screen runs; the picks and the save are queued in the order
// they will be played.
TEST_P(PortSettingsPicks, SaveWritesTheFiveBytes) {
    const PickCase& c = GetParam();
    folder.write("port.cfg", c.before);
    use_hardware(c.hardware);
    for (const auto& [hot_key, downs] : c.picks)
        pick(hot_key, downs);
    save();
    run_screen();
    EXPECT_EQ(config(), c.after);
}

// The baud list runs downwards from 9600, so three Downs give 1200, code 4, and turn 0xE3 into
// 0x83. Even parity (code 3) and two stop bits then add 0x18 and 0x04, which makes 0x9F. Parity
// code 2 opens the list on none, and picking that writes code 0, so 0xF3 becomes 0xE3. The axis
// picks use hardware codes 2 and 5, under which the list opens.
INSTANTIATE_TEST_SUITE_P(
    Choices, PortSettingsPicks,
    ::testing::Values(
        PickCase{"Baud1200",
                 kDefaultConfig,
                 0,
                 {{'b', 3}},
                 ScratchFolder::port_config(0x3F8, 0, 0x83, 0)},
        PickCase{"Baud1200EvenTwoStopBits",
                 kDefaultConfig,
                 0,
                 {{'b', 3}, {'p', 1}, {'t', 1}},
                 ScratchFolder::port_config(0x3F8, 0, 0x9F, 0)},
        PickCase{
            "Com2", kDefaultConfig, 0, {{'c', 1}}, ScratchFolder::port_config(0x2F8, 1, 0xE3, 0)},
        PickCase{"BackToCom1",
                 ScratchFolder::port_config(0x2F8, 1, 0xE3, 0),
                 0,
                 {{'c', -1}},
                 kDefaultConfig},
        PickCase{"Baud110OddSevenBits",
                 kDefaultConfig,
                 0,
                 {{'b', 7}, {'p', 2}, {'d', 1}},
                 ScratchFolder::port_config(0x3F8, 0, 0x0A, 0)},
        PickCase{"BaudKeepsTheAxis",
                 ScratchFolder::port_config(0x3F8, 0, 0xE3, 4),
                 2,
                 {{'b', 1}},
                 ScratchFolder::port_config(0x3F8, 0, 0xC3, 4)},
        PickCase{"Axis1OnAn8610",
                 kDefaultConfig,
                 5,
                 {{'a', 2}},
                 ScratchFolder::port_config(0x3F8, 0, 0xE3, 2)},
        PickCase{"ListsOpenOnTheCurrentValue",
                 ScratchFolder::port_config(0x3F8, 0, 0x9F, 6),
                 2,
                 {{'c', 0}, {'b', 0}, {'p', 0}, {'t', 0}, {'d', 0}, {'a', 0}},
                 ScratchFolder::port_config(0x3F8, 0, 0x9F, 6)},
        PickCase{"ParityCode2CountsAsNone",
                 ScratchFolder::port_config(0x3F8, 0, 0xF3, 0),
                 0,
                 {{'p', 0}},
                 ScratchFolder::port_config(0x3F8, 0, 0xE3, 0)}),
    testing::CaseName());

// The label of the Baud Rate list's highlighted entry: the one row of the
// list (screen rows 3 to 10 from column 19) in an attribute of its own.
std::string highlighted_baud() {
    // Each row is compared with all eight, itself included, so a count of 1 means that no other
    // row shares its attribute. With no such row the result is empty, which fails the caller's
    // comparison.
    for (int row = 3; row <= 10; ++row) {
        int same = 0;
        for (int other = 3; other <= 10; ++other)
            same += Headless::attr(other, 19) == Headless::attr(row, 19);
        if (same == 1) return Headless::text(row, 19, 5);
    }
    return "";
}

TEST_F(PortSettingsTest, TheBaudListOpensOnTheCurrentRate) {
    const struct {
        std::string before;
        const char* highlighted;
    } cases[] = {{kDefaultConfig, " 9600"},
                 {ScratchFolder::port_config(0x3F8, 0, 0x83, 0), " 1200"}};
    for (const auto& c : cases) {
        folder.write("port.cfg", c.before);
        h.keys({'b', kKeyEnter});
        const std::string expected = c.highlighted;
        h.check([expected] { EXPECT_EQ(highlighted_baud(), expected); });
        // The first Esc closes the list and the second leaves the screen, with no save question
        // because nothing was picked.
        h.keys({kKeyEsc, kKeyEsc});
        run_screen();
        EXPECT_EQ(config(), c.before);
    }
}

TEST_F(PortSettingsTest, EscAtOnceAsksNothingAndWritesNothing) {
    const std::string longer = kDefaultConfig + "x";  // a rewrite would drop the sixth byte
    folder.write("port.cfg", longer);
    h.keys({kKeyEsc});
    run_screen();
    EXPECT_EQ(config(), longer);
}

TEST_F(PortSettingsTest, EscAfterAChangeAsksAndNoKeepsFileAndSettings) {
    // Opening the port loads port.cfg into the settings in memory, which the last expectation
    // looks at. A kept change to even parity would show there as 0xFB.
    comm_open();
    pick('p', 1);
    h.keys({kKeyEsc});
    h.check([] {
        EXPECT_TRUE(Headless::shows(" Changes have been made "));
        EXPECT_TRUE(Headless::shows(" Would you like to Save Changes (Y/N) ?"));
    });
    h.keys({'n'});
    run_screen();
    EXPECT_EQ(config(), kDefaultConfig);
    EXPECT_EQ(port_settings().line_parameters, 0xE3);
}

// Even parity sets both parity bits, 0x18, so 0xE3 becomes 0xFB. The capital Y is accepted like
// the small letter used elsewhere.
TEST_F(PortSettingsTest, EscAfterAChangeAndYesSaves) {
    pick('p', 1);
    h.keys({kKeyEsc, 'Y'});
    run_screen();
    EXPECT_EQ(config(), ScratchFolder::port_config(0x3F8, 0, 0xFB, 0));
}

TEST_F(PortSettingsTest, EscInAListChangesNothing) {
    // Down moves the highlight to 4800, but Esc drops it. The save that follows would write 0xC3
    // had the move counted as a pick.
    h.keys({'b', kKeyEnter, kKeyDown, kKeyEsc});
    save();
    run_screen();
    EXPECT_EQ(config(), kDefaultConfig);
}

// Data-bits codes 0 and 1 stand past the end of the two-entry list: it opens
// on its last entry, and either pick is a change that the save question asks about.
TEST_F(PortSettingsTest, PickingOverADataBitsCodeNotOfferedIsAChange) {
    // The list opens on seven, so picking at once stores code 2 and gives 0xE2; one place up is
    // eight, code 3, which gives 0xE3.
    const struct {
        int moves;  // from where the list opens
        int saved_line_parameters;
    } cases[] = {{0, 0xE2}, {-1, 0xE3}};
    for (const auto& c : cases) {
        folder.write("port.cfg", ScratchFolder::port_config(0x3F8, 0, 0xE0, 0));
        pick('d', c.moves);
        h.keys({kKeyEsc});
        h.check([] { EXPECT_TRUE(Headless::shows(" Would you like to Save Changes (Y/N) ?")); });
        h.keys({'y'});
        run_screen();
        EXPECT_EQ(config(), ScratchFolder::port_config(0x3F8, 0, c.saved_line_parameters, 0))
            << c.moves;
    }
}

TEST_F(PortSettingsTest, SelectAxisIsRefusedUnlessVavuvoHardware) {
    use_hardware(3);
    // Enter shows the refusal instead of the list. The next Enter dismisses it, and Esc then
    // leaves without a question since nothing changed.
    h.keys({'a', kKeyEnter});
    h.check([] {
        EXPECT_TRUE(Headless::shows(" Axis Configuration "));
        EXPECT_TRUE(Headless::shows(" Not supported under current Hardware Configuration "));
    });
    h.keys({kKeyEnter, kKeyEsc});
    run_screen();
    EXPECT_EQ(config(), kDefaultConfig);
}

TEST_F(PortSettingsTest, SavingProgramsTheLine) {
    // The port is opened first so that there is a line to program; the speed and stop bits are
    // then read back from the pseudo-terminal.
    comm_open();
    pick('b', 3);
    pick('t', 1);
    save();
    run_screen();
    ASSERT_TRUE(comm_is_open());
    const termios line = folder.serial().line_settings();
    EXPECT_EQ(cfgetospeed(&line), B1200);
    EXPECT_TRUE(line.c_cflag & CSTOPB);
}

TEST_F(PortSettingsTest, APortCfgThatCannotBeCreatedIsSaid) {
    std::filesystem::remove(folder.file("port.cfg"));
    // A folder of that name can be neither read as a file nor replaced by one, so both the reading
    // and the saving fail.
    std::filesystem::create_directory(folder.file("port.cfg"));
    h.keys({kKeyEnter});  // cannot open
    save();
    h.check([] {
        EXPECT_TRUE(Headless::shows(" CONFIGURATION ERROR "));
        EXPECT_TRUE(Headless::shows("Cannot create Configuration File port.cfg."));
    });
    h.keys({kKeyEnter});
    run_screen();
}

TEST_F(PortSettingsTest, AChangeThatCannotBeSavedIsDropped) {
    std::filesystem::remove(folder.file("port.cfg"));
    std::filesystem::create_directory(folder.file("port.cfg"));
    // Queued before comm_open, which shows its message and waits for a key. The screen then reads
    // the file for itself and needs a second Enter, and the failed save a third.
    h.keys({kKeyEnter});  // the port cannot read it
    comm_open();
    h.keys({kKeyEnter});  // nor the screen
    pick('b', 3);
    save();
    h.keys({kKeyEnter});  // cannot create
    run_screen();
    // The defaults remain in force; the dropped pick of 1200 baud would have left 0x83.
    EXPECT_EQ(port_settings().line_parameters, 0xE3);
}

// A full disk: the old port.cfg stays whole and the failure is said.
TEST_F(PortSettingsTest, AFullDiskKeepsTheOldPortCfg) {
    testing::SmallDisk disk(256);
    if (!disk.mounted()) GTEST_SKIP() << testing::SmallDisk::skip_reason();
    // port.cfg is opened by its bare name, so the working folder has to be on the small disk.
    disk.enter();
    const std::string stored = ScratchFolder::port_config(0x2F8, 1, 0x83, 2);
    ASSERT_TRUE(platform::file_write_binary("port.cfg", stored.data(), stored.size()));
    disk.fill_leaving(0);
    // One place below 1200 is 600, so the bytes to be saved differ from the stored ones and a
    // partial write would show.
    pick('b', 1);
    save();
    h.check([] { EXPECT_TRUE(Headless::shows("Cannot create Configuration File port.cfg.")); });
    h.keys({kKeyEnter});
    run_screen();
    std::vector<uint8_t> kept;
    ASSERT_TRUE(platform::file_read_binary("port.cfg", kept));
    EXPECT_EQ(std::string(kept.begin(), kept.end()), stored);
    // The listing also proves that no temporary file was left behind.
    EXPECT_EQ(disk.listing(), "filler port.cfg ");
}

// The expected settings are given in the order of the file: base address, port index, line
// parameters, axis.
struct ConfigCase {
    const char* name;
    std::string bytes;
    PortSettings read;
    friend void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }
};

class PortConfigRead : public PortSettingsTest, public ::testing::WithParamInterface<ConfigCase> {};

// Each case is read after a file holding COM2, 1200 baud and axis 2.
TEST_P(PortConfigRead, ReadsWhatTheFileHolds) {
    folder.write("port.cfg", ScratchFolder::port_config(0x2F8, 1, 0x83, 2));
    PortSettings s;
    // The same object is read into twice, so what the second file lacks keeps the values of the
    // first.
    ASSERT_EQ(read_port_config(s), 0);
    folder.write("port.cfg", GetParam().bytes);
    ASSERT_EQ(read_port_config(s), 0);
    const PortSettings& want = GetParam().read;
    EXPECT_EQ(s.base_address, want.base_address);
    EXPECT_EQ(s.port_index, want.port_index);
    EXPECT_EQ(s.line_parameters, want.line_parameters);
    EXPECT_EQ(s.axis, want.axis);
}

// The base address takes two bytes, low byte first, so the three bytes of Short replace the
// address and port index and leave 0x83 and axis code 2. Its length is passed explicitly because
// the string holds a zero byte. An unknown port index becomes 0 without touching the address,
// which stays 0x2F8.
INSTANTIATE_TEST_SUITE_P(
    Files, PortConfigRead,
    ::testing::Values(
        ConfigCase{"Whole", ScratchFolder::port_config(0x3F8, 0, 0xE3, 0), {0x3F8, 0, 0xE3, 0}},
        ConfigCase{"Short", std::string("\xF8\x03\x00", 3), {0x3F8, 0, 0x83, 2}},
        ConfigCase{"Empty", "", {0x2F8, 1, 0x83, 2}},
        ConfigCase{
            "Long", ScratchFolder::port_config(0x3F8, 0, 0x43, 1) + "tail", {0x3F8, 0, 0x43, 1}},
        ConfigCase{"UnknownPortIsCom1",
                   ScratchFolder::port_config(0x2F8, 9, 0xE3, 0),
                   {0x2F8, 0, 0xE3, 0}},
        ConfigCase{"AxisAbove7IsRs232",
                   ScratchFolder::port_config(0x3F8, 0, 0xE3, 200),
                   {0x3F8, 0, 0xE3, 0}},
        ConfigCase{"DataBitsCode0Kept",
                   ScratchFolder::port_config(0x3F8, 0, 0xE0, 0),
                   {0x3F8, 0, 0xE0, 0}}),
    testing::CaseName());

TEST_F(PortSettingsTest, AMissingFileGivesTheDefaultsAndSaysSo) {
    // Reading other values first shows that a missing file resets all four settings, whereas an
    // empty file leaves them as they were.
    folder.write("port.cfg", ScratchFolder::port_config(0x2F8, 1, 0x83, 2));
    PortSettings s;
    ASSERT_EQ(read_port_config(s), 0);
    std::filesystem::remove(folder.file("port.cfg"));
    h.check([] { EXPECT_TRUE(Headless::shows(" CONFIGURATION ERROR ")); });
    // The message waits for a key inside read_port_config, so the key must be queued before the
    // call. The result 1 reports the missing file, although the settings are filled in.
    h.keys({kKeyEnter});
    EXPECT_EQ(read_port_config(s), 1);
    EXPECT_EQ(s.port_index, 0);
    EXPECT_EQ(s.line_parameters, 0xE3);
    EXPECT_EQ(s.base_address, 0x3F8);
    EXPECT_EQ(s.axis, 0);
}

}  // namespace
}  // namespace tolmar::serial

// Hardware selection: the Select Hardware screen, "hard.cfg" byte for byte,
// and the availability table.
#include "hardware/hardware.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/keys.h"
#include "support/headless.h"
#include "support/scratch_folder.h"
#include "support/small_disk.h"

namespace tolmar::hardware {
namespace {

using namespace platform;
using testing::Headless;
using testing::ScratchFolder;

// Runs hardware selection against a real hard.cfg in a scratch folder and compares the file's
// bytes with the code and texts held in memory. Each fixture test starts inside its own folder
// with the controller lists built, before it queues any input. Keys and screen checks form one
// script that must be queued before the call that uses it up, since that call returns only when
// the dialog is over. A check takes its place among the keys, so it sees the screen as it stands
// at that point. The full-disk and availability tests use no fixture and set up what they need
// themselves.
class HardwareTest : public ::testing::Test {
  protected:
    Headless h;
    ScratchFolder folder{ScratchFolder::kEmpty};
    HardwareTest() {
        folder.enter();
        build_hardware_lists();
    }
    // Changes the file alone. The code and texts in memory follow at the next read, either an
    // explicit read_hardware_config() or the one run_select_hardware() makes on entry.
    void store(int code, const char* controller) {
        folder.write("hard.cfg", ScratchFolder::hardware_config(code, controller));
    }
    // Runs Select Hardware, picking the controller the given number of Downs away.
    void select(int downs, int last_key = kKeyEnter) {
        // The Downs count from the row the list opens on, which is the stored controller's and not
        // always the first.
        for (int i = 0; i < downs; ++i)
            h.keys({kKeyDown});
        h.keys({last_key});
        EXPECT_EQ(run_select_hardware(), 0);
        // A key left over would mean the screen closed early or that an expected message never
        // came up to take it.
        EXPECT_EQ(h.keys_left(), 0u);
    }
};

TEST_F(HardwareTest, StartsWithNothingSelectedAndTheFirstController) {
    EXPECT_EQ(hardware_code(), kNoHardware);
    EXPECT_EQ(std::string(controller_text()), "TX100/TX400       0");
    EXPECT_EQ(std::string(package_text()), "-S1 Discrete Speed Control 0");
}

// A missing file differs from an empty one: it brings up a message, needs a key to go on and makes
// the read return false.
TEST_F(HardwareTest, AMissingFileIsSaidAndChangesNothing) {
    h.check([] {
        EXPECT_NE(Headless::text(10, 0, 80).find(
                      "Cannot open Hardware Configuration File. Use Select Hardware."),
                  std::string::npos);
    });
    // Queued after the check, so the message is still on the screen when the check looks for it.
    h.keys({kKeyEnter});
    EXPECT_FALSE(read_hardware_config());
    EXPECT_EQ(hardware_code(), kNoHardware);
}

TEST_F(HardwareTest, Choosing8610WritesThe82Bytes) {
    h.keys({kKeyEnter});  // the missing-file message on entry
    // With no file to read, the list opens on the first controller, and three Downs reach the
    // fourth.
    select(3);
    const std::string bytes = folder.read("hard.cfg");
    // The record is a two-byte code and two text fields of 40 bytes: 2 + 40 + 40 = 82.
    ASSERT_EQ(bytes.size(), 82u);
    // The code is stored low byte first, so 5 becomes 05 00.
    EXPECT_EQ(bytes.substr(0, 2), std::string("\x05\x00", 2));
    // The text has 19 characters, so with its NUL it fills bytes 2 to 21. Spaces pad bytes 22 to
    // 40, and a second NUL at byte 41 closes the field.
    EXPECT_EQ(bytes.substr(2, 20), std::string("8610/8710 Series  3\0", 20));
    EXPECT_EQ(bytes.substr(22, 19), std::string(19, ' '));
    EXPECT_EQ(bytes[41], '\0');
    // The package field starts at 2 + 40 = 42; 28 characters and the NUL make the 29 bytes
    // compared.
    EXPECT_EQ(bytes.substr(42, 29), std::string("-S1 Discrete Speed Control 0\0", 29));
    EXPECT_EQ(hardware_code(), kCode8610);
}

TEST_F(HardwareTest, EachControllerGivesItsCode) {
    const struct {
        int downs;
        int code;
    } cases[] = {{0, kCodeTxVavuvo}, {1, kCode8120}, {2, kCode8300}, {3, kCode8610}};
    for (const auto& c : cases) {
        // Puts the list back on its first row, so the Downs of each case count from the top and
        // not from the previous choice. The stored code 0 is none of the expected ones, so a match
        // must come from the selection.
        store(0, "TX100/TX400       0");
        select(c.downs);
        EXPECT_EQ(hardware_code(), c.code) << c.downs;
        // The codes fit in one byte, so the low byte at the start of the file is enough to
        // compare.
        EXPECT_EQ(uint8_t(folder.read("hard.cfg")[0]), c.code);
    }
}

TEST_F(HardwareTest, TheListOpensOnTheStoredControllerAndEscStoresNothing) {
    const std::string stored = ScratchFolder::hardware_config(1, "8300 Series       2");
    folder.write("hard.cfg", stored);
    h.check([] {
        // Field at window (10, 1) of the window whose inside starts at (2, 2).
        EXPECT_EQ(Headless::text(12, 3, 16), "8300 Series     ");
        // The title has 15 characters and is centred in 76 columns: (76 - 15) / 2 = 30, plus the
        // window's left edge 2 gives column 32.
        EXPECT_EQ(Headless::text(1, 2 + (76 - 15) / 2, 15), "Select hardware");
        EXPECT_EQ(Headless::text(16, 3, 16), "Key Definitions:");
    });
    // Esc must leave the file byte for byte as it was, so the next run opens on the same
    // controller.
    select(0, kKeyEsc);
    EXPECT_EQ(folder.read("hard.cfg"), stored);
    // Enter with nothing moved keeps the stored controller: two Downs were queued.
    select(0);
    EXPECT_EQ(hardware_code(), kCode8300);
}

TEST_F(HardwareTest, ShortLongAndStrangeFilesAreReadSafely) {
    // Fills every field first, so that the short file below has old contents to leave in place.
    store(5, "8610/8710 Series  3");
    ASSERT_TRUE(read_hardware_config());
    folder.write("hard.cfg", std::string("\x03\x00"
                                         "8120",
                                         6));  // short: the rest stays
    ASSERT_TRUE(read_hardware_config());
    EXPECT_EQ(hardware_code(), kCode8120);
    // The six bytes hold the code and four characters. These replace only "8610" at the front, and
    // the old "/8710 Series  3" stays behind them.
    EXPECT_EQ(std::string(controller_text()), "8120/8710 Series  3");
    // Five bytes beyond the 82 do not make the read fail. The code 77 is out of range and reads
    // back as kNoHardware.
    folder.write("hard.cfg", ScratchFolder::hardware_config(77, "8300 Series       2") + "extra");
    ASSERT_TRUE(read_hardware_config());
    EXPECT_EQ(hardware_code(), kNoHardware);  // outside 0 to 5
    std::string no_nul(82, 'x');
    folder.write("hard.cfg", no_nul);
    ASSERT_TRUE(read_hardware_config());
    // All 40 bytes of the field are 'x' with no NUL among them. The text must stop at 39
    // characters, which leaves the last byte for the terminator.
    EXPECT_EQ(std::string(controller_text()).size(), 39u);
}

// An empty file is read without a message and changes nothing.
TEST_F(HardwareTest, AnEmptyFileChangesNothing) {
    // Loads values other than the starting ones, so a reset to the defaults would show up as a
    // change.
    store(5, "8610/8710 Series  3");
    ASSERT_TRUE(read_hardware_config());
    folder.write("hard.cfg", "");
    EXPECT_TRUE(read_hardware_config());
    EXPECT_EQ(hardware_code(), kCode8610);
    EXPECT_EQ(std::string(controller_text()), "8610/8710 Series  3");
    EXPECT_EQ(std::string(package_text()), "-S1 Discrete Speed Control 0");
}

TEST_F(HardwareTest, AFileThatCannotBeWrittenIsSaid) {
    // A directory under this name makes both the read on entry and the later write fail.
    std::filesystem::create_directory("hard.cfg");
    h.keys({kKeyEnter});  // cannot open on entry
    h.keys({kKeyDown, kKeyEnter});
    h.check([] {
        EXPECT_NE(Headless::text(10, 0, 80).find("Cannot write Hardware Configuration File"),
                  std::string::npos);
    });
    // Dismisses the write failure; the screen still returns 0 afterwards.
    h.keys({kKeyEnter});
    EXPECT_EQ(run_select_hardware(), 0);
    EXPECT_EQ(h.keys_left(), 0u);
}

// A full disk: the old hard.cfg stays whole and the failure is said.
TEST(HardwareOnAFullDisk, TheOldFileStaysAndTheFailureIsSaid) {
    Headless h;
    testing::SmallDisk disk(256);
    // Where the small disk cannot be mounted the test is skipped, not failed.
    if (!disk.mounted()) GTEST_SKIP() << testing::SmallDisk::skip_reason();
    disk.enter();
    build_hardware_lists();
    const std::string stored = ScratchFolder::hardware_config(3, "8120/8140 Series  1");
    // The old file has to be written before the disk is filled, as there is no room for it later.
    ASSERT_TRUE(platform::file_write_binary("hard.cfg", stored.data(), stored.size()));
    disk.fill_leaving(0);
    // The list opens on the second controller, so two Downs pick the fourth and the record to
    // write differs from the stored one.
    h.keys({kKeyDown, kKeyDown, kKeyEnter});
    h.check(
        [] { EXPECT_TRUE(Headless::shows("Cannot write Hardware Configuration File hard.cfg.")); });
    h.keys({kKeyEnter});
    EXPECT_EQ(run_select_hardware(), 0);
    EXPECT_EQ(h.keys_left(), 0u);
    std::vector<uint8_t> kept;
    ASSERT_TRUE(platform::file_read_binary("hard.cfg", kept));
    EXPECT_EQ(std::string(kept.begin(), kept.end()), stored);
    // Just the filler and the old file remain, so the failed write left no temporary.
    EXPECT_EQ(disk.listing(), "filler hard.cfg ");
}

TEST(Availability, RefusalsCarryTheirMessages) {
    // The wording depends on the utility as well as the code: code 4 gives one message for
    // download and another for upload. The blanks around titles and texts are part of the strings.
    const struct {
        Utility utility;
        int code;
        const char* title;
        const char* text;
    } cases[] = {
        {Utility::DownloadProgram, 4, " DOWNLOAD ERROR ",
         "Download Utility NOT Available for specified Hardware."},
        {Utility::UploadProgram, 4, " UPLOAD UTILITY ERROR ",
         "Upload Utility not available for specified hardware"},
        {Utility::SaveDriveParameters, 0, " ERROR ",
         " Current hardware mode does NOT support this option "},
        {Utility::RestoreDriveParameters, 3, " ERROR ",
         " Current hardware mode does NOT support this option "},
        {Utility::SyntaxChecker, 1, " SYNTAX CHECKER ERROR ",
         "Syntax checker not available for specified hardware"},
        {Utility::SelectAxis, 1, " Axis Configuration ",
         " Not supported under current Hardware Configuration "},
    };
    for (const auto& c : cases) {
        const Availability a = availability(c.utility, c.code);
        EXPECT_EQ(a.title, c.title);
        EXPECT_EQ(a.text, c.text);
    }
}

TEST_F(HardwareTest, ARefusedUtilityShowsItsMessageCentredAtRow8) {
    store(4, "TX100/TX400       0");
    ASSERT_TRUE(read_hardware_config());
    h.check([] {
        EXPECT_NE(Headless::text(8, 0, 80).find(" SYNTAX CHECKER ERROR "), std::string::npos);
    });
    h.keys({kKeyEnter});
    Availability a;
    // The refusal waits for the Enter queued above before it returns false.
    EXPECT_FALSE(available_or_refuse(Utility::SyntaxChecker, a));
    // The same code 4 allows this utility. It returns without a message, so no key is queued for
    // it.
    EXPECT_TRUE(available_or_refuse(Utility::TerminalEmulator, a));
    EXPECT_EQ(a.handling, Handling::Plain);
}

}  // namespace
}  // namespace tolmar::hardware

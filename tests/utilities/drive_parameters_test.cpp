// Saving and restoring drive parameters against a test controller on a real
// serial line: the lists of both codes, the lines written and sent, the
// name entry, the refusals, a controller that falls silent or hangs up; and
// the answer filter as a table.
#include "utilities/drive_parameters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <span>

#include "app/menu_tree.h"
#include "hardware/table/drive_parameters.h"
#include "platform/files.h"
#include "support/pty_harness.h"
#include "support/small_disk.h"
#include "support/transfer_cases.h"
#include "utilities/upload.h"
#include "utilities/utility_test.h"

namespace tolmar::utilities {
namespace {

using namespace platform;
using testing::ControllerPeer;
using testing::Headless;

struct AnswerCase {
    const char* name;
    std::string answer;
    std::string kept;
};

class ParameterAnswerFilter : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ParameterAnswerFilter, KeepsTheNumber) {
    // The filter takes one byte at a time and keeps its state between calls, so each case needs a
    // fresh one.
    ParameterAnswer answer;
    for (char byte : GetParam().answer)
        answer.take(byte);
    EXPECT_EQ(answer.text(), GetParam().kept);
}

// A sign or dot counts only as part of a number. In "- . x-\r\n7-1\r\n" the first three stand
// alone and the last minus follows a digit, so just 7 and 1 remain. A hundred nines are cut to 79
// characters.
INSTANTIATE_TEST_SUITE_P(
    Answers, ParameterAnswerFilter,
    ::testing::Values(AnswerCase{"Integer", "\r\n1000\r\n", "1000"},
                      AnswerCase{"Decimal", "12.5\r\n", "12.5"},
                      AnswerCase{"NoDigits", "\r\nOK\r\n", ""},
                      AnswerCase{"Negative", "-5\r\n", "-5"},
                      AnswerCase{"LeadingDot", ".5\r\n", ".5"},
                      AnswerCase{"NegativeLeadingDot", "-.25\r\n", "-.25"},
                      AnswerCase{"LoneSignsAndDotsGo", "- . x-\r\n7-1\r\n", "71"},
                      AnswerCase{"TooLongIsCut", std::string(100, '9'), std::string(79, '9')}),
    testing::CaseName());

// A drive: PRINT of a name answers its value on a new line; everything is echoed.
ControllerPeer::Reply drive(const std::string& line) {
    static const std::map<std::string, std::string> values = {
        {"ACCEL.RATE", "1000"}, {"DIR", "-1"}, {"RATIO", "1.5"}, {"MIN.SPEED", ".5"}};
    // A line that is not a question gets only a line feed, with no value.
    if (line.rfind("PRINT ", 0) != 0) return "\n";
    // "PRINT " is six characters long, so the name starts at index 6. A name that is not in the
    // map answers 0, which lets the tests run through the whole parameter list with only four
    // values given.
    const auto value = values.find(line.substr(6));
    return ControllerPeer::Reply("\n" + (value == values.end() ? "0" : value->second) + "\r\n");
}

class DriveParametersTest : public UtilityTest {
  protected:
    // Starts out as DRIVE.PRM, the name that the tests below read back unless they set another.
    ConfigurationFileName file;
};

// Enter on each of count "Debug" messages; the number of them shown goes to shown.
void confirm_debug_messages(Headless& h, size_t count, int& shown) {
    // One script entry for each message. A predicate may be asked many times before its message is
    // up; it adds 0 until then and 1 on the call that releases Enter. The entries hold a reference
    // to shown, so the caller's counter must live until the save has returned.
    for (size_t i = 0; i < count; ++i)
        h.key_when(
            [&shown] {
                const bool showing = Headless::shows("Debug");
                shown += showing;
                return showing;
            },
            kKeyEnter);
}

// What the save sends for the names: two 0x03, then PRINT and each name.
std::string questions_for(std::span<const std::string_view> names) {
    std::string sent = "\x03\x03";
    for (std::string_view name : names)
        sent += "PRINT " + std::string(name) + "\r";
    return sent;
}

TEST_F(DriveParametersTest, SavingWritesEveryParameterOfTheCodeInOrder) {
    start(hardware::kCodeTxVavuvo, drive);
    int debug_messages = 0;
    // The 25 is written out and not taken from kCode2Parameters, so a name lost from the list
    // fails the test and does not quietly shorten it.
    confirm_debug_messages(h, 25, debug_messages);
    EXPECT_EQ(save_drive_parameters(file), 0);
    EXPECT_EQ(debug_messages, 25);
    EXPECT_EQ(h.keys_left(), 0u);
    std::string expected;
    for (std::string_view name : hardware::kCode2Parameters) {
        const std::string value = drive("PRINT " + std::string(name)).first;
        // Takes off the LF in front and the CR LF behind: "\n1000\r\n" has 7 characters, and the 4
        // from index 1 are "1000".
        expected += std::string(name) + " = " + value.substr(1, value.size() - 3) + "\r\n";
    }
    EXPECT_EQ(folder.read("DRIVE.PRM"), expected);
    EXPECT_EQ(line(), questions_for(hardware::kCode2Parameters));
}

// The Upload Menu's save from the 8610 as the simulator plays it: its
// nineteen parameters with the values it starts with, one line each in the
// list's order.
TEST_F(DriveParametersTest, TheSimulated8610SavesItsNineteenValuesFromTheUploadMenu) {
    start_simulated(hardware::kCode8610, sim::Kind::k8610);
    // The menus are built before upload_menu() is asked for the one to run.
    app::build_menus();
    h.keys({'s', kKeyEnter});  // Save Drive Parameters
    h.keys({kKeyEnter});       // to DRIVE.PRM
    int debug_messages = 0;
    confirm_debug_messages(h, 19, debug_messages);
    EXPECT_EQ(run_upload_menu(app::upload_menu()), 0);
    EXPECT_EQ(debug_messages, 19);
    EXPECT_EQ(h.keys_left(), 0u);
    const std::string saved = folder.read("DRIVE.PRM");
    EXPECT_TRUE(saved.starts_with(testing::kSavedParametersStart)) << saved;
    // at walks through the file line by line: each must begin with the next name of the list and "
    // = ", which is where the 3 comes from.
    size_t at = 0;
    for (std::string_view name : hardware::kCode5Parameters) {
        EXPECT_EQ(saved.compare(at, name.size() + 3, std::string(name) + " = "), 0) << saved;
        at = saved.find("\r\n", at) + 2;
    }
    // After the last name at stands behind its CR LF. It equals the file size only if no further
    // line follows.
    EXPECT_EQ(at, saved.size()) << saved;
    EXPECT_EQ(simulator->received(), questions_for(hardware::kCode5Parameters));
}

TEST_F(DriveParametersTest, ASaveThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
    testing::SmallDisk disk(256);
    if (!disk.mounted()) GTEST_SKIP() << testing::SmallDisk::skip_reason();
    start(hardware::kCode8610, drive);
    file.name = disk.file("DRIVE.PRM");
    ASSERT_TRUE(platform::file_write_text(file.name, "ACCEL.RATE = 7\n"));
    // The old file is written while there is still room; only then is the disk filled. In the
    // other order there would be no old file to keep.
    disk.fill_leaving(0);
    // All the questions are answered before the write fails, so each "Debug" message needs its
    // Enter first.
    for (size_t i = 0; i < hardware::kCode5Parameters.size(); ++i)
        enter_when_shown("Debug");
    h.key_when([] { return Headless::shows("Error Writing Configuration File"); }, kKeyEnter);
    EXPECT_EQ(save_drive_parameters(file), 1);
    EXPECT_EQ(h.keys_left(), 0u);
    std::string kept;
    ASSERT_TRUE(platform::file_read_text(file.name, kept));
    EXPECT_EQ(kept, "ACCEL.RATE = 7\n");
    // Just the old file and the filler: the failed save leaves no partial file behind.
    EXPECT_EQ(disk.listing(), "DRIVE.PRM filler ");
}

TEST_F(DriveParametersTest, RestoringSendsEachLineWithItsLfThenCrAndOneMoreCr) {
    // 99 characters, to show that a long line goes out whole.
    const std::string long_line = "PLGAIN = " + std::string(90, '7');
    folder.write("DRIVE.PRM", "ACCEL.RATE = 250\r\nDIR = -1\r\n" + long_line + "\r\n");
    start(hardware::kCodeTxVavuvo);
    EXPECT_EQ(restore_drive_parameters(file), 0);
    // The CR LF of the file is turned round on the line: LF belongs to the text, and CR then ends
    // it. The single CR at the very end is the extra one.
    EXPECT_EQ(line(), "ACCEL.RATE = 250\n\rDIR = -1\n\r" + long_line + "\n\r\r");
}

// Enter once the " No answer from the controller " message names the file.
void enter_when_no_answer(Headless& h, const std::string& name) {
    // The script runs after this function has returned, when the string made from the caller's
    // literal is gone, so the name is captured by value.
    h.key_when(
        [name] {
            return Headless::shows(" No answer from the controller ") && Headless::shows(name);
        },
        kKeyEnter);
}

TEST_F(DriveParametersTest, ASaveWithoutAnswerIsSaidAndKeepsTheOldFile) {
    const std::string old = "ACCEL.RATE = 7\r\n";
    const struct {
        size_t echoed;  // bytes the controller echoes before it falls silent
        int answers;
    } cases[] = {{0, 0}, {std::string("\x03\x03PRINT ACCEL.RATE\r").size(), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.echoed);
        folder.write("DRIVE.PRM", old);
        start(hardware::kCode8610, drive);
        controller->echo_only(ControllerPeer::first(c.echoed));
        for (int i = 0; i < c.answers; ++i)
            enter_when_shown("Debug");
        enter_when_no_answer(h, "DRIVE.PRM");
        EXPECT_EQ(save_drive_parameters(file), 1);
        EXPECT_EQ(h.keys_left(), 0u);
        EXPECT_EQ(folder.read("DRIVE.PRM"), old);
        serial::comm_close();
        controller.reset();
    }
}

TEST_F(DriveParametersTest, ASaveOnALineThatGoesAwayIsSaidByThePortAndKeepsTheOldFile) {
    const std::string old = "ACCEL.RATE = 7\r\n";
    folder.write("DRIVE.PRM", old);
    // The second answer is cut short: it must not show, nor reach the file.
    start(hardware::kCode8610, [](const std::string& line) {
        // The 5 has come without its CR LF when the line goes, so it could be the start of a
        // longer number. Only the first parameter gets an Enter for its "Debug" message.
        if (line == "PRINT CYCLE.COUNT") return ControllerPeer::hang_up_after(30, "\n5");
        return drive(line);
    });
    enter_when_shown("Debug");
    const std::string said = "COM1 " + folder.serial().device_path() + ": device disconnected";
    h.key_when([said] { return Headless::shows(" SERIAL PORT ERROR ") && Headless::shows(said); },
               kKeyEnter);
    EXPECT_EQ(save_drive_parameters(file), 1);
    EXPECT_EQ(h.keys_left(), 0u);
    EXPECT_EQ(folder.read("DRIVE.PRM"), old);
}

TEST_F(DriveParametersTest, ARestoreNeedsNoLineFeedEchoAndStopsAtAnotherMissingOne) {
    folder.write("DRIVE.PRM", "DIR = -1\r\nRATIO = 1.5\r\n");
    const struct {
        ControllerPeer::Echoes echoes;
        int returned;
        std::string sent;
    } cases[] = {
        {[](size_t, char byte) { return byte != '\n'; }, 0, "DIR = -1\n\rRATIO = 1.5\n\r\r"},
        {ControllerPeer::first(3), 1, "DIR "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        start(hardware::kCodeTxVavuvo);
        controller->echo_only(c.echoes);
        if (c.returned) enter_when_no_answer(h, "DRIVE.PRM");
        EXPECT_EQ(restore_drive_parameters(file), c.returned);
        EXPECT_EQ(h.keys_left(), 0u);
        EXPECT_TRUE(controller->wait_received(c.sent.size(), 1000));
        EXPECT_EQ(line(), c.sent);
        serial::comm_close();
        controller.reset();
    }
}

TEST_F(DriveParametersTest, AMissingFileIsSaidWithItsName) {
    start(hardware::kCode8610);
    file.name = "NONE.PRM";
    h.check([] {
        EXPECT_TRUE(Headless::shows(" Configuration File does NOT exist "));
        EXPECT_TRUE(Headless::shows("NONE.PRM"));
    });
    h.keys({kKeyEnter});
    EXPECT_EQ(restore_drive_parameters(file), 1);
    EXPECT_EQ(line(), "");
}

TEST_F(DriveParametersTest, OtherHardwareIsRefusedAndNothingIsSentOrWritten) {
    // The codes without a parameter list; 2 and 5, which have one, are covered by the tests above.
    for (int code : {0, 1, 3, 4}) {
        start(code);
        // Saving and restoring have the same signature, so one loop puts both through the same
        // refusal on the same open line.
        for (int (*operation)(const ConfigurationFileName&) :
             {save_drive_parameters, restore_drive_parameters}) {
            h.check([] {
                EXPECT_TRUE(Headless::shows(" ERROR "));
                EXPECT_TRUE(
                    Headless::shows(" Current hardware mode does NOT support this option "));
            });
            h.keys({kKeyEnter});
            operation(file);
        }
        EXPECT_EQ(h.keys_left(), 0u);
        EXPECT_EQ(line(), "") << code;
        // The save must refuse before it creates its file, not merely before it asks the
        // controller.
        EXPECT_FALSE(std::filesystem::exists(folder.file("DRIVE.PRM")));
        serial::comm_close();
        controller.reset();
    }
}

TEST_F(DriveParametersTest, TheNameEntryKeepsAChangedNameAlsoOnEsc) {
    h.check([] {
        EXPECT_TRUE(Headless::shows(" ENTER CONFIGURATION FILENAME "));
        EXPECT_TRUE(Headless::shows("Filename:"));
        EXPECT_TRUE(Headless::shows("DRIVE.PRM"));
    });
    // The blanks typed after the name do not become part of it.
    h.type("AXIS1.PRM   ");
    h.keys({kKeyEsc});
    // Esc returns 0 and Enter 1, so a caller can tell them apart, but the edited name is kept in
    // both cases. The second call starts from the changed name.
    EXPECT_EQ(ask_configuration_file_name(file), 0);
    EXPECT_EQ(file.name, "AXIS1.PRM");
    h.keys({kKeyEnter});
    EXPECT_EQ(ask_configuration_file_name(file), 1);
    EXPECT_EQ(file.name, "AXIS1.PRM");
}

}  // namespace
}  // namespace tolmar::utilities

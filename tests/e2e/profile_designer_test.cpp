// End-to-end checks of the Velocity Profile item: the real tolmar binary in
// a real pseudo-terminal (which shows the graph in symbol form), a test
// controller at the far end of its serial line, and the files checked on
// disk afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "profile/profile_files.h"
#include "support/profile_controller.h"
#include "support/simulated_controller.h"
#include "support/toolkit_test.h"

namespace tolmar::testing {
namespace {

using profile::PointList;
using profile::ProfileParameters;
using profile::ProfilePoint;

// Keys drive the Velocity Profile item, and the outcome is checked on the screen, in the saved
// files and in what the controller received. The fixture keeps the Main Menu's screen before the
// item is opened, and back_to_menu() later compares against it. The keys of draw_ramp() and the
// points of ramp() describe the same drawing, so a change to one needs the other changed;
// expected_file() turns those points into the bytes to compare with. Further fixtures run the item
// with pixel graphics and with the controller simulator in place of the scripted controller.
constexpr int kGraphWaitMs = 20000;  // a silent controller holds the memory check this long

class VelocityProfileItem : public ToolkitTest {
  protected:
    // Null until play() is called, so a test that reads downloads() has to call play() first. As a
    // member of the derived class it is destroyed before the folder whose line it uses.
    std::unique_ptr<ProfileController> controller_;
    std::string menu_screen_;

    // Starts tolmar and keeps the Main Menu's screen once it is drawn whole.
    void start_at_menu() {
        start();
        // A screen kept while the menu is still being drawn would never match again in
        // back_to_menu(), so texts on its low rows 22 and 23 are awaited first.
        wait_at(22, 6, "↑,↓ ARROWS - Choose");
        wait_at(23, 0, "╚══");
        menu_screen_ = term_.screen_text();
    }
    // Waits until the screen shows the Main Menu again, every dialog closed.
    void back_to_menu() {
        // The whole screen text is compared, so a leftover dialog or a single row not restored
        // keeps this from succeeding.
        ASSERT_TRUE(term_.wait_until([&] { return term_.screen_text() == menu_screen_; }, kWaitMs))
            << term_.screen_text();
    }

    // Without an argument the controller plays its default part; a test changes fields of
    // ControllerPlay to get other replies. It takes the scratch folder's line, and tests call this
    // before they start tolmar.
    void play(ControllerPlay play = {}) {
        controller_ = std::make_unique<ProfileController>(folder_.serial(), std::move(play));
    }
    void key(VTermKey key, int times = 1, VTermModifier mod = VTERM_MOD_NONE) {
        for (int i = 0; i < times; ++i)
            term_.send_key(key, mod);
    }
    // Waiting for the question first keeps the reply from going to an earlier dialog. No Enter is
    // sent, as the y/n questions act on the single key.
    void answer(const std::string& question, const char* reply) {
        wait_for(question);
        term_.send_text(reply);
    }
    void enter_after(const std::string& text) {
        wait_for(text);
        key(VTERM_KEY_ENTER);
    }
    // The Velocity Profile item, a new profile with the default parameters.
    void new_profile() {
        // Escape leaves the parameters at their defaults, which expected_file() relies on when it
        // writes with a default ProfileParameters.
        choose('v');
        answer(" Create NEW Profile (y/n) ? ", "y");
        wait_for(" Graph Parameters ");
        key(VTERM_KEY_ESCAPE);
        enter_after(" Press ENTER to Continue ");
    }
    // The number is passed right-aligned to 7 characters, as the screen shows it: "  11122" or "
    // 0". The long limit is needed because the memory check runs before the graph appears.
    void wait_for_graph(const std::string& bytes_free) {
        ASSERT_TRUE(
            term_.wait_for_text_anywhere("Bytes Free on Controller : " + bytes_free, kGraphWaitMs))
            << term_.screen_text();
        wait_at(0, 34, " Velocity Profile ");
    }
    // Draws from (L, B) to 0.2 s and 504 units, places the point, ends at R.
    void draw_ramp() {
        // Each shifted step moves the cursor 10 pixels. 10 steps right are 100 pixels or 0.200 s,
        // and 12 steps up are 120 pixels or a velocity of 504.2.
        key(VTERM_KEY_RIGHT, 10, VTERM_MOD_SHIFT);
        key(VTERM_KEY_UP, 12, VTERM_MOD_SHIFT);
        wait_for("Time:0.200 MiliSeconds, Velocity:504.2");
        // Space places the point at the cursor. The end point needs no space: End moves to the
        // right edge at zero velocity, and leaving with Escape still gives ramp() its third point.
        term_.send_text(" ");
        key(VTERM_KEY_END);
        wait_for("Time:1.000 MiliSeconds, Velocity:0.000 ");
        key(VTERM_KEY_ESCAPE);
    }
    void save_as(const std::string& name) {
        answer(" Save To Disk (y/n) ? ", "y");
        wait_for("Save to the Filename:");
        term_.send_text(name);
        key(VTERM_KEY_ENTER);
    }
    // These are screen pixels with y growing downwards: from x 100 to 200 and from y 258 up to 138
    // is the drawn ramp, and 599 is the right edge, back at zero velocity.
    static PointList ramp() {
        PointList points;
        for (ProfilePoint p : {ProfilePoint{100, 258}, {200, 138}, {599, 258}})
            profile::append_point(points, p);
        return points;
    }
    // The bytes the library writes for the profile.
    std::string expected_file(bool download, const PointList& points) {
        // The download file also depends on the plot rectangle, taken here for a screen of 640 by
        // 350; the .BIN needs just the parameters and points. The results go under EXPECTED names,
        // apart from the files tolmar saves.
        const ProfileParameters parameters;
        const std::string name = folder_.file(download ? "EXPECTED.DLD" : "EXPECTED.BIN");
        if (download)
            profile::write_download_file(name, parameters, points,
                                         *profile::plot_rectangle(640, 350));
        else
            profile::save_profile_file(name, parameters, points);
        return folder_.read(download ? "EXPECTED.DLD" : "EXPECTED.BIN");
    }
};

TEST_F(VelocityProfileItem, DrawsSavesBothFilesAndDownloadsANewProfile) {
    play();
    start_at_menu();
    new_profile();
    wait_for_graph("  11122");
    draw_ramp();
    // The text screen is back as it was, the question's box aside.
    wait_for(" Save To Disk (y/n) ? ");
    // Skips as many line feeds as the row number and returns the text up to the next one, or up to
    // the end for a last row without one.
    auto row_of = [](const std::string& screen, int row) {
        size_t start = 0;
        for (int r = 0; r < row; ++r)
            start = screen.find('\n', start) + 1;
        return screen.substr(start, screen.find('\n', start) - start);
    };
    // Rows 8 to 12 lie under the question's box and are left out; the other 20 rows must equal the
    // kept menu. It is polled because the screen may still be being restored.
    auto restored = [&] {
        const std::string now = term_.screen_text();
        for (int row = 0; row < 25; ++row)
            if ((row < 8 || row > 12) && row_of(now, row) != row_of(menu_screen_, row))
                return false;
        return true;
    };
    EXPECT_TRUE(term_.wait_until(restored, kWaitMs)) << term_.screen_text();
    // The typed extension is not kept: the results are MOVE1.BIN and MOVE1.DLD.
    save_as("MOVE1.XYZ");
    answer(" Download To Controller (y/n) ?", "y");
    enter_after(" Profile Download Is Completed, 199 Lines of Data Transmitted ");
    enter_after(" Profile Download Completed ! ");
    back_to_menu();

    EXPECT_EQ(folder_.read("MOVE1.BIN"), expected_file(false, ramp()));
    const std::string download = expected_file(true, ramp());
    EXPECT_EQ(folder_.read("MOVE1.DLD"), download);
    ASSERT_EQ(controller_->downloads().size(), 1u);
    std::string sent = download;
    // The controller records lines ending in "\n" alone, so each pass removes one "\r" that stands
    // before a "\n", until no pair is left: "a\r\nb" becomes "a\nb".
    for (size_t at; (at = sent.find("\r\n")) != std::string::npos;)
        sent.erase(at, 1);
    EXPECT_EQ(controller_->downloads()[0], sent);
    quit();
}

TEST_F(VelocityProfileItem, AReopenedProfileLeftUnchangedIsOnlyOfferedForDownloadOnce) {
    play();
    // Both files are put there beforehand, so the item opens the graph for editing; the next test
    // leaves out the .BIN.
    profile::save_profile_file(folder_.file("MOVE.BIN"), ProfileParameters{}, ramp());
    profile::write_download_file(folder_.file("MOVE.DLD"), ProfileParameters{}, ramp(),
                                 *profile::plot_rectangle(640, 350));
    const std::string saved = folder_.read("MOVE.BIN");
    start_at_menu();
    choose('v');
    answer(" Create NEW Profile (y/n) ? ", "n");
    wait_for(" ENTER FILENAME ");
    term_.send_text("MOVE.BIN");
    key(VTERM_KEY_ENTER);
    wait_for_graph("  11122");
    wait_for("Time:0.000 MiliSeconds, Velocity:0.000 ");  // edit mode's status row
    // Nothing was changed, so Escape leads straight to the download question with no offer to
    // save.
    key(VTERM_KEY_ESCAPE);
    // After this "n" the menu must come back directly; a second download question would keep
    // back_to_menu() from matching.
    answer(" Download To Controller (y/n) ?", "n");
    back_to_menu();
    EXPECT_FALSE(term_.find_text("Save To Disk"));
    EXPECT_FALSE(term_.find_text("Download To Controller"));
    EXPECT_EQ(folder_.read("MOVE.BIN"), saved);
    quit();
}

TEST_F(VelocityProfileItem, WithOnlyTheDownloadFileThereTheDownloadAloneIsOffered) {
    play();
    profile::write_download_file(folder_.file("MOVE.DLD"), ProfileParameters{}, ramp(),
                                 *profile::plot_rectangle(640, 350));
    start_at_menu();
    choose('v');
    answer(" Create NEW Profile (y/n) ? ", "n");
    wait_for(" ENTER FILENAME ");
    // The name typed is that of a .BIN that does not exist. The .DLD beside it is enough for the
    // download question, which comes without the graph, and no .BIN may be created on the way.
    term_.send_text("MOVE.BIN");
    key(VTERM_KEY_ENTER);
    answer(" Download To Controller (y/n) ?", "y");
    enter_after(" Profile Download Is Completed, 199 Lines of Data Transmitted ");
    enter_after(" Profile Download Completed ! ");
    back_to_menu();
    ASSERT_EQ(controller_->downloads().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder_.file("MOVE.BIN")));
    quit();
}

TEST_F(VelocityProfileItem, AControllerWithoutProfilesIsWarnedAboutAndOffersNoDownload) {
    ControllerPlay controller;
    controller.profiles = false;
    play(controller);
    start_at_menu();
    new_profile();
    enter_after(" The Controller Does NOT Support Velocity Profiles ");
    // With no profile support the free memory is shown as 0, but drawing and saving go on as
    // usual.
    wait_for_graph("      0");
    key(VTERM_KEY_END);
    key(VTERM_KEY_ESCAPE);
    save_as("FLAT");
    back_to_menu();
    EXPECT_FALSE(term_.find_text("Download To Controller"));
    // No point was placed by hand, yet the file has the full kProfileFileSize.
    EXPECT_EQ(folder_.read("FLAT.BIN").size(), profile::kProfileFileSize);
    EXPECT_TRUE(controller_->downloads().empty());
    quit();
}

TEST_F(VelocityProfileItem, TooLittleMemoryIsWarnedAboutTwiceAndTheDownloadRefused) {
    ControllerPlay controller;
    controller.ulp_reply = "VELOCITY PROFILE\r\n:03000000000001FC\r\n";
    // 2000 bytes free are 930 fewer than the 2930 a profile takes. The item warns in two windows
    // before the graph, still lets the user draw and save, and refuses once the download is asked
    // for.
    controller.free_reply = "0 bytes used, 2000 bytes free \r\n";
    play(controller);
    start_at_menu();
    new_profile();
    enter_after(" The Controller Does NOT Have enough Memory ");
    enter_after("Profile Will Take   2930 Bytes, Controller Has   2000 Bytes Free.");
    wait_for_graph("   2000");
    key(VTERM_KEY_END);
    key(VTERM_KEY_ESCAPE);
    save_as("BIG");
    answer(" Download To Controller (y/n) ?", "y");
    enter_after(" Not Enough Memory For Download ");
    back_to_menu();
    EXPECT_TRUE(controller_->downloads().empty());
    quit();
}

TEST_F(VelocityProfileItem, ASilentControllerNeverHoldsTheDesignerUp) {
    start_at_menu();
    new_profile();
    // play() was not called, so nothing answers on the line. The warning comes after the memory
    // check has given up, hence the long limit.
    ASSERT_TRUE(term_.wait_for_text_anywhere(" The Controller Does NOT Support Velocity Profiles ",
                                             kGraphWaitMs))
        << term_.screen_text();
    key(VTERM_KEY_ENTER);
    wait_for_graph("      0");
    key(VTERM_KEY_ESCAPE);
    answer(" Save To Disk (y/n) ? ", "n");
    back_to_menu();
    quit();
}

// The name is passed on unchanged as the value of TOLMAR_GRAPHICS.
struct PixelForm {
    std::string name;
    std::string opening;  // what starts every image of the form
};

// The fixture already descends from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class PixelPicture : public VelocityProfileItem, public ::testing::WithParamInterface<PixelForm> {};

TEST_P(PixelPicture, TheGraphArrivesAsImagesAndACursorStepCostsATenthOfIt) {
    play();
    Launch launch({kTolmarBinary}, folder_.path());
    launch.env = {"TOLMAR_GRAPHICS=" + GetParam().name};
    launch.cell_width = 10;
    launch.cell_height = 20;
    ASSERT_TRUE(term_.start(launch)) << term_.error();
    wait_at(22, 6, "↑,↓ ARROWS - Choose");
    wait_at(23, 0, "╚══");
    menu_screen_ = term_.screen_text();
    new_profile();
    wait_for(" Memory Check ");
    // Taken while the memory check is showing, so that the search and the byte count below start
    // at the graph and leave out all that was sent before it.
    const size_t before_graph = term_.bytes_received();
    ASSERT_TRUE(term_.wait_until(
        [&] {
            return term_.raw_output().find(GetParam().opening, before_graph) != std::string::npos;
        },
        kGraphWaitMs));
    // Reads on until nothing more arrives; counting earlier would make the picture look smaller
    // than it is.
    while (term_.pump(300)) {
    }
    const size_t whole = term_.bytes_received() - before_graph;
    const std::string picture = term_.raw_output().substr(before_graph);
    EXPECT_NE(picture.find("\x1b\\"), std::string::npos);  // and ST ends it
    const size_t before_key = term_.bytes_received();
    key(VTERM_KEY_RIGHT, 1, VTERM_MOD_SHIFT);
    while (term_.pump(300)) {
    }
    const size_t step = term_.bytes_received() - before_key;
    // A step that sent nothing would pass the next check, so it is ruled out first.
    EXPECT_GT(step, 0u);
    // Multiplying the step avoids the rounding of a division: for a picture of 50000 bytes a step
    // must stay below 5000.
    EXPECT_LT(step * 10, whole) << step << " bytes for a step, " << whole << " for the picture";
    key(VTERM_KEY_ESCAPE);
    answer(" Save To Disk (y/n) ? ", "n");
    back_to_menu();
    quit();
}

// Sixel images are device control strings (ESC P ... q), kitty's
// application program commands (ESC _ G).
INSTANTIATE_TEST_SUITE_P(Forms, PixelPicture,
                         ::testing::Values(PixelForm{"sixel", "\x1bP"},
                                           PixelForm{"kitty", "\x1b_G"}),
                         CaseName());

TEST_F(VelocityProfileItem, AResizedTerminalGetsTheWholeGraphAgain) {
    play();
    start_at_menu();
    new_profile();
    wait_for_graph("  11122");
    term_.resize(30, 100);
    // The resize clears the terminal; the graph comes back whole, not only
    // where a key changes it.
    while (term_.pump(1500)) {
    }
    // One step from the start shows 0.020, proof that the designer still takes keys at the new
    // size.
    key(VTERM_KEY_RIGHT, 1, VTERM_MOD_SHIFT);
    wait_for("Time:0.020 MiliSeconds");
    while (term_.pump(500)) {
    }
    EXPECT_EQ(term_.text_at(0, 34, 18), " Velocity Profile ") << term_.screen_text();
    EXPECT_TRUE(term_.find_text("Bytes Free on Controller :   11122")) << term_.screen_text();
    key(VTERM_KEY_ESCAPE);
    answer(" Save To Disk (y/n) ? ", "n");
    // The kept menu screen dates from before the resize and has another size, so back_to_menu()
    // could not match here.
    wait_for(" Main Menu ");
    quit();
}

TEST_F(VelocityProfileItem, ATerminalThatShowsNoGraphGetsTheWarningAndTheMenuBack) {
    play();
    // The setting has to be in the environment at the start, so the menu is awaited and kept here
    // instead of in start_at_menu().
    launch({}, {"TOLMAR_GRAPHICS=none"});
    wait_at(22, 6, "↑,↓ ARROWS - Choose");
    wait_at(23, 0, "╚══");
    menu_screen_ = term_.screen_text();
    new_profile();
    enter_after(" NO Graph Mode Possible ");
    back_to_menu();
    quit();
}

TEST_F(VelocityProfileItem, ALongNameIsCutToEightAndAFailedSaveAsksForAnotherName) {
    play();
    // A directory in the file's place makes the write fail whatever the user's rights. The .BIN is
    // still written under the name cut from 10 characters to 8, as the comparison at the end
    // shows.
    std::filesystem::create_directory(folder_.file("LONGNAME.DLD"));  // cannot be written
    start_at_menu();
    new_profile();
    wait_for_graph("  11122");
    draw_ramp();
    save_as("LONGNAME12");
    wait_for("LONGNAME.DLD");  // the message's title names the file
    enter_after(" Cannot Write That File ! ");
    // The drawing is still there: the dialog asks again, and a good name
    // saves the same drawing, then offers the download.
    wait_for("Save to the Filename:");
    term_.send_text("RAMP");  // the first key typed replaces the kept name
    key(VTERM_KEY_ENTER);
    answer(" Download To Controller (y/n) ?", "n");
    back_to_menu();
    // Compared whole but not printed: the files are binary and long.
    EXPECT_TRUE(folder_.read("LONGNAME.BIN") == expected_file(false, ramp()));
    EXPECT_TRUE(folder_.read("RAMP.BIN") == expected_file(false, ramp()));
    EXPECT_TRUE(folder_.read("RAMP.DLD") == expected_file(true, ramp()));
    EXPECT_TRUE(controller_->downloads().empty());
    quit();
}

// The same against the real controller simulator on COM1.
class VelocityProfileWithSimulator : public VelocityProfileItem {
  protected:
    // The simulator is told to make its link at this path, and tolmar gets the same path as COM1.
    std::string link_ = folder_.file("SIMCOM1");

    // The simulator is passed in already constructed, because tolmar opens COM1 as it starts and
    // the link must exist by then.
    void start_with(SimulatedController& sim) {
        ASSERT_TRUE(sim.started()) << sim.error();
        launch({}, {"TOLMAR_COM1=" + link_});
        wait_at(22, 6, "↑,↓ ARROWS - Choose");
        wait_at(23, 0, "╚══");
        menu_screen_ = term_.screen_text();
    }
};

TEST_F(VelocityProfileWithSimulator, ADownloadedProfileIsStoredAndReportedThroughUlp) {
    SimulatedController sim({"--kind", "tx", "--pace", "none", "--link", link_});
    start_with(sim);
    new_profile();
    wait_for_graph("   8192");  // no profile stored yet
    draw_ramp();
    save_as("MOVE1");
    answer(" Download To Controller (y/n) ?", "y");
    enter_after(" Profile Download Is Completed, 199 Lines of Data Transmitted ");
    enter_after(" Profile Download Completed ! ");
    back_to_menu();
    EXPECT_EQ(folder_.read("MOVE1.DLD"), expected_file(true, ramp()));
    quit();

    // tolmar has quit by now; while it held the line, it could take part of the reply meant for
    // this reader.
    LineEnd line(sim.device_path());
    line.send("ULP\r");
    // The record's data begins with 0B72, which is 2930, the size the memory warning gives for a
    // profile.
    EXPECT_NE(line.receive_until_quiet(500).find(":030000000B72017F"), std::string::npos);
    EXPECT_EQ(sim.stop(), 0);
}

TEST_F(VelocityProfileWithSimulator, An8610IsWarnedAboutAndOffersNoDownload) {
    SimulatedController sim({"--kind", "8610", "--pace", "none", "--link", link_});
    start_with(sim);
    new_profile();
    // The simulated 8610 must lead to the same screens as the scripted controller whose profiles
    // field is false.
    enter_after(" The Controller Does NOT Support Velocity Profiles ");
    wait_for_graph("      0");
    key(VTERM_KEY_END);
    key(VTERM_KEY_ESCAPE);
    save_as("FLAT");
    back_to_menu();
    EXPECT_EQ(folder_.read("FLAT.BIN").size(), profile::kProfileFileSize);
    quit();
    EXPECT_EQ(sim.stop(), 0);
}

}  // namespace
}  // namespace tolmar::testing

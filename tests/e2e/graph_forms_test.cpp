// End-to-end checks of the profile graph in each of its terminal forms: the
// real tolmar binary in a pseudo-terminal whose window size tells its cell
// size, a test controller on its serial line, and what the program writes
// read back as a terminal shows it (the symbol form through the terminal
// emulator library, the pixel forms through a replay of their images).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/terminal/picture_codes.h"
#include "support/picture_replay.h"
#include "support/profile_controller.h"
#include "support/toolkit_test.h"

namespace tolmar::testing {
namespace {

constexpr int kGraphWaitMs = 20000;
constexpr int kWidth = 640;  // the graph's screen
constexpr int kHeight = 350;
constexpr int kSixelHeight = 354;  // as sent, in whole bands of six rows
constexpr int kQuietMs = 300;
const Pixel kBlue{0x00, 0x00, 0xAA};
const Pixel kWhite{0xFF, 0xFF, 0xFF};

struct Cells {
    int width = 10;
    int height = 20;
};

bool near(const Pixel& a, const Pixel& b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

class GraphForms : public ToolkitTest {
  protected:
    std::unique_ptr<ProfileController> controller_;
    Cells cells_;
    int rows_ = 25;

    // Starts tolmar with TOLMAR_GRAPHICS set to the form and opens a new
    // profile's graph, once the program has settled there.
    void open_graph(const std::string& form, Cells cells = {}, int rows = 25) {
        cells_ = cells;
        rows_ = rows;
        controller_ = std::make_unique<ProfileController>(folder_.serial(), ControllerPlay{});
        Launch launch({kTolmarBinary}, folder_.path());
        launch.env = {"TOLMAR_GRAPHICS=" + form};
        launch.rows = rows;
        launch.cell_width = cells.width;
        launch.cell_height = cells.height;
        ASSERT_TRUE(term_.start(launch)) << term_.error();
        wait_for(" Main Menu ");
        choose('v');
        wait_for(" Create NEW Profile (y/n) ? ");
        term_.send_text("y");
        wait_for(" Graph Parameters ");
        term_.send_key(VTERM_KEY_ESCAPE);
        wait_for(" Press ENTER to Continue ");
        term_.send_key(VTERM_KEY_ENTER);
        wait_for(" Memory Check ");
        ASSERT_TRUE(
            term_.wait_until([&] { return !term_.find_text(" Memory Check "); }, kGraphWaitMs));
        settle();
    }
    void settle() {
        while (term_.pump(kQuietMs)) {
        }
    }
    void step(VTermKey key = VTERM_KEY_RIGHT) {
        term_.send_key(key, VTERM_MOD_SHIFT);
        settle();
    }
    void resize(int rows, Cells cells) {
        cells_ = cells;
        rows_ = rows;
        term_.resize(rows, 80, cells.width, cells.height);
        settle();
    }
    // What the terminal shows of the bytes written from `from` on.
    PictureReplay replay(size_t from = 0) const {
        PictureReplay shown(80, rows_, cells_.width, cells_.height);
        shown.feed(std::string_view(term_.raw_output()).substr(from));
        return shown;
    }
    std::string output_since(size_t from) const { return term_.raw_output().substr(from); }
    static bool same_picture(const PictureReplay& a, const PictureReplay& b) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!(a.pixel(x, y) == b.pixel(x, y))) {
                    ADD_FAILURE() << "the pictures differ first at " << x << "," << y;
                    return false;
                }
        return true;
    }
    static bool has_picture_bytes(const std::string& bytes) {
        return bytes.find("\x1bP") != std::string::npos ||
               bytes.find("\x1b_G") != std::string::npos;
    }
    void leave() {
        term_.send_key(VTERM_KEY_ESCAPE);
        wait_for(" Save To Disk (y/n) ? ");
        term_.send_text("n");
        wait_for(" Main Menu ");
        quit();
    }
};

struct FormCase {
    std::string name;
    friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
};

class PixelForm : public GraphForms, public ::testing::WithParamInterface<FormCase> {};

// The steps sent one by one leave on the terminal the picture that a whole
// new one shows; the picture's surroundings are the screen's blue; sixel
// images end at a cell row's end or at the picture's last band; kitty
// keeps one image, compressed, and edits it in place.
TEST_P(PixelForm, StepsLeaveWhatAWholePictureShowsInTheScreensColours) {
    open_graph(GetParam().name);
    {
        const PictureReplay first = replay();
        EXPECT_EQ(first.pixel(100, 20), kWhite);  // the plot's top left corner
        EXPECT_TRUE(near(first.pixel(300, 100), kBlue));
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x) {
                if (x >= kWidth || y >= kHeight) {
                    ASSERT_TRUE(near(first.pixel(x, y), kBlue)) << x << "," << y;
                }
            }
    }
    std::vector<size_t> step_bytes;
    for (int i = 0; i < 6; ++i) {
        const size_t before = term_.bytes_received();
        step(i % 3 == 2 ? VTERM_KEY_LEFT : VTERM_KEY_RIGHT);
        step_bytes.push_back(term_.bytes_received() - before);
    }
    const PictureReplay stepped = replay();
    const size_t resized_at = term_.bytes_received();
    resize(26, cells_);  // the terminal is cleared: the whole picture comes again
    const PictureReplay whole = replay(resized_at);
    EXPECT_TRUE(same_picture(stepped, whole));

    for (size_t bytes : step_bytes) {
        EXPECT_GT(bytes, 0u);
        EXPECT_LT(bytes, 2000u);
    }
    if (GetParam().name == "sixel") {
        for (const SixelImage& image : stepped.sixels()) {
            const int bottom = image.row * cells_.height + image.height;
            EXPECT_EQ(image.height % 6, 0) << image.row << "," << image.col;
            EXPECT_EQ(image.bands * 6, image.height) << image.row << "," << image.col;
            EXPECT_FALSE(image.painted_beyond_height);
            EXPECT_TRUE(bottom % cells_.height == 0 || bottom == kSixelHeight) << bottom;
            EXPECT_LE(bottom, kSixelHeight);
        }
    } else {
        EXPECT_EQ(stepped.kitty_images(), std::vector<uint32_t>{1});
        EXPECT_EQ(whole.kitty_images(), std::vector<uint32_t>{1});
        int transmissions = 0;
        for (const KittyCommand& command : stepped.kitty_commands()) {
            EXPECT_TRUE(command.decoded);
            EXPECT_EQ(command.key("q"), "2");
            EXPECT_EQ(command.key("o"), "z");
            if (command.key("a") == "T") {
                ++transmissions;
                EXPECT_LT(command.payload_bytes, 64u * 1024);
            } else {
                EXPECT_EQ(command.key("a"), "f");
            }
        }
        EXPECT_EQ(transmissions, 1);
    }
    leave();
}

// A font size change tells the program through a resize: the picture, and
// each step after it, is placed for the new cells.
TEST_P(PixelForm, ANewCellSizeGetsThePicturePlacedForIt) {
    open_graph(GetParam().name);
    const PictureReplay before = replay();
    const size_t resized_at = term_.bytes_received();
    resize(25, Cells{12, 24});
    EXPECT_TRUE(same_picture(before, replay(resized_at)));
    step();
    const PictureReplay stepped = replay(resized_at);
    const size_t whole_at = term_.bytes_received();
    resize(26, Cells{12, 24});
    EXPECT_TRUE(same_picture(stepped, replay(whole_at)));
    leave();
}

INSTANTIATE_TEST_SUITE_P(Forms, PixelForm, ::testing::Values(FormCase{"sixel"}, FormCase{"kitty"}),
                         CaseName());

class AnyForm : public GraphForms, public ::testing::WithParamInterface<FormCase> {};

// Below 80 x 25 the size message stays, nothing of the graph is drawn over
// it and a key rings the bell instead of moving the cursor unseen; large
// enough again, the whole graph comes back as it was.
TEST_P(AnyForm, TooSmallTheSizeMessageStaysAndKeysRing) {
    const bool symbols = GetParam().name == "symbols";
    open_graph(GetParam().name);
    const PictureReplay before = replay();
    const std::string screen_before = term_.screen_text();
    const size_t shrunk_at = term_.bytes_received();
    resize(24, cells_);
    ASSERT_TRUE(term_.find_text("(this one is 80 x 24)")) << term_.screen_text();
    const int bells = term_.bells();
    step();
    EXPECT_EQ(term_.bells(), bells + 1);
    term_.wait_until([] { return false; }, kQuietMs);
    EXPECT_TRUE(term_.find_text("(this one is 80 x 24)")) << term_.screen_text();
    const std::string while_small = output_since(shrunk_at);
    EXPECT_FALSE(has_picture_bytes(while_small));
    EXPECT_EQ(while_small.find("\xe2\x96"), std::string::npos);  // no block elements
    const size_t grown_at = term_.bytes_received();
    resize(25, cells_);
    if (symbols)
        EXPECT_EQ(term_.screen_text(), screen_before);
    else
        EXPECT_TRUE(same_picture(before, replay(grown_at)));
    leave();
}

INSTANTIATE_TEST_SUITE_P(Forms, AnyForm,
                         ::testing::Values(FormCase{"symbols"}, FormCase{"sixel"},
                                           FormCase{"kitty"}),
                         CaseName());

// Sixels asked for by name in a window whose cells cannot hold the
// picture: a message says what is needed, no image is cut short, keys
// ring; a window large enough gets the picture.
TEST_F(GraphForms, ForcedSixelsInATooSmallWindowSaySo) {
    open_graph("sixel", Cells{8, 14});
    EXPECT_TRUE(
        term_.find_text("The graph's sixel picture needs a window of at least 640 x 378 pixels"))
        << term_.screen_text();
    EXPECT_TRUE(term_.find_text("(this one is 640 x 350)")) << term_.screen_text();
    EXPECT_FALSE(has_picture_bytes(term_.raw_output()));
    const int bells = term_.bells();
    step();
    EXPECT_EQ(term_.bells(), bells + 1);
    const size_t grown_at = term_.bytes_received();
    resize(27, Cells{8, 14});
    EXPECT_TRUE(has_picture_bytes(output_since(grown_at)));
    EXPECT_FALSE(term_.find_text("needs a window")) << term_.screen_text();
    const PictureReplay shown = replay(grown_at);
    EXPECT_EQ(shown.pixel(100, 20), kWhite);
    leave();
}

struct SymbolCase {
    std::string name;
    const char* form;
    unsigned bottom_parts;  // the parts of a cell a line along its bottom inks
    unsigned left_column;   // the parts a vertical line inks, on either side
    unsigned right_column;
    char32_t (*character)(unsigned);
    unsigned part_count;
    friend void PrintTo(const SymbolCase& c, std::ostream* os) { *os << c.name; }
};

class SymbolForm : public GraphForms, public ::testing::WithParamInterface<SymbolCase> {};

// The symbol forms use only their own block characters (quadrants unless
// sextants are asked for), the labels read whole whatever the grid and the
// cursor do beside them, and each grid line stands on its label's row.
TEST_P(SymbolForm, LabelsStayWholeAndGridLinesStandOnTheirRows) {
    const SymbolCase& c = GetParam();
    open_graph(c.form, Cells{0, 0});
    std::u32string blocks;
    for (unsigned parts = 0; parts < c.part_count; ++parts)
        blocks += c.character(parts);
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) {
            const char32_t ch = term_.cell(row, col).ch;
            ASSERT_TRUE((ch >= U' ' && ch <= U'~') || blocks.find(ch) != std::u32string::npos)
                << "U+" << std::hex << uint32_t(ch) << " at " << std::dec << row << "," << col;
        }
    EXPECT_EQ(term_.text_at(1, 6, 6), "1000.0");  // the tick beside it leaves the last digit
    EXPECT_EQ(term_.text_at(14, 6, 5), "200.0");
    EXPECT_EQ(term_.text_at(19, 11, 4), "0.00");  // the cursor stands above it at 0 ms
    // The 200.0 line, at the top pixel row of the row below its label, is
    // drawn along the bottom of the label's row.
    auto parts_of = [&](char32_t ch) {
        for (unsigned parts = 0; parts < c.part_count; ++parts)
            if (c.character(parts) == ch) return parts;
        return 0u;
    };
    int along_bottom = 0, below = 0;
    for (int col = 13; col < 74; ++col) {
        if ((parts_of(term_.cell(14, col).ch) & c.bottom_parts) == c.bottom_parts) ++along_bottom;
        const unsigned parts = parts_of(term_.cell(15, col).ch);
        if (parts != 0 && parts != c.left_column && parts != c.right_column) ++below;
    }
    EXPECT_GT(along_bottom, 50) << term_.screen_text();
    EXPECT_EQ(below, 0) << term_.screen_text();
    leave();
}

INSTANTIATE_TEST_SUITE_P(Forms, SymbolForm,
                         ::testing::Values(SymbolCase{"quadrants", "symbols", 12, 5, 10,
                                                      graph_terminal::quadrant_character, 16},
                                           SymbolCase{"sextants", "sextants", 48, 21, 42,
                                                      graph_terminal::sextant_character, 64}),
                         CaseName());

}  // namespace
}  // namespace tolmar::testing

// The terminal side of the graphics screen. The picture is cut into tiles
// and a present compares every tile with what the terminal shows, so only
// the tiles that differ are converted and sent: in symbol form as cells of
// the text renderer, in pixel form as one sixel image or kitty edit per run
// of changed tiles. Everything runs on the caller's thread, once per call.
#include "graphics/terminal/graph_display.h"

#include <chafa.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string_view>

#include "graphics/terminal/picture_codes.h"
#include "terminal/terminal.h"

extern char** environ;

namespace tolmar::graph_terminal {
namespace {

constexpr int kSymbolCols = 80;
constexpr int kSymbolRows = 25;
constexpr uint8_t kPictureAttr = 0x1F;  // bright white on blue, the graph's two colours
constexpr int kQueryMs = 300;           // how long a terminal that does not answer holds the start
constexpr int kSixelAttribute = 4;      // in the primary device attributes answer
constexpr int kSixelBand = 6;
constexpr uint32_t kKittyImage = 1;  // the one image id the picture uses
// The graph puts a label at text row y / row height + 0.9, so a line in the
// top tenth of a text row stands beside the label of the row above. The
// symbol form samples its cells that much lower, which keeps every grid
// line on the row of its label.
constexpr double kLabelRowLead = 0.1;

// The numbers of an answer such as ESC "[?62;4;22c" or ESC "[6;20;10t".
std::vector<int> answer_numbers(const std::string& answer) {
    std::vector<int> numbers;
    int value = -1;
    for (char c : answer) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
        } else {
            if (value >= 0) numbers.push_back(value);
            value = -1;
        }
    }
    return numbers;
}

bool is_pixel_form(GraphForm form) {
    return form == GraphForm::Sixel || form == GraphForm::Kitty;
}

// Terminals that draw the block and sextant characters themselves rather
// than take them from a font, so sextants render whatever the font.
bool draws_sextants() {
    const std::string_view term = std::getenv("TERM") != nullptr ? std::getenv("TERM") : "";
    const std::string_view program =
        std::getenv("TERM_PROGRAM") != nullptr ? std::getenv("TERM_PROGRAM") : "";
    return term == "xterm-kitty" || term.substr(0, 4) == "foot" || program == "WezTerm";
}

// Which pictures the terminal can show: its database entry, then the
// sixel attribute of its device attributes.
TerminalAbilities ask_abilities() {
    TerminalAbilities abilities;
    ChafaTermDb* db = chafa_term_db_get_default();
    ChafaTermInfo* info = chafa_term_db_detect(db, environ);
    abilities.sixel = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS);
    abilities.kitty = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
    chafa_term_info_unref(info);
    if (const std::optional<std::string> attributes =
            platform::terminal_query("\x1b[c", 'c', kQueryMs)) {
        const std::vector<int> numbers = answer_numbers(*attributes);
        // The first number is the terminal's class, the others what it can do.
        if (std::find(numbers.begin() + (numbers.empty() ? 0 : 1), numbers.end(),
                      kSixelAttribute) != numbers.end())
            abilities.sixel = true;
    }
    abilities.sextants = draws_sextants();
    return abilities;
}

// The window's size in cells and the size of a cell in pixels: from the
// kernel's window size, else (when ask holds) the terminal's answer to the
// cell size request, else to the window size request. A terminal that
// answers neither is not asked again: ask is cleared.
void measure_cells(TerminalAbilities& abilities, bool& ask) {
    abilities.cell_width = abilities.cell_height = 0;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        abilities.cols = size.ws_col;
        abilities.rows = size.ws_row;
        if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
            abilities.cell_width = size.ws_xpixel / size.ws_col;
            abilities.cell_height = size.ws_ypixel / size.ws_row;
        }
    }
    if (abilities.cell_width > 0 || !ask) return;
    if (const std::optional<std::string> cell =
            platform::terminal_query("\x1b[16t", 't', kQueryMs)) {
        const std::vector<int> numbers = answer_numbers(*cell);
        if (numbers.size() == 3 && numbers[0] == 6) {
            abilities.cell_height = numbers[1];
            abilities.cell_width = numbers[2];
        }
    }
    if (abilities.cell_width == 0 && abilities.cols > 0)
        if (const std::optional<std::string> window =
                platform::terminal_query("\x1b[14t", 't', kQueryMs)) {
            const std::vector<int> numbers = answer_numbers(*window);
            if (numbers.size() == 3 && numbers[0] == 4) {
                abilities.cell_height = numbers[1] / abilities.rows;
                abilities.cell_width = numbers[2] / abilities.cols;
            }
        }
    if (abilities.cell_width <= 0 || abilities.cell_height <= 0) {
        abilities.cell_width = abilities.cell_height = 0;
        ask = false;
    }
}

int tiles_for(int pixels, int tile) {
    return (pixels + tile - 1) / tile;
}

std::string cursor_to(int row, int col) {
    char place[32];
    std::snprintf(place, sizeof place, "\x1b[%d;%dH", row + 1, col + 1);
    return place;
}

// The whole terminal blanked in the screen's background colour, so nothing
// around the picture shows the terminal's own.
std::string background_fill(uint8_t colour) {
    const graphics::Rgb rgb = graphics::palette_colour(colour);
    char fill[64];
    std::snprintf(fill, sizeof fill, "\x1b[0;48;2;%d;%d;%dm\x1b[2J\x1b[0m", rgb.r, rgb.g, rgb.b);
    return fill;
}

}  // namespace

int sent_height(GraphForm form, int height) {
    return form == GraphForm::Sixel ? tiles_for(height, kSixelBand) * kSixelBand : height;
}

namespace {

// The terminal rows a pixel picture height rows high takes as it is sent,
// a sixel picture's spare row included.
int rows_needed(GraphForm form, int height, int cell_height) {
    return tiles_for(sent_height(form, height), cell_height) + (form == GraphForm::Sixel ? 1 : 0);
}

}  // namespace

bool picture_fits(GraphForm form, const TerminalAbilities& abilities, int width, int height) {
    if (!is_pixel_form(form)) return true;
    if (abilities.cell_width <= 0 || abilities.cell_height <= 0) return false;
    return tiles_for(width, abilities.cell_width) <= abilities.cols &&
           rows_needed(form, height, abilities.cell_height) <= abilities.rows;
}

GraphForm choose_graph_form(const TerminalAbilities& abilities, int width, int height,
                            const char* wanted) {
    const std::string_view want = wanted != nullptr ? wanted : "";
    const GraphForm symbols = abilities.sextants ? GraphForm::Sextants : GraphForm::Symbols;
    const bool sized = abilities.cell_width > 0;
    if (want == "symbols") return GraphForm::Symbols;
    if (want == "sextants") return GraphForm::Sextants;
    if (want == "sixel") return sized ? GraphForm::Sixel : symbols;
    if (want == "kitty") return sized ? GraphForm::Kitty : symbols;
    if (!want.empty() && want != "auto") return symbols;
    if (abilities.kitty && picture_fits(GraphForm::Kitty, abilities, width, height))
        return GraphForm::Kitty;
    if (abilities.sixel && picture_fits(GraphForm::Sixel, abilities, width, height))
        return GraphForm::Sixel;
    return symbols;
}

// How the picture is cut: tiles of width x height pixels, across x down of
// them, each rows_each terminal rows high. A pixel tile is a cell wide; a
// sixel tile is as many cell rows as make a whole number of bands, so an
// image of whole tiles ends at a cell row's end.
struct GraphDisplay::Tiles {
    int width;
    int height;
    int across;
    int down;
    int rows_each;
};

std::unique_ptr<GraphDisplay> GraphDisplay::open(int width, int height) {
    if (!platform::terminal_is_open() || width <= 0 || height <= 0) return nullptr;
    const char* wanted = std::getenv("TOLMAR_GRAPHICS");
    if (wanted != nullptr && std::string_view(wanted) == "none") return nullptr;
    return std::unique_ptr<GraphDisplay>(new GraphDisplay(
        ask_abilities(), wanted != nullptr ? std::optional<std::string>(wanted) : std::nullopt,
        width, height));
}

GraphDisplay::GraphDisplay(const TerminalAbilities& abilities, std::optional<std::string> wanted,
                           int width, int height)
    : abilities_(abilities),
      wanted_(std::move(wanted)),
      form_(GraphForm::Symbols),
      width_(width),
      height_(height),
      ask_cell_size_(abilities.sixel || abilities.kitty ||
                     (wanted_ && (*wanted_ == "sixel" || *wanted_ == "kitty"))) {
    measure_again();
    platform::terminal_begin_picture();
}

GraphDisplay::~GraphDisplay() {
    if (kitty_image_) platform::terminal_write_picture_bytes(kitty_delete(kKittyImage));
    platform::terminal_end_picture();
}

// The cell size and the form again, for a window that may have changed.
void GraphDisplay::measure_again() {
    measure_cells(abilities_, ask_cell_size_);
    form_ = choose_graph_form(abilities_, width_, height_, wanted_ ? wanted_->c_str() : nullptr);
    if (form_ != GraphForm::Kitty && kitty_image_) {
        platform::terminal_write_picture_bytes(kitty_delete(kKittyImage));
        kitty_image_ = false;
    }
}

GraphDisplay::Tiles GraphDisplay::tiles() const {
    if (!is_pixel_form(form_)) {
        const int w = tiles_for(width_, kSymbolCols);
        const int h = tiles_for(height_, kSymbolRows);
        return {w, h, tiles_for(width_, w), tiles_for(height_, h), 1};
    }
    const int cw = abilities_.cell_width;
    const int ch = abilities_.cell_height;
    const int rows_each = form_ == GraphForm::Sixel ? kSixelBand / std::gcd(ch, kSixelBand) : 1;
    return {cw, ch * rows_each, tiles_for(width_, cw),
            tiles_for(sent_height(form_, height_), ch * rows_each), rows_each};
}

void GraphDisplay::show_fit_message() {
    const int cw = abilities_.cell_width;
    const int ch = abilities_.cell_height;
    const std::string lines[] = {
        std::string("The graph's ") + (form_ == GraphForm::Sixel ? "sixel" : "kitty") +
            " picture needs a window of at least " + std::to_string(tiles_for(width_, cw) * cw) +
            " x " + std::to_string(rows_needed(form_, height_, ch) * ch) + " pixels",
        "(this one is " + std::to_string(abilities_.cols * cw) + " x " +
            std::to_string(abilities_.rows * ch) + ")"};
    const int top = std::max(0, abilities_.rows / 2 - 1);
    for (int i = 0; i < 2 && top + i < abilities_.rows; ++i) {
        const int col = std::max(0, (abilities_.cols - int(lines[i].size())) / 2);
        for (size_t c = 0; c < lines[i].size() && col + int(c) < abilities_.cols - 1; ++c)
            platform::terminal_put_picture_cell(top + i, col + int(c), char32_t(lines[i][c]),
                                                kPictureAttr);
    }
    platform::terminal_show_picture_cells();
    message_shown_ = true;
}

void GraphDisplay::present(const graphics::Framebuffer& screen, const graphics::TextCells& text) {
    if (platform::terminal_take_picture_cleared()) {
        measure_again();
        shown_.clear();
        cells_.clear();
        message_shown_ = false;
    }
    if (platform::terminal_too_small()) {
        showing_ = false;
        return;
    }
    if (!picture_fits(form_, abilities_, width_, height_)) {
        if (!message_shown_) show_fit_message();
        showing_ = false;
        return;
    }
    showing_ = true;
    const Tiles t = tiles();
    const std::vector<uint8_t>& now = screen.pixels();
    std::vector<bool> changed(size_t(t.across) * size_t(t.down), shown_.empty());
    bool any = shown_.empty();
    if (!shown_.empty())
        for (int y = 0; y < height_; ++y) {
            const size_t row = size_t(y) * size_t(width_);
            for (int tx = 0; tx < t.across; ++tx) {
                const int left = tx * t.width;
                const int span = std::min(t.width, width_ - left);
                if (std::memcmp(now.data() + row + size_t(left), shown_.data() + row + size_t(left),
                                size_t(span)) == 0)
                    continue;
                changed[size_t(y / t.height) * size_t(t.across) + size_t(tx)] = true;
                any = true;
            }
        }
    if (!any) return;
    if (is_pixel_form(form_))
        present_pixels(screen, t, std::move(changed));
    else
        present_symbols(screen, text, t, changed);
    shown_ = now;
}

void GraphDisplay::present_symbols(const graphics::Framebuffer& screen,
                                   const graphics::TextCells& text, const Tiles& t,
                                   const std::vector<bool>& changed) {
    const graphics::ConsoleFont& font = screen.font();
    // Where a tile is a cell of the screen's text grid, its text shows as itself.
    const bool text_tiles = font.width() == t.width && font.height() == t.height &&
                            text.cols() == t.across && text.rows() == t.down;
    auto text_at = [&](int row, int col) -> char { return text_tiles ? text.at(row, col) : 0; };
    const int parts_down = form_ == GraphForm::Sextants ? 3 : 2;
    const double lead = t.height * kLabelRowLead;
    // The first pixel row of each row of parts, the picture's top and
    // bottom edge included.
    std::vector<int> part_top(size_t(t.down * parts_down) + 1);
    for (size_t k = 0; k < part_top.size(); ++k)
        part_top[k] =
            std::clamp(int(std::ceil(double(k) * t.height / parts_down + lead)), 0, height_);
    part_top.front() = 0;
    part_top.back() = height_;
    const uint8_t background = screen.background();

    if (cells_.empty()) cells_.assign(size_t(t.across) * size_t(t.down), U'\0');
    const bool all = std::find(changed.begin(), changed.end(), false) == changed.end();
    for (int ty = 0; ty < t.down; ++ty)
        for (int tx = 0; tx < t.across; ++tx) {
            // A cell's parts reach down into the tile below.
            auto tile_changed = [&](int row) {
                return row < t.down && changed[size_t(row) * size_t(t.across) + size_t(tx)];
            };
            if (!all && !tile_changed(ty) && !tile_changed(ty + 1)) continue;
            char32_t glyph = char32_t(text_at(ty, tx));
            if (glyph == 0) {
                unsigned parts = 0;
                for (int py = 0; py < parts_down; ++py)
                    for (int px = 0; px < 2; ++px) {
                        const int left = tx * t.width + px * t.width / 2;
                        const int right = std::min(tx * t.width + (px + 1) * t.width / 2, width_);
                        const size_t k = size_t(ty * parts_down + py);
                        bool ink = false;
                        for (int y = part_top[k]; y < part_top[k + 1] && !ink; ++y)
                            for (int x = left; x < right && !ink; ++x)
                                ink = screen.pixel(x, y) != background &&
                                      text_at(y / t.height, x / t.width) == 0;
                        if (ink) parts |= 1u << (py * 2 + px);
                    }
                glyph = parts_down == 3 ? sextant_character(parts) : quadrant_character(parts);
            }
            char32_t& shown = cells_[size_t(ty) * size_t(t.across) + size_t(tx)];
            if (glyph == shown) continue;
            platform::terminal_put_picture_cell(ty, tx, glyph, kPictureAttr);
            shown = glyph;
        }
    platform::terminal_show_picture_cells();
}

void GraphDisplay::present_pixels(const graphics::Framebuffer& screen, const Tiles& t,
                                  std::vector<bool> changed) {
    const bool sixel = form_ == GraphForm::Sixel;
    const int bottom = sent_height(form_, height_);
    std::string out;
    if (shown_.empty()) {
        out += background_fill(screen.background());
        // Kitty takes the whole picture as one image, sent again in place.
        if (!sixel) {
            out += cursor_to(0, 0);
            out += kitty_transmit(kKittyImage, pixel_block(screen, 0, 0, width_, height_));
            kitty_image_ = true;
            platform::terminal_write_picture_bytes(out);
            return;
        }
    }
    auto is_changed = [&](int row, int col) {
        return changed[size_t(row) * size_t(t.across) + size_t(col)];
    };
    for (int ty = 0; ty < t.down; ++ty)
        for (int tx = 0; tx < t.across;) {
            if (!is_changed(ty, tx)) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < t.across && is_changed(ty, end))
                ++end;
            // Rows below with the same run of changed tiles go into the same image.
            auto same_run = [&](int row) {
                for (int x = tx; x < end; ++x)
                    if (!is_changed(row, x)) return false;
                return (tx == 0 || !is_changed(row, tx - 1)) &&
                       (end == t.across || !is_changed(row, end));
            };
            int rows = 1;
            while (ty + rows < t.down && same_run(ty + rows))
                ++rows;
            const int left = tx * t.width;
            const int top = ty * t.height;
            if (sixel) {
                // Whole tiles, but no further than the picture's last band.
                const int h = std::min(rows * t.height, bottom - top);
                out += cursor_to(ty * t.rows_each, tx);
                out += sixel_image(pixel_block(screen, left, top, (end - tx) * t.width, h));
            } else {
                const int w = std::min((end - tx) * t.width, width_ - left);
                const int h = std::min(rows * t.height, height_ - top);
                out += kitty_edit(kKittyImage, left, top, pixel_block(screen, left, top, w, h));
            }
            for (int row = ty + 1; row < ty + rows; ++row)
                for (int x = tx; x < end; ++x)
                    changed[size_t(row) * size_t(t.across) + size_t(x)] = false;
            tx = end;
        }
    platform::terminal_write_picture_bytes(out);
}

}  // namespace tolmar::graph_terminal

// The terminal side of the graphics screen. The picture is cut into tiles
// (one terminal cell each); a present compares every tile with what the
// terminal shows and sends only the tiles that differ: in symbol form as
// ncurses cells, in pixel form as one sixel or kitty image per run of
// changed tiles in a row, placed at the run's first cell.
#include "platform/graph_terminal/graph_display.h"

#include <chafa.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/terminal.h"

extern char** environ;

namespace tolmar::graph_terminal {
namespace {

constexpr int kSymbolCols = 80;
constexpr int kSymbolRows = 25;
constexpr uint8_t kPictureAttr = 0x1F;  // bright white on blue, the graph's two colours
constexpr int kQueryMs = 300;           // how long a terminal that does not answer holds the start
constexpr int kSixelAttribute = 4;      // in the primary device attributes answer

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

TerminalAbilities ask_terminal() {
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
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        abilities.cols = size.ws_col;
        abilities.rows = size.ws_row;
        if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
            abilities.cell_width = size.ws_xpixel / size.ws_col;
            abilities.cell_height = size.ws_ypixel / size.ws_row;
        }
    }
    if (abilities.cell_width == 0 && (abilities.sixel || abilities.kitty))
        if (const std::optional<std::string> cell =
                platform::terminal_query("\x1b[16t", 't', kQueryMs)) {
            const std::vector<int> numbers = answer_numbers(*cell);
            if (numbers.size() == 3 && numbers[0] == 6) {
                abilities.cell_height = numbers[1];
                abilities.cell_width = numbers[2];
            }
        }
    return abilities;
}

int tiles(int pixels, int tile) {
    return (pixels + tile - 1) / tile;
}

uint32_t packed(uint8_t colour) {
    const graphics::Rgb rgb = graphics::palette_colour(colour);
    return uint32_t(rgb.r) << 16 | uint32_t(rgb.g) << 8 | rgb.b;
}

// The pixels of a rectangle as RGBA, with the background beyond the screen's edge.
std::vector<uint8_t> rgba(const graphics::Framebuffer& screen, int left, int top, int width,
                          int height) {
    std::vector<uint8_t> out;
    out.reserve(size_t(width) * size_t(height) * 4);
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const graphics::Rgb rgb = graphics::palette_colour(screen.pixel(x, y));
            out.insert(out.end(), {rgb.r, rgb.g, rgb.b, 0xFF});
        }
    return out;
}

// The screen as chafa's cells of 8 x 8 pixels, each cell in two columns
// and three rows of parts set where any pixel of that part of the tile is
// not the background, so that the one-pixel lines of the grid and the
// profile keep showing as the cell's sextant.
constexpr int kChafaCellPixels = 8;

std::vector<uint8_t> sextant_image(const graphics::Framebuffer& screen, int tile_w, int tile_h,
                                   int tiles_x, int tiles_y) {
    const int parts_w = tiles_x * 2;
    std::vector<bool> ink(size_t(parts_w) * size_t(tiles_y * 3), false);
    for (int y = 0; y < tiles_y * tile_h; ++y)
        for (int x = 0; x < tiles_x * tile_w; ++x)
            if (screen.pixel(x, y) != screen.background()) {
                const int px = x / tile_w * 2 + (x % tile_w) * 2 / tile_w;
                const int py = y / tile_h * 3 + (y % tile_h) * 3 / tile_h;
                ink[size_t(py) * size_t(parts_w) + size_t(px)] = true;
            }
    const graphics::Rgb fg = graphics::palette_colour(graphics::kBrightWhite);
    const graphics::Rgb bg = graphics::palette_colour(screen.background());
    const int w = tiles_x * kChafaCellPixels;
    const int h = tiles_y * kChafaCellPixels;
    std::vector<uint8_t> out;
    out.reserve(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int px = x / kChafaCellPixels * 2 + (x % kChafaCellPixels) * 2 / kChafaCellPixels;
            const int py = y / kChafaCellPixels * 3 + (y % kChafaCellPixels) * 3 / kChafaCellPixels;
            const graphics::Rgb rgb = ink[size_t(py) * size_t(parts_w) + size_t(px)] ? fg : bg;
            out.insert(out.end(), {rgb.r, rgb.g, rgb.b, 0xFF});
        }
    return out;
}

}  // namespace

GraphForm choose_graph_form(const TerminalAbilities& abilities, int width, int height,
                            const char* wanted) {
    const std::string_view want = wanted != nullptr ? wanted : "";
    const bool fits = abilities.cell_width > 0 && abilities.cell_height > 0 &&
                      abilities.cols * abilities.cell_width >= width &&
                      (abilities.rows - 1) * abilities.cell_height >= height;
    if (want == "symbols") return GraphForm::Symbols;
    if (want == "sixel" && abilities.cell_width > 0) return GraphForm::Sixel;
    if (want == "kitty" && abilities.cell_width > 0) return GraphForm::Kitty;
    if (!want.empty() && want != "auto") return GraphForm::Symbols;
    if (fits && abilities.kitty) return GraphForm::Kitty;
    if (fits && abilities.sixel) return GraphForm::Sixel;
    return GraphForm::Symbols;
}

// What chafa needs for one form: the terminal's sequences and, for symbols,
// the symbol map and the text cells the font's glyphs make.
struct GraphDisplay::Chafa {
    ChafaTermInfo* term = nullptr;
    ChafaSymbolMap* symbols = nullptr;
    std::unordered_map<std::string, char> text_cells;
    ~Chafa() {
        if (symbols != nullptr) chafa_symbol_map_unref(symbols);
        if (term != nullptr) chafa_term_info_unref(term);
    }
};

std::unique_ptr<GraphDisplay> GraphDisplay::open(int width, int height) {
    if (!platform::terminal_is_open() || width <= 0 || height <= 0) return nullptr;
    const char* wanted = std::getenv("TOLMAR_GRAPHICS");
    if (wanted != nullptr && std::string_view(wanted) == "none") return nullptr;
    const TerminalAbilities abilities = ask_terminal();
    const GraphForm form = choose_graph_form(abilities, width, height, wanted);
    return std::unique_ptr<GraphDisplay>(new GraphDisplay(form, abilities, width, height));
}

GraphDisplay::GraphDisplay(GraphForm form, const TerminalAbilities& abilities, int width,
                           int height)
    : form_(form), abilities_(abilities), width_(width), height_(height), chafa_(new Chafa) {
    ChafaTermDb* db = chafa_term_db_get_default();
    chafa_->term = chafa_term_db_detect(db, environ);
    // The sequences of a terminal the database does not know come from chafa's fallback.
    ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
    chafa_term_info_supplement(chafa_->term, fallback);
    chafa_term_info_unref(fallback);
    chafa_->symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(chafa_->symbols,
                                 ChafaSymbolTags(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                                 CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_SEXTANT));
    platform::terminal_begin_picture();
}

GraphDisplay::~GraphDisplay() {
    // Kitty keeps its images apart from the cells: they are deleted by name.
    if (form_ == GraphForm::Kitty) platform::terminal_write_picture_bytes("\x1b_Ga=d\x1b\\");
    platform::terminal_end_picture();
}

void GraphDisplay::present(const graphics::Framebuffer& screen) {
    const bool pixels = form_ != GraphForm::Symbols;
    const int tile_w = pixels ? abilities_.cell_width : tiles(width_, kSymbolCols);
    const int tile_h = pixels ? abilities_.cell_height : tiles(height_, kSymbolRows);
    const int tiles_x = tiles(width_, tile_w);
    const int tiles_y = tiles(height_, tile_h);
    const std::vector<uint8_t>& now = screen.pixels();
    if (platform::terminal_take_picture_cleared()) shown_.clear();
    std::vector<bool> changed(size_t(tiles_x) * size_t(tiles_y), shown_.empty());
    if (!shown_.empty())
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const size_t at = size_t(y) * size_t(width_) + size_t(x);
                if (now[at] != shown_[at])
                    changed[size_t(y / tile_h) * size_t(tiles_x) + size_t(x / tile_w)] = true;
            }
    if (std::find(changed.begin(), changed.end(), true) == changed.end()) return;
    if (pixels)
        present_pixels(screen, changed, tiles_x, tiles_y);
    else
        present_symbols(screen, changed, tile_w, tile_h, tiles_x, tiles_y);
    shown_ = now;
}

void GraphDisplay::present_symbols(const graphics::Framebuffer& screen,
                                   const std::vector<bool>& changed, int tile_w, int tile_h,
                                   int tiles_x, int tiles_y) {
    const graphics::ConsoleFont& font = screen.font();
    const bool text_tiles = font.width() == tile_w && font.height() == tile_h;
    // A tile that is exactly a glyph of the graph's text is sent as that character.
    if (text_tiles && chafa_->text_cells.empty())
        for (char ch = ' '; ch <= '~'; ++ch) {
            std::string bits;
            for (int y = 0; y < tile_h; ++y)
                for (int x = 0; x < tile_w; ++x)
                    bits += font.glyph_pixel(char32_t(ch), x, y) ? '1' : '0';
            chafa_->text_cells.try_emplace(bits, ch);
        }
    auto text_of = [&](int tx, int ty) -> std::optional<char> {
        if (!text_tiles) return std::nullopt;
        std::string bits;
        for (int y = ty * tile_h; y < (ty + 1) * tile_h; ++y)
            for (int x = tx * tile_w; x < (tx + 1) * tile_w; ++x) {
                const uint8_t colour = screen.pixel(x, y);
                if (colour != graphics::kBrightWhite && colour != screen.background())
                    return std::nullopt;
                bits += colour == graphics::kBrightWhite ? '1' : '0';
            }
        const auto found = chafa_->text_cells.find(bits);
        if (found == chafa_->text_cells.end()) return std::nullopt;
        return found->second;
    };

    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, tiles_x, tiles_y);
    chafa_canvas_config_set_cell_geometry(config, tile_w, tile_h);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_FGBG);
    chafa_canvas_config_set_fg_color(config, packed(graphics::kBrightWhite));
    chafa_canvas_config_set_bg_color(config, packed(screen.background()));
    chafa_canvas_config_set_symbol_map(config, chafa_->symbols);
    chafa_canvas_config_set_work_factor(config, 1.0f);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    const std::vector<uint8_t> pixels = sextant_image(screen, tile_w, tile_h, tiles_x, tiles_y);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pixels.data(),
                                 tiles_x * kChafaCellPixels, tiles_y * kChafaCellPixels,
                                 tiles_x * kChafaCellPixels * 4);
    for (int ty = 0; ty < tiles_y; ++ty)
        for (int tx = 0; tx < tiles_x; ++tx) {
            if (!changed[size_t(ty) * size_t(tiles_x) + size_t(tx)]) continue;
            const std::optional<char> text = text_of(tx, ty);
            const char32_t glyph =
                text ? char32_t(*text) : char32_t(chafa_canvas_get_char_at(canvas, tx, ty));
            platform::terminal_put_picture_cell(ty, tx, glyph, kPictureAttr);
        }
    chafa_canvas_unref(canvas);
    platform::terminal_show_picture_cells();
}

void GraphDisplay::present_pixels(const graphics::Framebuffer& screen, std::vector<bool> changed,
                                  int tiles_x, int tiles_y) {
    const int cw = abilities_.cell_width;
    const int ch = abilities_.cell_height;
    std::string out;
    for (int ty = 0; ty < tiles_y; ++ty)
        for (int tx = 0; tx < tiles_x;) {
            if (!changed[size_t(ty) * size_t(tiles_x) + size_t(tx)]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < tiles_x && changed[size_t(ty) * size_t(tiles_x) + size_t(end)])
                ++end;
            // Rows below with the same run of changed tiles go into the same image.
            int rows = 1;
            auto same_run = [&](int row) {
                for (int x = tx; x < end; ++x)
                    if (!changed[size_t(row) * size_t(tiles_x) + size_t(x)]) return false;
                return (tx == 0 || !changed[size_t(row) * size_t(tiles_x) + size_t(tx - 1)]) &&
                       (end == tiles_x || !changed[size_t(row) * size_t(tiles_x) + size_t(end)]);
            };
            while (ty + rows < tiles_y && same_run(ty + rows))
                ++rows;
            const int w = (end - tx) * cw;
            const bool sixel = form_ == GraphForm::Sixel;
            // A sixel image is drawn in bands of six pixel rows, the last
            // one whole: the rows it reaches beyond the tiles carry the
            // screen's own pixels, so nothing stale is painted there. It is
            // made one cell of its whole size, so chafa draws it one to
            // one; a kitty image keeps its cells, which kitty fills with it.
            const int h = sixel ? (rows * ch + 5) / 6 * 6 : rows * ch;
            ChafaCanvasConfig* config = chafa_canvas_config_new();
            chafa_canvas_config_set_geometry(config, sixel ? 1 : end - tx, sixel ? 1 : rows);
            chafa_canvas_config_set_cell_geometry(config, sixel ? w : cw, sixel ? h : ch);
            chafa_canvas_config_set_pixel_mode(
                config, sixel ? CHAFA_PIXEL_MODE_SIXELS : CHAFA_PIXEL_MODE_KITTY);
            chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
            ChafaCanvas* canvas = chafa_canvas_new(config);
            chafa_canvas_config_unref(config);
            const std::vector<uint8_t> pixels = rgba(screen, tx * cw, ty * ch, w, h);
            chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pixels.data(), w,
                                         h, w * 4);
            GString* image = chafa_canvas_print(canvas, chafa_->term);
            char place[32];
            std::snprintf(place, sizeof place, "\x1b[%d;%dH", ty + 1, tx + 1);
            out += place;
            out.append(image->str, image->len);
            g_string_free(image, TRUE);
            chafa_canvas_unref(canvas);
            for (int row = ty + 1; row < ty + rows; ++row)
                for (int x = tx; x < end; ++x)
                    changed[size_t(row) * size_t(tiles_x) + size_t(x)] = false;
            tx = end;
        }
    platform::terminal_write_picture_bytes(out);
}

}  // namespace tolmar::graph_terminal

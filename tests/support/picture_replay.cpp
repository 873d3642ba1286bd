// A replay of the picture parts of a terminal's input.
#include "support/picture_replay.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace tolmar::testing {
namespace {

// Replays terminal output onto a canvas of pixels. feed splits the bytes into escape sequences and
// hands them to csi, sixel or kitty; csi moves the cell position and sets the background that
// later pictures and clears use. Sixel images are painted straight onto the canvas, while kitty
// commands are first joined from their chunks, then run against the stored images, which show
// paints. The order of the bytes matters, since position, background, chunk state and images carry
// over from one call of feed to the next.
constexpr char kEsc = '\x1b';
constexpr int kSixelBand = 6;

// The numbers of "12;3;;4" (an empty one is 0).
std::vector<int> numbers_of(std::string_view text) {
    std::vector<int> numbers;
    size_t start = 0;
    // The result has at least one number even for empty text, so callers may read element 0
    // without a test.
    for (;;) {
        const size_t end = text.find(';', start);
        numbers.push_back(std::atoi(std::string(text.substr(start, end - start)).c_str()));
        if (end == std::string_view::npos) return numbers;
        start = end + 1;
    }
}

std::vector<uint8_t> from_base64(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    // Characters add six bits each, and a byte leaves as soon as eight are there. Padding and line
    // breaks have no value and are skipped. "TQ==" gives 19 and 16, so group is 1232 with 12 bits,
    // and 1232 >> 4 is the byte 77; the last four bits are dropped.
    std::vector<uint8_t> bytes;
    uint32_t group = 0;
    int bits = 0;
    for (char c : text) {
        const int v = value(c);
        if (v < 0) continue;
        group = group << 6 | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(uint8_t(group >> bits & 0xFF));
        }
    }
    return bytes;
}

int key_number(const KittyCommand& command, const std::string& name, int fallback) {
    const std::string value = command.key(name);
    return value.empty() ? fallback : std::atoi(value.c_str());
}

// The pixels of a transmission or frame: width x height of them, or
// nothing when the payload does not hold that many.
std::vector<Pixel> kitty_pixels(const KittyCommand& command, const std::string& payload, int width,
                                int height) {
    std::vector<uint8_t> bytes = from_base64(payload);
    const int depth = key_number(command, "f", 32) == 24 ? 3 : 4;
    // A 2 x 2 picture needs 16 bytes as RGBA, the form assumed when the f key is absent, and 12
    // with f=24.
    const size_t expected = size_t(width) * size_t(height) * size_t(depth);
    if (command.key("o") == "z") {
        std::vector<uint8_t> inflated(expected);
        // size goes in as the room available and comes back as the bytes written. Data that
        // inflates to more than expected fails here, and data that inflates to less fails the size
        // test below.
        uLongf size = uLongf(expected);
        if (uncompress(inflated.data(), &size, bytes.data(), uLong(bytes.size())) != Z_OK)
            return {};
        inflated.resize(size);
        bytes = std::move(inflated);
    }
    if (bytes.size() != expected || expected == 0) return {};
    std::vector<Pixel> pixels;
    // The step is the depth, so the alpha byte of an RGBA pixel is passed over.
    for (size_t i = 0; i < expected; i += size_t(depth))
        pixels.push_back(Pixel{bytes[i], bytes[i + 1], bytes[i + 2]});
    return pixels;
}

}  // namespace

PictureReplay::PictureReplay(int cols, int rows, int cell_width, int cell_height)
    : cell_w_(cell_width),
      cell_h_(cell_height),
      width_(cols * cell_width),
      height_(rows * cell_height),
      canvas_(size_t(width_) * size_t(height_)) {}

Pixel PictureReplay::pixel(int x, int y) const {
    // Outside the canvas the answer is the same -1 pixel as for a place nothing has painted.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return canvas_[size_t(y) * size_t(width_) + size_t(x)];
}

void PictureReplay::paint(int x, int y, Pixel colour) {
    // Pixels past the edge are dropped one by one, so a picture that reaches over it keeps its
    // visible part.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    canvas_[size_t(y) * size_t(width_) + size_t(x)] = colour;
}

std::vector<uint32_t> PictureReplay::kitty_images() const {
    std::vector<uint32_t> ids;
    for (const auto& [id, image] : images_)
        ids.push_back(id);
    return ids;
}

void PictureReplay::feed(std::string_view bytes) {
    pending_.append(bytes);
    // in looks into pending_, so pending_ must stay unchanged until the loop is done. A sequence
    // whose end has not arrived breaks the loop with at still on its escape byte, and the erase at
    // the end then keeps it for the next call.
    const std::string_view in = pending_;
    size_t at = 0;
    while (at < in.size()) {
        if (in[at] != kEsc) {
            ++at;  // text and controls: not drawn
            continue;
        }
        if (at + 1 >= in.size()) break;
        const char kind = in[at + 1];
        if (kind == '[') {
            size_t end = at + 2;
            // Parameter and intermediate bytes lie below 0x40; the first byte from 0x40 to 0x7E
            // ends the sequence and names its function.
            while (end < in.size() && (in[end] < 0x40 || in[end] > 0x7E))
                ++end;
            if (end >= in.size()) break;
            csi(in.substr(at + 2, end - at - 2), in[end]);
            at = end + 1;
        } else if (kind == 'P' || kind == '_' || kind == ']') {
            const size_t end = in.find("\x1b\\", at + 2);
            if (end == std::string_view::npos) break;
            const std::string_view body = in.substr(at + 2, end - at - 2);
            if (kind == 'P') {
                // Only digits and semicolons may stand before the q of a sixel image. Other device
                // control strings, such as a query starting with "+q", fail this test and are
                // skipped.
                const size_t q = body.find('q');
                if (q != std::string_view::npos &&
                    body.substr(0, q).find_first_not_of("0123456789;") == std::string_view::npos)
                    sixel(body.substr(q + 1));
            } else if (kind == '_' && !body.empty() && body[0] == 'G') {
                kitty(body.substr(1));
            }
            at = end + 2;
        } else if (kind == '(' || kind == ')') {
            at += 3;  // a character set
        } else {
            at += 2;
        }
    }
    // A character-set sequence cut after two bytes leaves at one past the end, hence the limit.
    // Its third byte then arrives as plain text, which is skipped anyway.
    pending_.erase(0, std::min(at, pending_.size()));
}

void PictureReplay::csi(std::string_view params, char final_byte) {
    const std::vector<int> n = numbers_of(params);
    if (final_byte == 'H' || final_byte == 'f') {
        // Positions arrive 1-based, with a missing or zero number meaning 1: "5;10" gives row 4
        // and column 9, and an empty one the top left cell.
        row_ = std::max(n[0], 1) - 1;
        col_ = n.size() > 1 ? std::max(n[1], 1) - 1 : 0;
    } else if (final_byte == 'm') {
        for (size_t i = 0; i < n.size(); ++i) {
            if (n[i] == 0 || n[i] == 49) {
                background_ = Pixel{};
            } else if (n[i] == 48 && i + 4 < n.size() && n[i + 1] == 2) {
                background_ = Pixel{n[i + 2], n[i + 3], n[i + 4]};
                // Skips the mode and the three channels, so they are not read as attributes. In
                // "48;2;0;0;0" a zero channel would otherwise reset the background just set.
                i += 4;
            }
        }
    } else if (final_byte == 'J' && n[0] == 2) {
        std::fill(canvas_.begin(), canvas_.end(), background_);
        // Clearing the screen takes the kitty images off it too.
        for (auto& [id, image] : images_)
            image.row = image.col = -1;
    }
}

void PictureReplay::sixel(std::string_view body) {
    SixelImage image;
    image.row = row_;
    image.col = col_;
    const int left = col_ * cell_w_;
    const int top = row_ * cell_h_;
    std::map<int, Pixel> palette;
    int colour = 0, x = 0, band = 0;
    bool drawn = false;
    // Moves the caller's i past the digits and semicolons, so the main loop goes on at the first
    // character after the numbers.
    auto number_at = [&](size_t& i) {
        const size_t start = i;
        while (i < body.size() && ((body[i] >= '0' && body[i] <= '9') || body[i] == ';'))
            ++i;
        return numbers_of(body.substr(start, i - start));
    };
    auto put = [&](char sixel, int count) {
        // The characters from '?' to '~' stand for 0 to 63, one bit per pixel row with the lowest
        // bit on top. '@' is 1 and sets the top row only; '~' is 63 and sets all six. Clear bits
        // leave the canvas as it was, but the column still advances.
        const int bits = sixel - '?';
        for (int k = 0; k < count; ++k, ++x)
            for (int bit = 0; bit < kSixelBand; ++bit)
                if (bits & (1 << bit)) {
                    const int y = band * kSixelBand + bit;
                    // With a declared height of 10, bit 4 of the second band is row 6 + 4 = 10,
                    // the first one below it. Without raster attributes the height is 0, so any
                    // set pixel counts as beyond.
                    if (y >= image.height) image.painted_beyond_height = true;
                    paint(left + x, top + y, palette[colour]);
                }
        drawn = true;
    };
    for (size_t i = 0; i < body.size();) {
        const char c = body[i++];
        if (c == '"') {
            const std::vector<int> n = number_at(i);
            // The first two numbers are the pixel aspect ratio, which is not used here.
            if (n.size() >= 4) image.width = n[2], image.height = n[3];
        } else if (c == '#') {
            const std::vector<int> n = number_at(i);
            colour = n[0];
            // Sixel channels run from 0 to 100; adding 50 rounds to nearest, so 50 becomes 128 and
            // 100 becomes 255.
            auto channel = [](int percent) { return (percent * 255 + 50) / 100; };
            // A number alone only selects a colour. Five numbers with 2 in second place define it
            // as RGB and select it too.
            if (n.size() == 5 && n[1] == 2)
                palette[colour] = Pixel{channel(n[2]), channel(n[3]), channel(n[4])};
        } else if (c == '!') {
            const std::vector<int> n = number_at(i);
            // "!12~" draws the character after the count 12 times.
            if (i < body.size()) put(body[i++], n[0]);
        } else if (c == '$') {
            // Back to the left edge of the same band, so that another colour can be laid over it.
            x = 0;
        } else if (c == '-') {
            x = 0;
            ++band;
        } else if (c >= '?' && c <= '~') {
            put(c, 1);
        }
    }
    // band counts from 0, so "~-~" ends at band 1 and reports 2; an image without any sixel
    // character reports 0.
    image.bands = drawn ? band + 1 : 0;
    sixels_.push_back(image);
}

void PictureReplay::kitty(std::string_view body) {
    const size_t semicolon = body.find(';');
    const std::string_view keys = body.substr(0, semicolon);
    const std::string_view payload =
        semicolon == std::string_view::npos ? std::string_view() : body.substr(semicolon + 1);
    KittyCommand command;
    for (size_t start = 0; start < keys.size();) {
        // The last pair has no comma after it; limiting end to the size lets start pass the end
        // and finish the loop.
        const size_t end = std::min(keys.find(',', start), keys.size());
        const std::string_view pair = keys.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals != std::string_view::npos)
            command.keys[std::string(pair.substr(0, equals))] =
                std::string(pair.substr(equals + 1));
        start = end + 1;
    }
    const bool more = command.key("m") == "1";
    // While chunks are arriving, only the payload and the m key of a further command count. The
    // base64 text is joined before it is decoded, because a compressed payload can be inflated
    // only as a whole.
    if (chunking_) {
        chunked_payload_.append(payload);
        if (more) return;
        chunking_ = false;
        run_kitty(chunked_, chunked_payload_);
        return;
    }
    if (more) {
        chunking_ = true;
        chunked_ = command;
        chunked_payload_ = std::string(payload);
        return;
    }
    run_kitty(command, std::string(payload));
}

void PictureReplay::run_kitty(const KittyCommand& sent, const std::string& payload) {
    KittyCommand command = sent;
    // Measured on the base64 text as sent, before decoding or inflating.
    command.payload_bytes = payload.size();
    const std::string action = command.key("a").empty() ? "t" : command.key("a");
    const uint32_t id = uint32_t(key_number(command, "i", 0));
    const int width = key_number(command, "s", 0);
    const int height = key_number(command, "v", 0);
    if (action == "T" || action == "t") {
        KittyImage image{width, height, kitty_pixels(command, payload, width, height), -1, -1};
        command.decoded = !image.pixels.empty();
        // Only T places the image at the current cell. After t it keeps row -1, so show returns
        // without painting.
        if (action == "T") image.row = row_, image.col = col_;
        images_[id] = image;
        show(images_[id]);
    } else if (action == "f" && images_.count(id) != 0 && key_number(command, "r", 0) == 1) {
        KittyImage& image = images_[id];
        const std::vector<Pixel> pixels = kitty_pixels(command, payload, width, height);
        const int x0 = key_number(command, "x", 0);
        const int y0 = key_number(command, "y", 0);
        // The patch must lie within the stored image: 4 pixels wide at x 14 ends at 18, so on a 16
        // pixel wide image it changes nothing and the command stays marked as not decoded.
        command.decoded =
            !pixels.empty() && x0 + width <= image.width && y0 + height <= image.height;
        if (command.decoded)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    image.pixels[size_t(y0 + y) * size_t(image.width) + size_t(x0 + x)] =
                        pixels[size_t(y) * size_t(width) + size_t(x)];
        show(image);
    } else if (action == "d") {
        const std::string what = command.key("d");
        // With i the image of the given id goes; with a, or no d key at all, they all go.
        if (what == "i" || what == "I")
            images_.erase(id);
        else if (what.empty() || what == "a" || what == "A")
            images_.clear();
    }
    // Commands are recorded whether or not they decoded or had any effect, so tests can find the
    // failed ones.
    kitty_.push_back(command);
}

void PictureReplay::show(const KittyImage& image) {
    if (image.row < 0 || image.pixels.empty()) return;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            paint(image.col * cell_w_ + x, image.row * cell_h_ + y,
                  image.pixels[size_t(y) * size_t(image.width) + size_t(x)]);
}

}  // namespace tolmar::testing

// PSF console fonts. Version 1: a 4-byte header (magic 36 04, mode, glyph
// height), 256 or 512 glyphs one byte wide, then with mode bit 1 (or 2) a
// table of 16-bit code points per glyph ended by FFFF, FFFE starting a
// sequence. Version 2: a 32-byte header, then the glyphs, then a table of
// UTF-8 code points per glyph ended by FF, FE starting a sequence.
// Sequences (combined characters) are skipped.
#include "graphics/console_font.h"

#include <unistd.h>
#include <zlib.h>

#include <cstring>

#include "platform/files.h"

namespace tolmar::graphics {
namespace {

constexpr uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t kPsf1Has512 = 0x01;
constexpr uint8_t kPsf1HasTable = 0x02 | 0x04;
constexpr uint32_t kPsf2HasTable = 0x01;
// Larger than any console font; a file beyond it is not one.
constexpr size_t kLargestFontFile = 4 << 20;

// The whole file, through zlib so that a compressed font reads as a plain
// one. Only a regular file is read: a FIFO of the font's name does not stop
// the program.
std::optional<std::vector<uint8_t>> read_maybe_compressed(const std::string& path) {
    const int fd = platform::open_for_reading(path);
    if (fd < 0) return std::nullopt;
    gzFile file = gzdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[8192];
    int count = 0;
    while ((count = gzread(file, chunk, sizeof chunk)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + count);
        if (bytes.size() > kLargestFontFile) break;
    }
    const bool failed = count < 0 || bytes.size() > kLargestFontFile;
    gzclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One code point of UTF-8 from p (not beyond end); advances p. 0xFFFD for a malformed one.
char32_t next_utf8(const uint8_t*& p, const uint8_t* end) {
    const uint8_t lead = *p++;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (lead >= 0x80 && extra == 0) return 0xFFFD;
    char32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (p == end || (*p & 0xC0) != 0x80) return 0xFFFD;
        value = value << 6 | (*p++ & 0x3F);
    }
    return value;
}

}  // namespace

std::optional<ConsoleFont> ConsoleFont::load(const std::string& path) {
    const std::optional<std::vector<uint8_t>> read = read_maybe_compressed(path);
    if (!read) return std::nullopt;
    const std::vector<uint8_t>& bytes = *read;
    const uint8_t* const end = bytes.data() + bytes.size();
    ConsoleFont font;
    size_t glyphs_at = 0;
    bool table = false;
    bool version2 = false;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPsf1Magic, 2) == 0) {
        font.width_ = 8;
        font.height_ = bytes[3];
        font.bytes_per_row_ = 1;
        font.glyph_count_ = bytes[2] & kPsf1Has512 ? 512 : 256;
        table = bytes[2] & kPsf1HasTable;
        glyphs_at = 4;
    } else if (bytes.size() >= 32 && std::memcmp(bytes.data(), kPsf2Magic, 4) == 0) {
        const uint32_t header_size = le32(&bytes[8]);
        table = le32(&bytes[12]) & kPsf2HasTable;
        font.glyph_count_ = le32(&bytes[16]);
        const uint32_t bytes_per_glyph = le32(&bytes[20]);
        font.height_ = int(le32(&bytes[24]));
        font.width_ = int(le32(&bytes[28]));
        if (font.width_ <= 0 || font.width_ > 64 || font.height_ > 64) return std::nullopt;
        font.bytes_per_row_ = (font.width_ + 7) / 8;
        if (bytes_per_glyph != uint32_t(font.bytes_per_row_ * font.height_)) return std::nullopt;
        if (font.glyph_count_ > 65536) return std::nullopt;
        glyphs_at = header_size;
        version2 = true;
    } else {
        return std::nullopt;
    }
    if (font.height_ <= 0) return std::nullopt;
    const size_t glyph_bytes = font.glyph_count_ * size_t(font.bytes_per_row_ * font.height_);
    if (glyphs_at > bytes.size() || bytes.size() - glyphs_at < glyph_bytes) return std::nullopt;
    font.glyphs_.assign(bytes.begin() + long(glyphs_at),
                        bytes.begin() + long(glyphs_at + glyph_bytes));
    if (!table) return font;

    const uint8_t* p = bytes.data() + glyphs_at + glyph_bytes;
    for (size_t glyph = 0; glyph < font.glyph_count_ && p < end; ++glyph) {
        bool in_sequence = false;
        if (version2) {
            while (p < end && *p != 0xFF) {
                if (*p == 0xFE) {
                    in_sequence = true;
                    ++p;
                    continue;
                }
                const char32_t ch = next_utf8(p, end);
                if (!in_sequence) font.glyph_of_.try_emplace(ch, glyph);
            }
            if (p < end) ++p;
        } else {
            while (end - p >= 2) {
                const char32_t unit = char32_t(p[0] | p[1] << 8);
                p += 2;
                if (unit == 0xFFFF) break;
                if (unit == 0xFFFE)
                    in_sequence = true;
                else if (!in_sequence)
                    font.glyph_of_.try_emplace(unit, glyph);
            }
        }
    }
    return font;
}

size_t ConsoleFont::glyph_index(char32_t ch) const {
    if (glyph_of_.empty()) return ch < glyph_count_ ? ch : (U'?' < glyph_count_ ? U'?' : 0);
    auto found = glyph_of_.find(ch);
    if (found == glyph_of_.end()) found = glyph_of_.find(U'?');
    return found == glyph_of_.end() ? 0 : found->second;
}

bool ConsoleFont::glyph_pixel(char32_t ch, int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || glyph_count_ == 0) return false;
    const size_t at =
        (glyph_index(ch) * size_t(height_) + size_t(y)) * size_t(bytes_per_row_) + size_t(x / 8);
    return glyphs_[at] & (0x80 >> (x % 8));
}

std::optional<ConsoleFont> load_graph_font(int screen_height,
                                           const std::vector<std::string>& folders) {
    const FontChoice* choice = &kGraphFonts[std::size(kGraphFonts) - 1];
    for (const FontChoice& font : kGraphFonts)
        if (screen_height / font.height >= 25) {
            choice = &font;
            break;
        }
    std::vector<std::string> searched = folders;
    searched.push_back(kSystemFontFolder);
    for (const std::string& folder : searched)
        if (std::optional<ConsoleFont> font = ConsoleFont::load(folder + choice->file_name))
            return font;
    return std::nullopt;
}

}  // namespace tolmar::graphics

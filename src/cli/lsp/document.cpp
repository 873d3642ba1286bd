// Positions and edits of the open documents.
#include "cli/lsp/document.h"

#include <algorithm>

namespace tolmar::lsp {
namespace {

// The UTF-16 code units of the character a UTF-8 lead byte begins: none
// for a continuation byte, two for a four-byte sequence.
uint32_t utf16_units(unsigned char byte) {
    if ((byte & 0xC0) == 0x80) return 0;
    return byte >= 0xF0 ? 2 : 1;
}

size_t line_start(std::string_view text, uint32_t line) {
    size_t offset = 0;
    for (uint32_t i = 0; i < line; ++i) {
        const size_t feed = text.find('\n', offset);
        if (feed == std::string_view::npos) return std::string_view::npos;
        offset = feed + 1;
    }
    return offset;
}

}  // namespace

std::string_view line_text(std::string_view text, uint32_t line) {
    const size_t start = line_start(text, line);
    if (start == std::string_view::npos) return {};
    const size_t end = std::min(text.find('\n', start), text.size());
    return text.substr(start, end - start);
}

uint32_t character_of(std::string_view line, size_t column, PositionEncoding encoding) {
    column = std::min(column, line.size());
    if (encoding == PositionEncoding::kUtf8) return uint32_t(column);
    uint32_t units = 0;
    for (size_t i = 0; i < column; ++i)
        units += utf16_units(static_cast<unsigned char>(line[i]));
    return units;
}

size_t column_of(std::string_view line, uint32_t character, PositionEncoding encoding) {
    if (encoding == PositionEncoding::kUtf8) return std::min<size_t>(character, line.size());
    uint32_t units = 0;
    size_t i = 0;
    while (i < line.size()) {
        const uint32_t width = utf16_units(static_cast<unsigned char>(line[i]));
        if (width > 0 && units + width > character) break;
        units += width;
        ++i;
    }
    // Past the continuation bytes of the last character counted.
    while (i < line.size() && utf16_units(static_cast<unsigned char>(line[i])) == 0)
        ++i;
    return i;
}

size_t offset_of(std::string_view text, Position position, PositionEncoding encoding) {
    const size_t start = line_start(text, position.line);
    if (start == std::string_view::npos) return text.size();
    const size_t end = std::min(text.find('\n', start), text.size());
    return start + column_of(text.substr(start, end - start), position.character, encoding);
}

void apply_change(std::string& text, const TextChange& change, PositionEncoding encoding) {
    if (!change.range) {
        text = change.text;
        return;
    }
    size_t first = offset_of(text, change.range->start, encoding);
    size_t last = offset_of(text, change.range->end, encoding);
    if (last < first) std::swap(first, last);
    text.replace(first, last - first, change.text);
}

Document& DocumentStore::open(Document document) {
    std::string uri = document.uri;
    Document& stored = documents_[uri];
    stored = std::move(document);
    return stored;
}

Document* DocumentStore::find(const std::string& uri) {
    const auto it = documents_.find(uri);
    return it == documents_.end() ? nullptr : &it->second;
}

void DocumentStore::close(const std::string& uri) {
    documents_.erase(uri);
}

std::vector<std::string> DocumentStore::uris() const {
    std::vector<std::string> uris;
    for (const auto& [uri, document] : documents_)
        uris.push_back(uri);
    return uris;
}

}  // namespace tolmar::lsp

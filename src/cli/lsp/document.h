// The documents the client has open: their text as the client edits it,
// whole or by ranges, and the conversion between the client's positions
// (line and character, the character counted in UTF-16 code units or in
// bytes, as agreed at initialize) and byte offsets in the text. Lines are
// ended by line feeds, as the checkers count them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/lsp/navigation.h"

namespace tolmar::lsp {

enum class PositionEncoding { kUtf16, kUtf8 };

struct Position {
    uint32_t line = 0;
    uint32_t character = 0;
};

struct Range {
    Position start;
    Position end;
};

// The byte offset of a position in the text: a character past its line's
// end stands for the line end, a line past the last for the text's end.
size_t offset_of(std::string_view text, Position position, PositionEncoding encoding);
// The client's character of a byte column of a line (its bytes without the
// line feed); a column past the end stands for the end.
uint32_t character_of(std::string_view line, size_t column, PositionEncoding encoding);
// The byte column of a client's character in a line.
size_t column_of(std::string_view line, uint32_t character, PositionEncoding encoding);
// The text of a line without its line feed; empty past the last line.
std::string_view line_text(std::string_view text, uint32_t line);

struct Document {
    std::string uri;
    std::string language_id;
    int64_t version = 0;
    std::string text;
    // The marks of the text, made when first asked for since the last change.
    std::optional<std::vector<Mark>> marks;
};

// One change of a didChange: a range and its new text, or (no range) the whole text.
struct TextChange {
    std::optional<Range> range;
    std::string text;
};

// Applies the change to the text.
void apply_change(std::string& text, const TextChange& change, PositionEncoding encoding);

class DocumentStore {
  public:
    Document& open(Document document);
    Document* find(const std::string& uri);
    void close(const std::string& uri);
    std::vector<std::string> uris() const;

  private:
    std::map<std::string, Document> documents_;
};

}  // namespace tolmar::lsp

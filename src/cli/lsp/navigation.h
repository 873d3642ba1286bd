// The jumps and jump targets of a program, found with the checkers' own
// scanners: for Vavuvo DUVIR the line numbers of stored lines (targets)
// and the numbers after GOTO, GOSUB and THEN (jumps); for ZEMO the label
// definitions that begin a line (targets) and the labels after G, J and U
// (jumps). Lines and columns count from 0, columns in bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/basic/keywords.h"

namespace tolmar::lsp {

struct Mark {
    enum class Kind { kTarget, kJump };
    Kind kind = Kind::kTarget;
    std::string name;  // the line number in digits, or the label with its colon in capitals
    uint32_t line = 0;
    size_t line_offset = 0;  // where the line begins in the text
    uint32_t first = 0;      // the first byte of the token
    uint32_t end = 0;        // one past its last
};

// Every mark of the text in the language of the checker mode (kVavuvoMode
// or kZemoMode), in the order of the text; keywords for Vavuvo DUVIR.
std::vector<Mark> find_marks(std::string_view text, int mode, basic::KeywordTable keywords);

// The mark whose token holds the byte column of the line, or nullptr.
const Mark* mark_at(const std::vector<Mark>& marks, uint32_t line, uint32_t column);

}  // namespace tolmar::lsp

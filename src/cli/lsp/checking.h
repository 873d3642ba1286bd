// Which checker a document gets, and its check: the checking core's check
// of a buffer, with no file and no listing kept.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/basic/keywords.h"
#include "syntax/front_end.h"

namespace tolmar::lsp {

// The checker of a hardware code: its mode (-1 for the codes with no
// checker, 1 and 4) and, for Vavuvo DUVIR, its keyword table.
struct Checker {
    int code = 0;
    int mode = -1;
    basic::KeywordTable keywords = basic::KeywordTable::kB;
    std::string source;  // where the choice came from, for the log
};

Checker checker_of_code(int code, std::string source);

// The code in hard.cfg of the folder, when it has one naming a controller
// (codes 1 to 5).
std::optional<int> folder_code(const std::string& folder);

// The checker of a document when no hardware code was chosen: by its
// language id ("tolmar-duvir", "tolmar-zemo"), else by its name's
// extension (.BAS, .PRG, in either case); the Vavuvo DUVIR checker then
// reads keyword table B. None (mode -1) for any other document.
Checker checker_of_document(std::string_view language_id, std::string_view uri);

// The most diagnostics a document's check keeps; it counts the rest.
constexpr size_t kMaxDiagnostics = 1000;

struct DocumentCheck {
    syntax::CheckResult result;
    std::vector<syntax::Diagnostic> diagnostics;
    size_t dropped = 0;  // findings past kMaxDiagnostics
};

// Checks the text with the checker (which must have a mode), as a file
// holding those bytes is checked.
DocumentCheck check_document(std::string_view text, const Checker& checker);

}  // namespace tolmar::lsp

// The checker choice and the check of a document's text.
#include "cli/lsp/checking.h"

#include <cctype>
#include <vector>

#include "hardware/table/availability.h"
#include "platform/files.h"
#include "syntax/checkers/syntax_checker.h"

namespace tolmar::lsp {
namespace {

bool ends_with_folded(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (size_t i = 0; i < ending.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(tail[i])) != ending[i]) return false;
    return true;
}

}  // namespace

Checker checker_of_code(int code, std::string source) {
    Checker checker;
    checker.code = code;
    checker.mode = syntax::checker_mode(code);
    checker.keywords = syntax::keyword_table(code);
    checker.source = std::move(source);
    return checker;
}

std::optional<int> folder_code(const std::string& folder) {
    std::vector<uint8_t> record;
    if (folder.empty() || !platform::file_read_binary(folder + "/hard.cfg", record))
        return std::nullopt;
    const int code = hardware::config_code(record, hardware::kNoHardware);
    if (code == hardware::kNoHardware) return std::nullopt;
    return code;
}

Checker checker_of_document(std::string_view language_id, std::string_view uri) {
    if (language_id == "tolmar-duvir" ||
        (language_id != "tolmar-zemo" && ends_with_folded(uri, ".BAS")))
        return checker_of_code(hardware::kCode8610, "the document's language");
    if (language_id == "tolmar-zemo" || ends_with_folded(uri, ".PRG"))
        return checker_of_code(hardware::kCode8120, "the document's language");
    Checker none;
    none.source = "the document's language";
    return none;
}

DocumentCheck check_document(std::string_view text, const Checker& checker) {
    DocumentCheck done;
    syntax::BufferSource source(text);
    syntax::CheckOptions options;
    options.diagnostics = [&done](const syntax::Diagnostic& diagnostic) {
        if (done.diagnostics.size() < kMaxDiagnostics)
            done.diagnostics.push_back(diagnostic);
        else
            ++done.dropped;
    };
    done.result =
        syntax::check_source_with_mode(source, checker.mode, checker.keywords, "", options).result;
    return done;
}

}  // namespace tolmar::lsp

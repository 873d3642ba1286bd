// Jumps and targets read with the checkers' scanners: the Vavuvo DUVIR
// lexer of a check of its own, fed one line at a time, and the ZEMO scanner.
#include "cli/lsp/navigation.h"

#include <algorithm>
#include <memory>

#include "syntax/basic/basic_checker.h"
#include "syntax/check.h"
#include "syntax/zemo/scanner.h"

namespace tolmar::lsp {
namespace {

// The text of a line as a scanner takes it: up to the first byte the line
// input treats as a control (CR, Ctrl-C, DEL, NUL) and at most limit bytes,
// followed by a line feed.
std::string scanner_line(std::string_view line, size_t limit) {
    size_t length = 0;
    while (length < line.size() && length < limit) {
        const char c = line[length];
        if (c == '\r' || c == 0x03 || c == 0x7F || c == '\0') break;
        ++length;
    }
    std::string text(line.substr(0, length));
    text += '\n';
    return text;
}

size_t skip(const std::string& text, size_t from, std::string_view blanks) {
    while (from < text.size() && blanks.find(text[from]) != std::string_view::npos)
        ++from;
    return from;
}

template <typename Each>
void for_each_line(std::string_view text, Each each) {
    uint32_t number = 0;
    size_t offset = 0;
    while (offset < text.size()) {
        const size_t end = std::min(text.find('\n', offset), text.size());
        each(number++, offset, text.substr(offset, end - offset));
        offset = end + 1;
    }
}

void duvir_marks(std::string_view text, basic::KeywordTable keywords, std::vector<Mark>& marks) {
    // The check holds the lexer's line buffer and keyword table; its store
    // and output are never used.
    auto check = std::make_unique<basic::BasicCheck>(keywords);
    basic::LexerState& lexer = check->lexer;
    for_each_line(text, [&](uint32_t number, size_t offset, std::string_view source) {
        const std::string line = scanner_line(source, basic::kLineSize - 1);
        if (!basic::basic_input_text(*check, line.c_str())) return;
        size_t previous_end = 0;
        bool first = true;
        bool after_jump = false;
        for (;;) {
            const uint8_t token = lexer.token;
            if (token == basic::kEndOfLine) break;
            const size_t start = skip(line, previous_end, " ");
            const size_t end =
                std::max(start, lexer.position == 0 ? line.size() - 1 : lexer.position - 1);
            if (token == basic::kShortInteger && (first || after_jump)) {
                marks.push_back({first ? Mark::Kind::kTarget : Mark::Kind::kJump,
                                 std::to_string(lexer.value), number, offset, uint32_t(start),
                                 uint32_t(end)});
            }
            after_jump = token == basic::kGoto || token == basic::kGosub || token == basic::kThen;
            first = false;
            previous_end = end;
            basic::basic_next_token(*check);
        }
    });
}

void zemo_marks(std::string_view text, std::vector<Mark>& marks) {
    zemo::Scanner scanner;
    for_each_line(text, [&](uint32_t number, size_t offset, std::string_view source) {
        const std::string line = scanner_line(source, zemo::kLineSize - 1);
        zemo::zemo_load_line(scanner, line.c_str());
        size_t start = skip(line, 0, " \t\r");
        auto token_end = [&] { return uint32_t(std::max(start, scanner.position)); };
        auto next = [&] {
            const size_t from = scanner.position;
            zemo::zemo_next_token(scanner);
            start = skip(line, from, " \t\r");
        };
        const zemo::Token* token = &zemo::zemo_token(scanner);
        if (token->kind == zemo::kLabel && token->code == zemo::kCodeNamedLabel) {
            marks.push_back(
                {Mark::Kind::kTarget, token->text, number, offset, uint32_t(start), token_end()});
            next();
        }
        token = &zemo::zemo_token(scanner);
        if (token->kind != zemo::kCommand ||
            (token->code != zemo::kCodeG && token->code != zemo::kCodeJ &&
             token->code != zemo::kCodeU))
            return;
        next();
        token = &zemo::zemo_token(scanner);
        if (token->kind == zemo::kLabel && token->code == zemo::kCodeNamedLabel)
            marks.push_back(
                {Mark::Kind::kJump, token->text, number, offset, uint32_t(start), token_end()});
    });
}

}  // namespace

std::vector<Mark> find_marks(std::string_view text, int mode, basic::KeywordTable keywords) {
    std::vector<Mark> marks;
    if (mode == syntax::kVavuvoMode)
        duvir_marks(text, keywords, marks);
    else if (mode == syntax::kZemoMode)
        zemo_marks(text, marks);
    return marks;
}

const Mark* mark_at(const std::vector<Mark>& marks, uint32_t line, uint32_t column) {
    const auto first = std::lower_bound(marks.begin(), marks.end(), line,
                                        [](const Mark& mark, uint32_t l) { return mark.line < l; });
    for (auto it = first; it != marks.end() && it->line == line; ++it)
        if (column >= it->first && column <= it->end) return &*it;
    return nullptr;
}

}  // namespace tolmar::lsp

// The program store of the Vavuvo DUVIR checker. Every stored line begins
// with its number token and ends with the end-of-line token; the lines are
// in ascending order as they are stored (RENUM does not restore the order)
// and never take more than 8192 bytes.
#include "syntax/basic/program_store.h"

#include <cstring>

#include "syntax/basic/checker_state.h"
#include "syntax/basic/diagnostics.h"
#include "syntax/basic/keywords.h"
#include "syntax/basic/lexer.h"
#include "syntax/checker.h"

namespace tolmar::basic {
namespace {

// A line with its number and end of line only.
constexpr uint16_t kEmptyLineLength = 4;
constexpr int kRenumTableSize = 80;

struct Store {
    uint8_t bytes[kStoreSize + 1] = {kEndOfProgram};
    uint16_t end = 0;  // offset of the end-of-program token
};

Store g;

Position at(uint16_t offset) {
    return {g.bytes, offset};
}

struct Renumbering {
    uint16_t offset;  // of a number token
    uint16_t number;
};

struct RenumTable {
    Renumbering entries[kRenumTableSize];
    int count = 0;

    // False, after the report, when the table is full.
    bool add(Position number_token, uint16_t number) {
        entries[count++] = {number_token.offset, number};
        if (count < kRenumTableSize) return true;
        basic_system_error(kRenumTableOverflow);
        return false;
    }
};

bool is_jump_word(uint8_t token) {
    return token == kThen || token == kElse || token == kGoto || token == kGosub;
}

// Adds every reference to the line number in the store; false when the table filled up.
bool add_references(RenumTable& table, uint16_t old_number, uint16_t new_number) {
    basic_read_token_at(basic_store_start());
    while (basic_token() != kEndOfProgram) {
        if (is_jump_word(basic_token())) {
            basic_read_token();
            if (basic_token() == kGoto) basic_read_token();
            if (basic_token() != kShortInteger || basic_token_value() != old_number)
                continue;  // this token may be a jump word itself
            if (!table.add(basic_token_position(), new_number)) return false;
        }
        basic_read_token();
    }
    return true;
}

}  // namespace

void basic_store_reset() {
    basic_follow_deletion(0, g.end);
    g.end = 0;
    g.bytes[0] = kEndOfProgram;
}

void basic_store_line() {
    static TokenLine line;
    line.length = 0;
    basic_tokenize_line(line);
    basic_read_token_at({line.bytes, 0});
    const FoundLine existing = basic_find_line(basic_token_value(), FindMode::kAtOrAfter);
    const uint16_t place = existing.line->offset;
    if (existing.found) basic_syntax_error(kDuplicateLineNumber);
    if (line.length <= kEmptyLineLength) return;
    if (g.end + line.length > kStoreSize) {
        basic_system_error(kNoProgramMemory);
        return;
    }
    std::memmove(g.bytes + place + line.length, g.bytes + place, size_t(g.end + 1 - place));
    std::memcpy(g.bytes + place, line.bytes, line.length);
    g.end = uint16_t(g.end + line.length);
    basic_state().can_continue = false;
}

FoundLine basic_find_line(uint16_t number, FindMode mode) {
    std::optional<Position> previous;
    Position line = basic_store_start();
    for (basic_read_token_at(line);; basic_read_token_at(line)) {
        if (basic_token() == kEndOfProgram)
            return {false, mode == FindMode::kAtOrAfter ? line : previous};
        const uint16_t line_number = basic_token_value();
        if (line_number == number) return {true, line};
        if (number < line_number) return {false, mode == FindMode::kAtOrAfter ? line : previous};
        previous = line;
        line = basic_skip_line();
    }
}

uint16_t basic_delete_line(Position line) {
    basic_read_token_at(line);
    const uint16_t length = uint16_t(basic_skip_line().offset - line.offset);
    const uint16_t after = uint16_t(line.offset + length);
    std::memmove(g.bytes + line.offset, g.bytes + after, size_t(g.end + 1 - after));
    g.end = uint16_t(g.end - length);
    basic_follow_deletion(line.offset, length);
    basic_state().can_continue = false;
    return length;
}

void basic_list_lines(Position first, Position last) {
    for (Position line = first; line.offset <= last.offset;) {
        bool end_of_line = false;
        while (!end_of_line) {
            basic_read_token_at(line);
            end_of_line = basic_token() == kEndOfLine;
            line = basic_reading_position();
            const std::string text = basic_token_text();
            syntax::checker_output(text.c_str());
            if (!end_of_line) syntax::checker_output(" ");
        }
    }
}

void basic_renumber(uint16_t new_first, uint16_t old_first, uint16_t step) {
    const Position resume_at = basic_token_position();
    RenumTable table;
    Position line = *basic_find_line(old_first, FindMode::kAtOrAfter).line;
    for (uint16_t number = new_first; line.offset < g.end; number = uint16_t(number + step)) {
        basic_read_token_at(line);
        const uint16_t old_number = basic_token_value();
        if (!table.add(line, number) || !add_references(table, old_number, number)) return;
        basic_read_token_at(line);
        line = basic_skip_line();
    }
    for (int i = 0; i < table.count; ++i) {
        const Renumbering& entry = table.entries[i];
        g.bytes[entry.offset + 1] = uint8_t(entry.number);
        g.bytes[entry.offset + 2] = uint8_t(entry.number >> 8);
    }
    basic_read_token_at(resume_at);
}

Position basic_skip_line() {
    while (basic_token() != kEndOfLine)
        basic_read_token();
    return basic_reading_position();
}

uint16_t basic_store_used() {
    return g.end;
}

Position basic_store_start() {
    return at(0);
}

Position basic_store_end() {
    return at(g.end);
}

bool basic_in_store(Position position) {
    return position.area == g.bytes;
}

uint16_t basic_offset_after_deletion(uint16_t offset, uint16_t start, uint16_t length) {
    if (offset >= start + length) return uint16_t(offset - length);
    if (offset >= start) return start;
    return offset;
}

}  // namespace tolmar::basic

// The program store of the Vavuvo DUVIR checker. Every stored line begins
// with its number token and ends with the end-of-line token; the lines are
// in ascending order as they are stored (RENUM does not restore the order)
// and never take more than 8192 bytes.
#include "syntax/basic/program_store.h"

#include <cstring>

#include "syntax/basic/basic_checker.h"
#include "syntax/basic/checker_state.h"
#include "syntax/basic/diagnostics.h"
#include "syntax/basic/keywords.h"
#include "syntax/basic/lexer.h"

namespace tolmar::basic {
namespace {

// A line with its number and end of line only.
constexpr uint16_t kEmptyLineLength = 4;
// The 80th entry raises the overflow report, so at most 79 changes, line numbers and references
// together, can be applied.
constexpr int kRenumTableSize = 80;

Position at(BasicCheck& check, uint16_t offset) {
    return {check.store.bytes, offset};
}

// One pending change: where a number token stands and the value to be written over its own. A
// line's number and a reference to it are treated alike.
struct Renumbering {
    uint16_t offset;  // of a number token
    uint16_t number;
};

// Collects the changes before any is made. Once add has returned false the table has no room left,
// so callers must give up rather than call it again.
struct RenumTable {
    Renumbering entries[kRenumTableSize];
    int count = 0;

    // False, after the report, when the table is full.
    bool add(BasicCheck& check, Position number_token, uint16_t number) {
        entries[count++] = {number_token.offset, number};
        if (count < kRenumTableSize) return true;
        basic_system_error(check, kRenumTableOverflow);
        return false;
    }
};

bool is_jump_word(uint8_t token) {
    return token == kThen || token == kElse || token == kGoto || token == kGosub;
}

// Adds every reference to the line number in the store; false when the table filled up.
bool add_references(BasicCheck& check, RenumTable& table, uint16_t old_number,
                    uint16_t new_number) {
    // Scans the whole store, lines below the first renumbered one included, because they may jump
    // to it. This moves the reader.
    basic_read_token_at(check, basic_store_start(check));
    while (basic_token(check) != kEndOfProgram) {
        if (is_jump_word(basic_token(check))) {
            basic_read_token(check);
            // THEN GOTO 100 and ELSE GOTO 100 carry the number one token further on.
            if (basic_token(check) == kGoto) basic_read_token(check);
            if (basic_token(check) != kShortInteger || basic_token_value(check) != old_number)
                continue;  // this token may be a jump word itself
            if (!table.add(check, basic_token_position(check), new_number)) return false;
        }
        basic_read_token(check);
    }
    return true;
}

}  // namespace

void basic_store_empty(BasicCheck& check) {
    ProgramStore& store = check.store;
    // Must come before the end is cleared, since the old end is the length of what is removed.
    basic_follow_deletion(check, 0, store.end);
    store.end = 0;
    store.bytes[0] = kEndOfProgram;
}

void basic_store_line(BasicCheck& check) {
    ProgramStore& store = check.store;
    TokenLine& line = store.line;
    line.length = 0;
    basic_tokenize_line(check, line);
    basic_read_token_at(check, {line.bytes, 0});
    const uint16_t number = basic_token_value(check);
    // The search moves the reader off the new line, so its number is taken first. In this mode a
    // place is always returned, if need be the end of the program, so it can be dereferenced
    // untested.
    const FoundLine existing = basic_find_line(check, number, FindMode::kAtOrAfter);
    const uint16_t place = existing.line->offset;
    if (existing.found) basic_syntax_error(check, kDuplicateLineNumber);
    // Four bytes are the number token, its two value bytes and the end of line, so a bare number
    // is not stored.
    if (line.length <= kEmptyLineLength) return;
    // With 8180 bytes used, a line of 12 still fits and one of 13 is dropped. The end-of-program
    // token has the extra byte of the array.
    if (store.end + line.length > kStoreSize) {
        basic_system_error(check, kNoProgramMemory);
        return;
    }
    // The one added byte carries the end-of-program token along. With end 30, place 10 and length
    // 8, 21 bytes move from 10 to 18 and the end becomes 38.
    std::memmove(store.bytes + place + line.length, store.bytes + place,
                 size_t(store.end + 1 - place));
    std::memcpy(store.bytes + place, line.bytes, line.length);
    store.end = uint16_t(store.end + line.length);
    if (check.wants_findings()) check.line_places[number] = check.place();
    check.state.can_continue = false;
}

FoundLine basic_find_line(BasicCheck& check, uint16_t number, FindMode mode) {
    std::optional<Position> previous;
    Position line = basic_store_start(check);
    for (basic_read_token_at(check, line);; basic_read_token_at(check, line)) {
        if (basic_token(check) == kEndOfProgram)
            return {false, mode == FindMode::kAtOrAfter ? line : previous};
        const uint16_t line_number = basic_token_value(check);
        if (line_number == number) return {true, line};
        // Stopping at the first higher number relies on the lines being in ascending order.
        if (number < line_number) return {false, mode == FindMode::kAtOrAfter ? line : previous};
        previous = line;
        line = basic_skip_line(check);
    }
}

uint16_t basic_delete_line(BasicCheck& check, Position line) {
    ProgramStore& store = check.store;
    basic_read_token_at(check, line);
    // The length is measured by reading to the next line, so the position must be the start of a
    // stored line, not the end of the program.
    const uint16_t length = uint16_t(basic_skip_line(check).offset - line.offset);
    const uint16_t after = uint16_t(line.offset + length);
    std::memmove(store.bytes + line.offset, store.bytes + after, size_t(store.end + 1 - after));
    store.end = uint16_t(store.end - length);
    basic_follow_deletion(check, line.offset, length);
    check.state.can_continue = false;
    return length;
}

void basic_list_lines(BasicCheck& check, Position first, Position last) {
    // The position advances token by token inside the body and stands on the next line once the
    // end of line has been listed. The last place must be the start of a stored line.
    for (Position line = first; line.offset <= last.offset;) {
        bool end_of_line = false;
        while (!end_of_line) {
            basic_read_token_at(check, line);
            end_of_line = basic_token(check) == kEndOfLine;
            line = basic_reading_position(check);
            const std::string text = basic_token_text(check);
            check.output(text.c_str());
            if (!end_of_line) check.output(" ");
        }
    }
}

void basic_renumber(BasicCheck& check, uint16_t new_first, uint16_t old_first, uint16_t step) {
    ProgramStore& store = check.store;
    const Position resume_at = basic_token_position(check);
    RenumTable table;
    Position line = *basic_find_line(check, old_first, FindMode::kAtOrAfter).line;
    for (uint16_t number = new_first; line.offset < store.end; number = uint16_t(number + step)) {
        basic_read_token_at(check, line);
        const uint16_t old_number = basic_token_value(check);
        // References are matched against old numbers, which works because the store stays
        // untouched until every change is collected. If 10 becomes 20 and 20 becomes 30, GOTO 10
        // ends as GOTO 20 and is not carried on to 30.
        if (!table.add(check, line, number) || !add_references(check, table, old_number, number))
            return;
        // Collecting the references left the reader at the end of the program, so the line is read
        // again before skipping it.
        basic_read_token_at(check, line);
        line = basic_skip_line(check);
    }
    for (int i = 0; i < table.count; ++i) {
        const Renumbering& entry = table.entries[i];
        // The value follows the token byte, low byte first: 300 is written as 44, then 1. Token
        // lengths stay the same, so the collected offsets remain valid.
        store.bytes[entry.offset + 1] = uint8_t(entry.number);
        store.bytes[entry.offset + 2] = uint8_t(entry.number >> 8);
    }
    basic_read_token_at(check, resume_at);
}

Position basic_skip_line(BasicCheck& check) {
    // The end-of-program token is never read past, so starting there would never reach an end of
    // line.
    while (basic_token(check) != kEndOfLine)
        basic_read_token(check);
    return basic_reading_position(check);
}

uint16_t basic_store_used(BasicCheck& check) {
    return check.store.end;
}

Position basic_store_start(BasicCheck& check) {
    return at(check, 0);
}

Position basic_store_end(BasicCheck& check) {
    return at(check, check.store.end);
}

bool basic_in_store(BasicCheck& check, Position position) {
    // Compares the area alone, which tells the store from a separately held token line; the offset
    // is not checked.
    return position.area == check.store.bytes;
}

// With a line of 8 bytes removed at 10, offset 25 becomes 17, 12 becomes 10 and 5 stays.
uint16_t basic_offset_after_deletion(uint16_t offset, uint16_t start, uint16_t length) {
    if (offset >= start + length) return uint16_t(offset - length);
    if (offset >= start) return start;
    return offset;
}

}  // namespace tolmar::basic

// The Vavuvo DUVIR program store: the numbered lines of the file under
// check in token form and in line-number order, in 8192 bytes followed by
// the end-of-program token; storing, finding, deleting, listing and
// renumbering lines.
#pragma once

#include <cstdint>
#include <optional>

#include "syntax/basic/keywords.h"
#include "syntax/basic/lexer.h"
#include "syntax/basic/token_reader.h"

namespace tolmar::basic {

class BasicCheck;

constexpr uint16_t kStoreSize = 8192;

// The stored lines of one check, and the line being stored.
struct ProgramStore {
    uint8_t bytes[kStoreSize + 1] = {kEndOfProgram};
    uint16_t end = 0;  // offset of the end-of-program token
    TokenLine line;    // the line being stored, in token form
};

// Empties the store, leaving the end-of-program token alone at its start.
void basic_store_empty(BasicCheck& check);

// Stores the line whose first token, its number, the lexer has scanned.
// A number already stored is reported (and the line stored ahead of it);
// a line that does not fit is reported and dropped.
void basic_store_line(BasicCheck& check);

enum class FindMode { kAtOrAfter, kAtOrBefore };

struct FoundLine {
    bool found = false;            // a line with the number is stored
    std::optional<Position> line;  // the start of the line the mode gives; none when there is none
};

// Looks the number up, line by line from the start of the store. Leaves the
// reader on the number token of the line where the search stopped, or on
// the end of the program. In mode kAtOrAfter the line is the one with the
// number or the first numbered above it (else the end of the program); in
// mode kAtOrBefore, the one with the number or the last numbered below it.
FoundLine basic_find_line(BasicCheck& check, uint16_t number, FindMode mode);

// Removes the line that starts there; returns the bytes it took.
uint16_t basic_delete_line(BasicCheck& check, Position line);

// Lists the lines from the first place through the line that starts at the
// last place, each token's text followed by a blank, each line ended by
// "\n\r"; nothing when the last lies before the first.
void basic_list_lines(BasicCheck& check, Position first, Position last);

// Gives the lines from the old first number on the numbers from the new
// first number in steps, together with every reference to them after THEN,
// ELSE, GOTO and GOSUB; then reads the token where the reader stood again.
// Needing an 80th change is reported and changes nothing.
void basic_renumber(BasicCheck& check, uint16_t new_first, uint16_t old_first, uint16_t step);

// Reads on from the current token, which is in a stored line, to the end of
// that line; returns where the next line begins.
Position basic_skip_line(BasicCheck& check);

// Bytes taken by the stored lines.
uint16_t basic_store_used(BasicCheck& check);
Position basic_store_start(BasicCheck& check);
// The place of the end-of-program token.
Position basic_store_end(BasicCheck& check);
bool basic_in_store(BasicCheck& check, Position position);

// The place that was at offset before the line at start, length bytes
// long, was removed; a place inside that line becomes its start.
uint16_t basic_offset_after_deletion(uint16_t offset, uint16_t start, uint16_t length);

}  // namespace tolmar::basic

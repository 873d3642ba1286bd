// The Vavuvo DUVIR statement checker: examines each immediate line, and
// after a report the stored lines from the resume point to the end of the
// program, statement by statement; keeps the FOR, WHILE and GOSUB nesting
// and the table of GOTO targets found.
#pragma once

#include <cstdint>

#include "syntax/basic/lexer.h"

namespace tolmar::basic {

class BasicCheck;

constexpr int kNestingLevels = 8;
constexpr int kNoLevel = -1;
constexpr int kGotoTableSize = 50;

// The immediate line, the nesting and the GOTO table of one check.
struct StatementState {
    TokenLine line;  // the immediate line under examination
    // Open FOR, WHILE and GOSUB levels; kNoLevel when none is open. A level
    // refused for its depth stays counted.
    int for_level = kNoLevel;
    int while_level = kNoLevel;
    int gosub_level = kNoLevel;
    // Line numbers of the targets already found.
    uint16_t goto_targets[kGotoTableSize] = {};
    int goto_count = 0;
};

// Tokenizes the immediate line whose first token the lexer has scanned, and
// examines it.
void basic_immediate_line(BasicCheck& check);

// Examines one statement from the current token; leaves the current token
// on the first token after it.
void basic_execute_statement(BasicCheck& check);

// Empties the FOR, WHILE and GOSUB nesting, and the GOTO table.
void basic_empty_stacks(BasicCheck& check);
void basic_empty_goto_table(BasicCheck& check);

// Reads past the current token, testing it as the target of a GOTO, GOSUB
// or THEN: its value is a line number that must be stored. A target that is
// missing, or new while the table is full, is reported.
void basic_goto_target_check(BasicCheck& check);

}  // namespace tolmar::basic

// The Vavuvo DUVIR statement checker: examines each immediate line, and
// after a report the stored lines from the resume point to the end of the
// program, statement by statement; keeps the FOR, WHILE and GOSUB nesting
// and the table of GOTO targets found.
#pragma once

namespace tolmar::basic {

// Tokenizes the immediate line whose first token the lexer has scanned, and
// examines it.
void basic_immediate_line();

// Examines one statement from the current token; leaves the current token
// on the first token after it.
void basic_execute_statement();

// Empties the FOR, WHILE and GOSUB nesting, and the GOTO table.
void basic_empty_stacks();
void basic_empty_goto_table();

// Reads past the current token, testing it as the target of a GOTO, GOSUB
// or THEN: its value is a line number that must be stored. A target that is
// missing, or new while the table is full, is reported.
void basic_goto_target_check();

}  // namespace tolmar::basic

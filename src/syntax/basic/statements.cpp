// The statement checker of the Vavuvo DUVIR checker: the loop over an
// immediate line and the stored lines after a resume point, the statement
// dispatcher and one row per statement word. No jump is taken and no loop
// repeated: the program is examined in its stored order.
#include "syntax/basic/statements.h"

#include <limits>

#include "syntax/basic/basic_checker.h"
#include "syntax/basic/checker_state.h"
#include "syntax/basic/commands.h"
#include "syntax/basic/diagnostics.h"
#include "syntax/basic/evaluator.h"
#include "syntax/basic/keywords.h"
#include "syntax/basic/lexer.h"
#include "syntax/basic/program_store.h"
#include "syntax/basic/token_reader.h"

namespace tolmar::basic {
namespace {

// Opens one more level; false, after the report, when it is too deep.
bool open_level(BasicCheck& check, int& level, RuntimeError too_deep) {
    if (level < std::numeric_limits<int>::max()) ++level;
    if (level < kNestingLevels) return true;
    basic_runtime_error(check, too_deep);
    return false;
}

// Closes the top level; false, after the report, when none is open.
bool close_level(BasicCheck& check, int& level, RuntimeError none_open) {
    if (level == kNoLevel) {
        basic_runtime_error(check, none_open);
        return false;
    }
    --level;
    return true;
}

// Reads past the token if it is the one wanted.
void test_next(BasicCheck& check, uint8_t token) {
    if (basic_token(check) == token) basic_read_token(check);
}

// Reads on from the current token to the closer of the construct just
// opened; false when the end of the program comes first.
bool find_partner(BasicCheck& check, uint8_t opener, uint8_t closer) {
    for (int depth = 1;; basic_read_token(check)) {
        if (basic_token(check) == kEndOfProgram) return false;
        if (basic_token(check) == opener) ++depth;
        if (basic_token(check) == closer && --depth == 0) return true;
    }
}

bool begins_expression(uint8_t token) {
    return token == kPlus || token == kMinus || token == kLeftParen || token == kNot ||
           class_of(token) == kLiteralClass || class_of(token) == kVariableClass ||
           class_of(token) == kFunctionClass;
}

// ---- statements; the dispatcher has read past the statement word ----

/* assignment -> variable "=" expression */
void assignment(BasicCheck& check) {
    const uint8_t target = basic_token(check);
    const uint16_t cell = basic_token_value(check);
    basic_read_token(check);
    if (!basic_check_next(check, kEqual, kMissingAssignment)) return;
    basic_evaluate(check);
    basic_assign(check, target, cell);
}

/* call -> CALL token */
void call_statement(BasicCheck& check) {
    basic_read_token(check);
}

void clear_statement(BasicCheck& check) {
    basic_clear_variables(check);
}

// END, ELSE, GO and REM: nothing to examine.
void no_statement(BasicCheck&) {}

/* for -> FOR variable "=" expression TO expression [ STEP expression ] */
void for_statement(BasicCheck& check) {
    if (!open_level(check, check.statements.for_level, kForNestingExceeded)) return;
    if (class_of(basic_token(check)) != kVariableClass) {
        basic_syntax_error(check, kMissingVariable);
        return;
    }
    assignment(check);
    if (!basic_check_next(check, kTo, kMissingTo)) return;
    basic_evaluate(check);
    if (basic_token(check) == kStep) {
        basic_read_token(check);
        basic_evaluate(check);
    }
    const Position body = basic_token_position(check);
    if (!find_partner(check, kFor, kNext)) {
        basic_runtime_error(check, kNoNextForFor);
        return;
    }
    basic_read_token_at(check, body);
}

/* gosub -> GOSUB number */
void gosub_statement(BasicCheck& check) {
    if (open_level(check, check.statements.gosub_level, kGosubNestingExceeded))
        basic_goto_target_check(check);
}

/* goto -> GOTO number */
void goto_statement(BasicCheck& check) {
    basic_goto_target_check(check);
}

/* if -> IF expression ( THEN | GOTO ) ( number | statement ) */
void if_statement(BasicCheck& check) {
    basic_evaluate(check);
    if (basic_token(check) != kThen && basic_token(check) != kGoto) {
        basic_syntax_error(check, kMissingThen);
        return;
    }
    basic_read_token(check);
    if (basic_token(check) == kShortInteger)
        basic_goto_target_check(check);
    else
        basic_execute_statement(check);
}

/* input -> INPUT [ ";" ] [ string ( ";" | "," ) ] [ variable ] */
void input_statement(BasicCheck& check) {
    test_next(check, kSemicolon);
    if (basic_token(check) == kString) {
        check.output(basic_token_string(check));
        basic_read_token(check);
        if (basic_token(check) != kSemicolon && basic_token(check) != kComma) {
            basic_syntax_error(check, kMissingCommaOrSemicolon);
            return;
        }
        basic_read_token(check);
    }
    if (class_of(basic_token(check)) == kVariableClass) basic_read_token(check);
}

/* next -> NEXT [ variable ] */
void next_statement(BasicCheck& check) {
    if (!close_level(check, check.statements.for_level, kNoForForNext)) return;
    if (class_of(basic_token(check)) == kVariableClass) basic_read_token(check);
}

/* print -> PRINT { ( string | expression ) [ "," | ";" ] } */
// After a report the current token is the one found at the resume point,
// which belongs to no item of this statement.
void print_statement(BasicCheck& check) {
    const uint32_t reports = basic_report_count(check);
    for (;;) {
        if (basic_token(check) == kString)
            basic_read_token(check);
        else if (begins_expression(basic_token(check)))
            basic_evaluate(check);
        else
            return;
        if (basic_report_count(check) != reports) return;
        if (basic_token(check) == kComma || basic_token(check) == kSemicolon)
            basic_read_token(check);
    }
}

void return_statement(BasicCheck& check) {
    close_level(check, check.statements.gosub_level, kNoGosubForReturn);
}

void stop_statement(BasicCheck& check) {
    check.state.run_mode = false;
    check.state.can_continue = true;
}

void tron_statement(BasicCheck& check) {
    check.state.tron = true;
}

void troff_statement(BasicCheck& check) {
    check.state.tron = false;
}

/* while -> WHILE expression */
void while_statement(BasicCheck& check) {
    if (!open_level(check, check.statements.while_level, kWhileNestingExceeded)) return;
    const Position condition = basic_token_position(check);
    if (!find_partner(check, kWhile, kWend)) {
        basic_runtime_error(check, kNoWendForWhile);
        return;
    }
    basic_read_token_at(check, condition);
    basic_evaluate(check);
}

void wend_statement(BasicCheck& check) {
    close_level(check, check.statements.while_level, kNoWhileForWend);
}

// STEP, THEN, TO, WHEN and RESET.STACK cannot begin a statement.
void misplaced_word(BasicCheck& check) {
    basic_syntax_error(check, kMissingStatement);
}

struct StatementRow {
    uint8_t token;
    void (*examine)(BasicCheck&);
};

// Keep in the order of the statement tokens, CALL to RESET.STACK.
constexpr StatementRow kStatements[] = {
    {kCall, call_statement},   {kClear, clear_statement},   {kEnd, no_statement},
    {kElse, no_statement},     {kFor, for_statement},       {kGo, no_statement},
    {kGosub, gosub_statement}, {kGoto, goto_statement},     {kIf, if_statement},
    {kInput, input_statement}, {kNext, next_statement},     {kPrint, print_statement},
    {kRem, no_statement},      {kReturn, return_statement}, {kStep, misplaced_word},
    {kStop, stop_statement},   {kThen, misplaced_word},     {kTo, misplaced_word},
    {kTron, tron_statement},   {kTroff, troff_statement},   {kWhile, while_statement},
    {kWend, wend_statement},   {kWhen, misplaced_word},     {kResetStack, misplaced_word},
};
// End of the order of the statement tokens.

static_assert(rows_follow_tokens(kStatements, kCall, kResetStack),
              "the statement table follows the statement tokens");

// A statement word or an assignment, from the current token.
void examine_statement(BasicCheck& check) {
    if (class_of(basic_token(check)) == kVariableClass) {
        assignment(check);
        return;
    }
    const StatementRow& row = kStatements[index_of(basic_token(check))];
    basic_read_token(check);
    row.examine(check);
}

bool begins_statement(uint8_t token) {
    return class_of(token) == kStatementClass || class_of(token) == kVariableClass;
}

// The number of a stored line: the examination has reached it.
void reach_line(BasicCheck& check) {
    const Position number = basic_token_position(check);
    check.state.line_number = basic_token_value(check);
    basic_line_reached(check, number);
    if (check.state.tron) {
        basic_list_lines(check, number, number);
        basic_read_token_at(check, number);
    }
    basic_read_token(check);
}

// Run mode skips the statements of a line up to the next ":"; false when
// the line ends first.
bool skip_statement(BasicCheck& check) {
    while (basic_token(check) != kColon) {
        if (basic_token(check) == kEndOfLine || basic_token(check) == kEndOfProgram) return false;
        basic_read_token(check);
    }
    basic_read_token(check);
    return true;
}

}  // namespace

void basic_immediate_line(BasicCheck& check) {
    StatementState& statements = check.statements;
    statements.line.length = 0;
    basic_tokenize_line(check, statements.line);
    basic_end_program(statements.line);
    basic_examination_begin(check);
    basic_read_token_at(check, {statements.line.bytes, 0});
    while (basic_token(check) != kEndOfProgram) {
        if (basic_token(check) == kSlash) {
            basic_read_token(check);
            if (basic_token(check) == kShortInteger) basic_replace_token(check, kAddressPrefix);
        }
        if (!check.state.run_mode || basic_token(check) == kAddressPrefix) {
            basic_execute_statement(check);
            if (check.state.run_mode) return;
        } else if (!skip_statement(check)) {
            return;
        }
    }
}

void basic_execute_statement(BasicCheck& check) {
    const uint8_t token = basic_token(check);
    if (token == kShortInteger) {
        reach_line(check);
        if (begins_statement(basic_token(check))) examine_statement(check);
        return;
    }
    if (begins_statement(token)) {
        examine_statement(check);
        return;
    }
    switch (token) {
        case kColon:
        case kEndOfLine:
            basic_read_token(check);
            return;
        case kEndOfProgram:
            if (check.statements.gosub_level != kNoLevel)
                basic_runtime_error(check, kNoReturnForGosub);
            check.state.run_mode = false;
            return;
        case kInvalid:
            basic_read_token(check);
            basic_syntax_error(check, kParsingOrSpellingError);
            return;
    }
    if (class_of(token) == kCommandClass) {
        basic_execute_command(check);
        return;
    }
    basic_read_token(check);
    basic_syntax_error(check, kMissingCommand);
    check.state.run_mode = false;
}

void basic_empty_stacks(BasicCheck& check) {
    StatementState& statements = check.statements;
    statements.for_level = statements.while_level = statements.gosub_level = kNoLevel;
}

void basic_empty_goto_table(BasicCheck& check) {
    check.statements.goto_count = 0;
}

void basic_goto_target_check(BasicCheck& check) {
    StatementState& statements = check.statements;
    const uint16_t number = basic_token_value(check);
    for (int i = 0; i < statements.goto_count; ++i)
        if (statements.goto_targets[i] == number) {
            basic_read_token(check);
            return;
        }
    const Position target = basic_token_position(check);
    if (!basic_find_line(check, number, FindMode::kAtOrAfter).found) {
        basic_runtime_error(check, kNoLineToGoto);
        return;
    }
    basic_read_token_at(check, target);
    // The entry that fills the table is reported, and so is every new target after it.
    if (statements.goto_count < kGotoTableSize)
        statements.goto_targets[statements.goto_count++] = number;
    if (statements.goto_count == kGotoTableSize) {
        basic_system_error(check, kGotoTableOverflow);
        return;
    }
    basic_read_token(check);
}

}  // namespace tolmar::basic

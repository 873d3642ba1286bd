// The statement checker of the Vavuvo DUVIR checker: the loop over an
// immediate line and the stored lines after a resume point, the statement
// dispatcher and one row per statement word. No jump is taken and no loop
// repeated: the program is examined in its stored order.
#include "syntax/basic/statements.h"

#include <limits>

#include "syntax/basic/checker_state.h"
#include "syntax/basic/commands.h"
#include "syntax/basic/diagnostics.h"
#include "syntax/basic/evaluator.h"
#include "syntax/basic/keywords.h"
#include "syntax/basic/lexer.h"
#include "syntax/basic/program_store.h"
#include "syntax/basic/token_reader.h"
#include "syntax/checker.h"

namespace tolmar::basic {
namespace {

constexpr int kNestingLevels = 8;
constexpr int kEmpty = -1;
constexpr int kGotoTableSize = 50;

struct Statements {
    TokenLine line;  // the immediate line under examination
    // Open FOR, WHILE and GOSUB levels; kEmpty when none is open. A level
    // refused for its depth stays counted.
    int for_level = kEmpty;
    int while_level = kEmpty;
    int gosub_level = kEmpty;
    // Line numbers of the targets already found.
    uint16_t goto_targets[kGotoTableSize] = {};
    int goto_count = 0;
};

Statements g;

// Opens one more level; false, after the report, when it is too deep.
bool open_level(int& level, RuntimeError too_deep) {
    if (level < std::numeric_limits<int>::max()) ++level;
    if (level < kNestingLevels) return true;
    basic_runtime_error(too_deep);
    return false;
}

// Closes the top level; false, after the report, when none is open.
bool close_level(int& level, RuntimeError none_open) {
    if (level == kEmpty) {
        basic_runtime_error(none_open);
        return false;
    }
    --level;
    return true;
}

// Reads past the token if it is the one wanted.
void test_next(uint8_t token) {
    if (basic_token() == token) basic_read_token();
}

// Reads on from the current token to the closer of the construct just
// opened; false when the end of the program comes first.
bool find_partner(uint8_t opener, uint8_t closer) {
    for (int depth = 1;; basic_read_token()) {
        if (basic_token() == kEndOfProgram) return false;
        if (basic_token() == opener) ++depth;
        if (basic_token() == closer && --depth == 0) return true;
    }
}

bool begins_expression(uint8_t token) {
    return token == kPlus || token == kMinus || token == kLeftParen || token == kNot ||
           class_of(token) == kLiteralClass || class_of(token) == kVariableClass ||
           class_of(token) == kFunctionClass;
}

// ---- statements; the dispatcher has read past the statement word ----

/* assignment -> variable "=" expression */
void assignment() {
    const uint8_t target = basic_token();
    const uint16_t cell = basic_token_value();
    basic_read_token();
    if (!basic_check_next(kEqual, kMissingAssignment)) return;
    basic_evaluate();
    basic_assign(target, cell);
}

/* call -> CALL token */
void call_statement() {
    basic_read_token();
}

void clear_statement() {
    basic_clear_variables();
}

// END, ELSE, GO and REM: nothing to examine.
void no_statement() {}

/* for -> FOR variable "=" expression TO expression [ STEP expression ] */
void for_statement() {
    if (!open_level(g.for_level, kForNestingExceeded)) return;
    if (class_of(basic_token()) != kVariableClass) {
        basic_syntax_error(kMissingVariable);
        return;
    }
    assignment();
    if (!basic_check_next(kTo, kMissingTo)) return;
    basic_evaluate();
    if (basic_token() == kStep) {
        basic_read_token();
        basic_evaluate();
    }
    const Position body = basic_token_position();
    if (!find_partner(kFor, kNext)) {
        basic_runtime_error(kNoNextForFor);
        return;
    }
    basic_read_token_at(body);
}

/* gosub -> GOSUB number */
void gosub_statement() {
    if (open_level(g.gosub_level, kGosubNestingExceeded)) basic_goto_target_check();
}

/* goto -> GOTO number */
void goto_statement() {
    basic_goto_target_check();
}

/* if -> IF expression ( THEN | GOTO ) ( number | statement ) */
void if_statement() {
    basic_evaluate();
    if (basic_token() != kThen && basic_token() != kGoto) {
        basic_syntax_error(kMissingThen);
        return;
    }
    basic_read_token();
    if (basic_token() == kShortInteger)
        basic_goto_target_check();
    else
        basic_execute_statement();
}

/* input -> INPUT [ ";" ] [ string ( ";" | "," ) ] [ variable ] */
void input_statement() {
    test_next(kSemicolon);
    if (basic_token() == kString) {
        syntax::checker_output(basic_token_string());
        basic_read_token();
        if (basic_token() != kSemicolon && basic_token() != kComma) {
            basic_syntax_error(kMissingCommaOrSemicolon);
            return;
        }
        basic_read_token();
    }
    if (class_of(basic_token()) == kVariableClass) basic_read_token();
}

/* next -> NEXT [ variable ] */
void next_statement() {
    if (!close_level(g.for_level, kNoForForNext)) return;
    if (class_of(basic_token()) == kVariableClass) basic_read_token();
}

/* print -> PRINT { ( string | expression ) [ "," | ";" ] } */
// After a report the current token is the one found at the resume point,
// which belongs to no item of this statement.
void print_statement() {
    const uint32_t reports = basic_report_count();
    for (;;) {
        if (basic_token() == kString)
            basic_read_token();
        else if (begins_expression(basic_token()))
            basic_evaluate();
        else
            return;
        if (basic_report_count() != reports) return;
        if (basic_token() == kComma || basic_token() == kSemicolon) basic_read_token();
    }
}

void return_statement() {
    close_level(g.gosub_level, kNoGosubForReturn);
}

void stop_statement() {
    basic_state().run_mode = false;
    basic_state().can_continue = true;
}

void tron_statement() {
    basic_state().tron = true;
}

void troff_statement() {
    basic_state().tron = false;
}

/* while -> WHILE expression */
void while_statement() {
    if (!open_level(g.while_level, kWhileNestingExceeded)) return;
    const Position condition = basic_token_position();
    if (!find_partner(kWhile, kWend)) {
        basic_runtime_error(kNoWendForWhile);
        return;
    }
    basic_read_token_at(condition);
    basic_evaluate();
}

void wend_statement() {
    close_level(g.while_level, kNoWhileForWend);
}

// STEP, THEN, TO, WHEN and RESET.STACK cannot begin a statement.
void misplaced_word() {
    basic_syntax_error(kMissingStatement);
}

struct StatementRow {
    uint8_t token;
    void (*examine)();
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
void examine_statement() {
    if (class_of(basic_token()) == kVariableClass) {
        assignment();
        return;
    }
    const StatementRow& row = kStatements[index_of(basic_token())];
    basic_read_token();
    row.examine();
}

bool begins_statement(uint8_t token) {
    return class_of(token) == kStatementClass || class_of(token) == kVariableClass;
}

// The number of a stored line: the examination has reached it.
void reach_line() {
    const Position number = basic_token_position();
    basic_state().line_number = basic_token_value();
    basic_line_reached(number);
    if (basic_state().tron) {
        basic_list_lines(number, number);
        basic_read_token_at(number);
    }
    basic_read_token();
}

// Run mode skips the statements of a line up to the next ":"; false when
// the line ends first.
bool skip_statement() {
    while (basic_token() != kColon) {
        if (basic_token() == kEndOfLine || basic_token() == kEndOfProgram) return false;
        basic_read_token();
    }
    basic_read_token();
    return true;
}

}  // namespace

void basic_immediate_line() {
    g.line.length = 0;
    basic_tokenize_line(g.line);
    basic_end_program(g.line);
    basic_examination_begin();
    basic_read_token_at({g.line.bytes, 0});
    while (basic_token() != kEndOfProgram) {
        if (basic_token() == kSlash) {
            basic_read_token();
            if (basic_token() == kShortInteger) basic_replace_token(kAddressPrefix);
        }
        if (!basic_state().run_mode || basic_token() == kAddressPrefix) {
            basic_execute_statement();
            if (basic_state().run_mode) return;
        } else if (!skip_statement()) {
            return;
        }
    }
}

void basic_execute_statement() {
    const uint8_t token = basic_token();
    if (token == kShortInteger) {
        reach_line();
        if (begins_statement(basic_token())) examine_statement();
        return;
    }
    if (begins_statement(token)) {
        examine_statement();
        return;
    }
    switch (token) {
        case kColon:
        case kEndOfLine:
            basic_read_token();
            return;
        case kEndOfProgram:
            if (g.gosub_level != kEmpty) basic_runtime_error(kNoReturnForGosub);
            basic_state().run_mode = false;
            return;
        case kInvalid:
            basic_read_token();
            basic_syntax_error(kParsingOrSpellingError);
            return;
    }
    if (class_of(token) == kCommandClass) {
        basic_execute_command();
        return;
    }
    basic_read_token();
    basic_syntax_error(kMissingCommand);
    basic_state().run_mode = false;
}

void basic_empty_stacks() {
    g.for_level = g.while_level = g.gosub_level = kEmpty;
}

void basic_empty_goto_table() {
    g.goto_count = 0;
}

void basic_goto_target_check() {
    const uint16_t number = basic_token_value();
    for (int i = 0; i < g.goto_count; ++i)
        if (g.goto_targets[i] == number) {
            basic_read_token();
            return;
        }
    const Position target = basic_token_position();
    if (!basic_find_line(number, FindMode::kAtOrAfter).found) {
        basic_runtime_error(kNoLineToGoto);
        return;
    }
    basic_read_token_at(target);
    // The entry that fills the table is reported, and so is every new target after it.
    if (g.goto_count < kGotoTableSize) g.goto_targets[g.goto_count++] = number;
    if (g.goto_count == kGotoTableSize) {
        basic_system_error(kGotoTableOverflow);
        return;
    }
    basic_read_token();
}

}  // namespace tolmar::basic

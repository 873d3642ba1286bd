// The start of a Vavuvo DUVIR check, the hand-over of each completed line
// to the program store or the statement checker, and the checker's entry
// points for the front end.
#include "syntax/basic/basic_checker.h"

#include "syntax/basic/checker_state.h"
#include "syntax/basic/diagnostics.h"
#include "syntax/basic/evaluator.h"
#include "syntax/basic/keywords.h"
#include "syntax/basic/lexer.h"
#include "syntax/basic/program_store.h"
#include "syntax/basic/statements.h"

namespace tolmar::basic {
namespace {

CheckerState g_state;

void finish_check() {
    basic_check_text("run\r");
}

}  // namespace

CheckerState& basic_state() {
    return g_state;
}

void basic_check_begin() {
    syntax::checker_output("\r\n\n\nZEMO BASIC SYNTAX CHECKER ver 1.0\r\n\n");
    syntax::set_error_count(0);
    basic_lexer_reset();
    g_state = CheckerState{};
    basic_store_reset();
    basic_clear_variables();
    basic_empty_stacks();
    basic_empty_goto_table();
    basic_diagnostics_reset();
}

void basic_check_text(const char* text) {
    if (!basic_input_text(text)) return;
    syntax::checker_output("\n");
    if (basic_scanned_token() == kShortInteger)
        basic_store_line();
    else
        basic_immediate_line();
}

const syntax::Checker& basic_checker() {
    static const syntax::Checker checker{basic_check_begin, basic_check_text, finish_check};
    return checker;
}

}  // namespace tolmar::basic

// The start of a Vavuvo DUVIR check, the hand-over of each completed line
// to the program store or the statement checker, and the checker's steps
// for the front end.
#include "syntax/basic/basic_checker.h"

namespace tolmar::basic {

BasicCheck::BasicCheck(KeywordTable table) : keywords(table) {
    basic_clear_variables(*this);
}

void BasicCheck::begin() {
    basic_check_begin(*this);
}

void BasicCheck::check_line(const char* line) {
    basic_check_text(*this, line);
}

void BasicCheck::finish() {
    basic_check_text(*this, "run\r");
}

void basic_check_begin(BasicCheck& check) {
    check.output("\r\n\n\nZEMO BASIC SYNTAX CHECKER ver 1.0\r\n\n");
    check.set_error_count(0);
}

void basic_check_text(BasicCheck& check, const char* text) {
    check.diagnostics.examining = false;
    if (!basic_input_text(check, text)) return;
    check.output("\n");
    if (basic_scanned_token(check) == kShortInteger)
        basic_store_line(check);
    else
        basic_immediate_line(check);
}

}  // namespace tolmar::basic

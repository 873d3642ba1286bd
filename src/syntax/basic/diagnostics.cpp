// The reports of the Vavuvo DUVIR checker: the three message tables, the
// listing line of a report, and the resume point in the program store.
#include "syntax/basic/diagnostics.h"

#include <cstdio>
#include <iterator>

#include "syntax/basic/basic_checker.h"
#include "syntax/basic/checker_state.h"
#include "syntax/basic/keywords.h"
#include "syntax/basic/program_store.h"

namespace tolmar::basic {
namespace {

// ORDER SyntaxError
constexpr const char* kSyntaxMessages[] = {
    "",
    "Missing command terminator",
    "Missing command",
    "Missing number",
    "Invalid list",
    "Missing statement",
    "Missing assignment ' = '",
    "Missing THEN",
    "Missing TO",
    "Missing variable",
    "Missing ' ) '",
    "Missing ' ( '",
    "Invalid factor",
    "Unknown identifier",
    "Missing ' \" '",
    "Missing digit (0-9)",
    "Missing ' , ' or ' ; '",
    "Parsing or spelling error",
    "Missing number or ' , '",
    "ACL error",
    "When Error",
    "Duplicate Line Number",
};
// The report functions index this table with the enumerator itself. The numbers start at 1, so
// entry 0 is a filler: the last number, 21, needs 22 entries. The assertion compares only the
// count; two messages in swapped order would still compile.
static_assert(std::size(kSyntaxMessages) == kDuplicateLineNumber + 1);

// ORDER SystemError
constexpr const char* kSystemMessages[] = {
    "",
    "Line without a LINE NUMBER",
    "Invalid TOKEN detected",
    "No more program memory available",
    "Renum table overflow",
    "Goto table overflow",
};
static_assert(std::size(kSystemMessages) == kGotoTableOverflow + 1);

// ORDER RuntimeError
constexpr const char* kRuntimeMessages[] = {
    "",
    "System register (AX) overflow",
    "Divide by 0",
    "Exceeded FOR NEXT nesting level",
    "No matching NEXT for FOR",
    "No matching FOR for NEXT",
    "Exceeded WHILE WEND nesting level",
    "No matching WEND for WHILE",
    "No matching WHILE for WEND",
    "No line number to goto",
    "Exceeded GOSUB nesting level",
    "No matching GOSUB for RETURNK",
    "No matching RETURNK for GOSUB",
};
static_assert(std::size(kRuntimeMessages) == kNoReturnForGosub + 1);

// The search itself moves the reader to the line it finds, so its result is not needed and the
// current token tells where it stopped.
void resume(BasicCheck& check) {
    basic_find_line(check, check.state.line_number, FindMode::kAtOrAfter);
    if (basic_token(check) == kEndOfProgram) return;
    // The mark is one past the last number token reached. With that token at offset 40 the mark is
    // 41, so resuming at 40 ends the examination, while a later line is taken. A mark of 0 holds
    // nothing back, not even a line at offset 0.
    if (basic_token_position(check).offset < check.diagnostics.reached_below)
        basic_read_token_at(check, basic_store_end(check));
}

// The finding of a report: on the stored line being examined (the whole
// line where it was stored), else on the line being checked (the token at
// fault where the lexer knows it, else the whole line).
void tell(BasicCheck& check, const char* kind, int number, const char* message) {
    syntax::Finding finding;
    finding.code = number;
    char text[80];
    std::snprintf(text, sizeof text, "%s %d - %s", kind, number, message);
    finding.message = text;
    if (check.diagnostics.at_fault) {
        finding.first = check.diagnostics.at_fault->first;
        finding.end = check.diagnostics.at_fault->end;
    } else if (check.diagnostics.examining && basic_in_store(check, basic_token_position(check))) {
        const auto stored = check.line_places.find(check.state.line_number);
        if (stored != check.line_places.end()) finding.place = stored->second;
    }
    check.report(finding);
}

void report(BasicCheck& check, const char* kind, const char* format, int number,
            const char* message) {
    CheckerState& state = check.state;
    if (check.wants_findings()) tell(check, kind, number, message);
    check.diagnostics.at_fault.reset();
    check.count_error();
    ++check.diagnostics.reports;
    char line[80];
    if (state.run_mode) {
        std::snprintf(line, sizeof line, " *** Line %u ", unsigned(state.line_number));
        check.output(line);
    }
    std::snprintf(line, sizeof line, format, number, message);
    check.output(line);
    state.line_number = uint16_t(state.line_number + 1);
    resume(check);
}

}  // namespace

void basic_syntax_error(BasicCheck& check, SyntaxError number) {
    report(check, "syntax error", " *** syntax error %d - %s *** \n", number,
           kSyntaxMessages[number]);
}

void basic_system_error(BasicCheck& check, SystemError number) {
    report(check, "system error", "system error %d - %s\n", number, kSystemMessages[number]);
}

void basic_runtime_error(BasicCheck& check, RuntimeError number) {
    report(check, "runtime error", "runtime error %d - %s\n", number, kRuntimeMessages[number]);
}

// On false the current token is already the one at the resume point, not the unexpected one.
bool basic_check_next(BasicCheck& check, uint8_t token, SyntaxError error) {
    if (basic_token(check) != token) {
        basic_syntax_error(check, error);
        return false;
    }
    basic_read_token(check);
    return true;
}

uint32_t basic_report_count(BasicCheck& check) {
    return check.diagnostics.reports;
}

void basic_examination_begin(BasicCheck& check) {
    check.diagnostics.reached_below = 0;
    check.diagnostics.examining = true;
}

void basic_line_reached(BasicCheck& check, Position number) {
    // A token outside the store, as in a typed line, leaves the mark alone, because its offset
    // cannot be compared with store offsets.
    if (basic_in_store(check, number))
        check.diagnostics.reached_below = uint16_t(number.offset + 1);
}

// A line reached that is deleted leaves the mark at the start of the line
// that takes its place, which has not been reached.
void basic_follow_deletion(BasicCheck& check, uint16_t start, uint16_t length) {
    // Without this the mark would keep its old offset while later lines move down, and lines not
    // yet reached would count as reached.
    check.diagnostics.reached_below =
        basic_offset_after_deletion(check.diagnostics.reached_below, start, length);
}

}  // namespace tolmar::basic

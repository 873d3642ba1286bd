// The command handlers of the Vavuvo DUVIR checker, one row per command
// word, with the run mode each leaves behind.
#include "syntax/basic/commands.h"

#include <cstdio>

#include "syntax/basic/basic_checker.h"
#include "syntax/basic/checker_state.h"
#include "syntax/basic/diagnostics.h"
#include "syntax/basic/evaluator.h"
#include "syntax/basic/keywords.h"
#include "syntax/basic/program_store.h"
#include "syntax/basic/statements.h"
#include "syntax/basic/token_reader.h"

namespace tolmar::basic {
namespace {

// The last line number of a LIST range that does not name it.
constexpr uint16_t kListLast = 65500;

struct LineRange {
    enum Form {
        kComplete,    // a number, two numbers, or "-" and a number
        kOpenEnd,     // a number and "-"
        kMissingEnd,  // "-" alone
        kNone,        // no range at all
    };
    uint16_t first = 1;
    uint16_t last = kListLast;
    Form form = kNone;
};

bool at_number(BasicCheck& check) {
    return basic_token(check) == kShortInteger;
}

// Reads past a number, if it is one; returns it, or otherwise the default.
uint16_t optional_number(BasicCheck& check, uint16_t otherwise) {
    if (!at_number(check)) return otherwise;
    const uint16_t number = basic_token_value(check);
    basic_read_token(check);
    return number;
}

/* range -> number [ "-" [ number ] ] | "-" number */
// Leaves the current token on the first token after the range.
LineRange line_range(BasicCheck& check) {
    LineRange range;
    if (at_number(check)) {
        range.first = range.last = optional_number(check, 0);
        range.form = LineRange::kComplete;
        if (basic_token(check) != kMinus) return range;
        basic_read_token(check);
        range.form = at_number(check) ? LineRange::kComplete : LineRange::kOpenEnd;
        range.last = optional_number(check, kListLast);
        return range;
    }
    if (basic_token(check) != kMinus) return range;
    basic_read_token(check);
    range.form = at_number(check) ? LineRange::kComplete : LineRange::kMissingEnd;
    range.last = optional_number(check, kListLast);
    return range;
}

// Lists the stored lines numbered first through last.
void list_range(BasicCheck& check, uint16_t first, uint16_t last) {
    const FoundLine from = basic_find_line(check, first, FindMode::kAtOrAfter);
    const FoundLine to = basic_find_line(check, last, FindMode::kAtOrBefore);
    if (to.line) basic_list_lines(check, *from.line, *to.line);
}

// ---- the commands; each has read past its own word ----

/* auto -> AUTO [ number ] [ "," number ] */
void auto_command(BasicCheck& check) {
    optional_number(check, 0);
    if (basic_token(check) != kComma) return;
    basic_read_token(check);
    if (!at_number(check)) {
        basic_syntax_error(check, kMissingNumber);
        return;
    }
    basic_read_token(check);
}

void cont_command(BasicCheck& check) {
    if (check.state.can_continue)
        check.state.run_mode = true;
    else
        check.output("Can't continue\n\r");
}

// After a missing number the command ends at the resume point.
void delete_command(BasicCheck& check) {
    const LineRange range = line_range(check);
    if (range.form != LineRange::kComplete) {
        basic_syntax_error(check, kMissingNumber);
        return;
    }
    Position after_range = basic_token_position(check);
    for (Position line = basic_store_start(check);;) {
        basic_read_token_at(check, line);
        if (basic_token(check) == kEndOfProgram) break;
        const uint16_t number = basic_token_value(check);
        if (number < range.first || number > range.last) {
            line = basic_skip_line(check);
            continue;
        }
        const uint16_t length = basic_delete_line(check, line);
        if (basic_in_store(check, after_range))
            after_range.offset =
                basic_offset_after_deletion(after_range.offset, line.offset, length);
    }
    basic_read_token_at(check, after_range);
}

void free_command(BasicCheck& check) {
    char text[80];
    const uint16_t used = basic_store_used(check);
    std::snprintf(text, sizeof text, "%d bytes used, %d bytes free %s", int(used),
                  int(kStoreSize - used), "\n\r");
    check.output(text);
}

// The store is left as it is.
void load_command(BasicCheck& check) {
    check.state.can_continue = false;
}

// After a missing number the whole range is listed and the command ends at
// the resume point.
void list_command(BasicCheck& check) {
    const LineRange range = line_range(check);
    const bool missing_number = range.form == LineRange::kMissingEnd;
    if (missing_number) basic_syntax_error(check, kMissingNumber);
    const Position resume_at = basic_token_position(check);
    list_range(check, range.first, range.last);
    basic_read_token_at(check, resume_at);
}

// A NEW in a stored line empties the store it is read from: the examination
// is at the end of the program.
void new_command(BasicCheck& check) {
    const bool reading_store = basic_in_store(check, basic_token_position(check));
    basic_clear_variables(check);
    basic_store_empty(check);
    check.state.can_continue = false;
    check.state.tron = false;
    if (reading_store) basic_read_token_at(check, basic_store_end(check));
}

// Reads past the "," before RENUM's step and past the step, which must
// follow; false after the report.
bool renum_step(BasicCheck& check, uint16_t& step) {
    basic_read_token(check);
    if (!at_number(check)) {
        basic_syntax_error(check, kMissingNumber);
        return false;
    }
    step = optional_number(check, step);
    return true;
}

/* renum -> RENUM [ number ] [ "," ( number [ "," number ] | "," number ) ] */
void renum_command(BasicCheck& check) {
    check.state.can_continue = false;
    const uint16_t new_first = optional_number(check, 10);
    uint16_t old_first = 1;
    uint16_t step = 10;
    if (basic_token(check) == kComma) {
        basic_read_token(check);
        const bool old_given = at_number(check);
        old_first = optional_number(check, old_first);
        if (!old_given && basic_token(check) != kComma) {
            basic_syntax_error(check, kMissingNumberOrComma);
            return;
        }
        if (basic_token(check) == kComma && !renum_step(check, step)) return;
    }
    basic_renumber(check, new_first, old_first, step);
}

/* run -> RUN [ number ] */
void run_command(BasicCheck& check) {
    basic_empty_stacks(check);
    if (at_number(check)) {
        const Position number = basic_token_position(check);
        if (basic_find_line(check, basic_token_value(check), FindMode::kAtOrAfter).found)
            basic_read_token_at(check, number);
        else
            basic_runtime_error(check, kNoLineToGoto);
    }
    check.state.run_mode = true;
    basic_empty_goto_table(check);
    basic_clear_variables(check);
}

// SETUP, VER, DLP and ULP are not taken from a file.
void refused_command(BasicCheck& check) {
    basic_syntax_error(check, kMissingCommand);
}

// CONFIG, LOADVAR, SAVEVAR, SAVE, PACK and the address prefix: nothing more.
void no_arguments(BasicCheck&) {}

enum class RunMode : uint8_t { kOff, kUnchanged };

struct CommandRow {
    uint8_t token;
    void (*execute)(BasicCheck&);
    RunMode after;
};

// Keep in the order of the command tokens, AUTO to ULP.
constexpr CommandRow kCommands[] = {
    {kAuto, auto_command, RunMode::kOff},
    {kConfig, no_arguments, RunMode::kOff},
    {kCont, cont_command, RunMode::kUnchanged},
    {kDelete, delete_command, RunMode::kOff},
    {kFree, free_command, RunMode::kOff},
    {kLoad, load_command, RunMode::kOff},
    {kLoadvar, no_arguments, RunMode::kOff},
    {kNew, new_command, RunMode::kOff},
    {kRenum, renum_command, RunMode::kOff},
    {kRun, run_command, RunMode::kUnchanged},
    {kSave, no_arguments, RunMode::kUnchanged},
    {kSavevar, no_arguments, RunMode::kOff},
    {kAddressPrefix, no_arguments, RunMode::kUnchanged},
    {kList, list_command, RunMode::kOff},
    {kSetup, refused_command, RunMode::kUnchanged},
    {kPack, no_arguments, RunMode::kUnchanged},
    {kVer, refused_command, RunMode::kUnchanged},
    {kDlp, refused_command, RunMode::kUnchanged},
    {kUlp, refused_command, RunMode::kUnchanged},
};
// End of the order of the command tokens.

static_assert(rows_follow_tokens(kCommands, kAuto, kUlp),
              "the command table follows the command tokens");

}  // namespace

void basic_execute_command(BasicCheck& check) {
    const CommandRow& row = kCommands[index_of(basic_token(check))];
    basic_read_token(check);
    row.execute(check);
    if (row.after == RunMode::kOff) check.state.run_mode = false;
}

}  // namespace tolmar::basic

// The command handlers of the Vavuvo DUVIR checker, one row per command
// word, with the run mode each leaves behind.
#include "syntax/basic/commands.h"

#include <cstdio>

#include "syntax/basic/checker_state.h"
#include "syntax/basic/diagnostics.h"
#include "syntax/basic/evaluator.h"
#include "syntax/basic/keywords.h"
#include "syntax/basic/program_store.h"
#include "syntax/basic/statements.h"
#include "syntax/basic/token_reader.h"
#include "syntax/checker.h"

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

bool at_number() {
    return basic_token() == kShortInteger;
}

// Reads past a number, if it is one; returns it, or otherwise the default.
uint16_t optional_number(uint16_t otherwise) {
    if (!at_number()) return otherwise;
    const uint16_t number = basic_token_value();
    basic_read_token();
    return number;
}

/* range -> number [ "-" [ number ] ] | "-" number */
// Leaves the current token on the first token after the range.
LineRange line_range() {
    LineRange range;
    if (at_number()) {
        range.first = range.last = optional_number(0);
        range.form = LineRange::kComplete;
        if (basic_token() != kMinus) return range;
        basic_read_token();
        range.form = at_number() ? LineRange::kComplete : LineRange::kOpenEnd;
        range.last = optional_number(kListLast);
        return range;
    }
    if (basic_token() != kMinus) return range;
    basic_read_token();
    range.form = at_number() ? LineRange::kComplete : LineRange::kMissingEnd;
    range.last = optional_number(kListLast);
    return range;
}

// Lists the stored lines numbered first through last.
void list_range(uint16_t first, uint16_t last) {
    const FoundLine from = basic_find_line(first, FindMode::kAtOrAfter);
    const FoundLine to = basic_find_line(last, FindMode::kAtOrBefore);
    if (to.line) basic_list_lines(*from.line, *to.line);
}

// ---- the commands; each has read past its own word ----

/* auto -> AUTO [ number ] [ "," number ] */
void auto_command() {
    optional_number(0);
    if (basic_token() != kComma) return;
    basic_read_token();
    if (!at_number()) {
        basic_syntax_error(kMissingNumber);
        return;
    }
    basic_read_token();
}

void cont_command() {
    if (basic_state().can_continue)
        basic_state().run_mode = true;
    else
        syntax::checker_output("Can't continue\n\r");
}

// After a missing number the command ends at the resume point.
void delete_command() {
    const LineRange range = line_range();
    if (range.form != LineRange::kComplete) {
        basic_syntax_error(kMissingNumber);
        return;
    }
    Position after_range = basic_token_position();
    for (Position line = basic_store_start();;) {
        basic_read_token_at(line);
        if (basic_token() == kEndOfProgram) break;
        const uint16_t number = basic_token_value();
        if (number < range.first || number > range.last) {
            line = basic_skip_line();
            continue;
        }
        const uint16_t length = basic_delete_line(line);
        if (basic_in_store(after_range))
            after_range.offset =
                basic_offset_after_deletion(after_range.offset, line.offset, length);
    }
    basic_read_token_at(after_range);
}

void free_command() {
    char text[80];
    const uint16_t used = basic_store_used();
    std::snprintf(text, sizeof text, "%d bytes used, %d bytes free %s", int(used),
                  int(kStoreSize - used), "\n\r");
    syntax::checker_output(text);
}

// The store is left as it is.
void load_command() {
    basic_state().can_continue = false;
}

// After a missing number the whole range is listed and the command ends at
// the resume point.
void list_command() {
    const LineRange range = line_range();
    const bool missing_number = range.form == LineRange::kMissingEnd;
    if (missing_number) basic_syntax_error(kMissingNumber);
    const Position resume_at = basic_token_position();
    list_range(range.first, range.last);
    basic_read_token_at(resume_at);
}

// A NEW in a stored line empties the store it is read from: the examination
// is at the end of the program.
void new_command() {
    const bool reading_store = basic_in_store(basic_token_position());
    basic_clear_variables();
    basic_store_reset();
    basic_state().can_continue = false;
    basic_state().tron = false;
    if (reading_store) basic_read_token_at(basic_store_end());
}

// Reads past the "," before RENUM's step and past the step, which must
// follow; false after the report.
bool renum_step(uint16_t& step) {
    basic_read_token();
    if (!at_number()) {
        basic_syntax_error(kMissingNumber);
        return false;
    }
    step = optional_number(step);
    return true;
}

/* renum -> RENUM [ number ] [ "," ( number [ "," number ] | "," number ) ] */
void renum_command() {
    basic_state().can_continue = false;
    const uint16_t new_first = optional_number(10);
    uint16_t old_first = 1;
    uint16_t step = 10;
    if (basic_token() == kComma) {
        basic_read_token();
        const bool old_given = at_number();
        old_first = optional_number(old_first);
        if (!old_given && basic_token() != kComma) {
            basic_syntax_error(kMissingNumberOrComma);
            return;
        }
        if (basic_token() == kComma && !renum_step(step)) return;
    }
    basic_renumber(new_first, old_first, step);
}

/* run -> RUN [ number ] */
void run_command() {
    basic_empty_stacks();
    if (at_number()) {
        const Position number = basic_token_position();
        if (basic_find_line(basic_token_value(), FindMode::kAtOrAfter).found)
            basic_read_token_at(number);
        else
            basic_runtime_error(kNoLineToGoto);
    }
    basic_state().run_mode = true;
    basic_empty_goto_table();
    basic_clear_variables();
}

// SETUP, VER, DLP and ULP are not taken from a file.
void refused_command() {
    basic_syntax_error(kMissingCommand);
}

// CONFIG, LOADVAR, SAVEVAR, SAVE, PACK and the address prefix: nothing more.
void no_arguments() {}

enum class RunMode : uint8_t { kOff, kUnchanged };

struct CommandRow {
    uint8_t token;
    void (*execute)();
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

void basic_execute_command() {
    const CommandRow& row = kCommands[index_of(basic_token())];
    basic_read_token();
    row.execute();
    if (row.after == RunMode::kOff) basic_state().run_mode = false;
}

}  // namespace tolmar::basic

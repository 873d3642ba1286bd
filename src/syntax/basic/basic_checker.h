// The Vavuvo DUVIR checker: one BasicCheck object holds everything of one
// check (line input and lexer, token reader, program store, variables,
// nesting and GOTO table, diagnostics, flags, error count) and every
// function of the checker takes it, so two checks never meet. The source is
// fed in a line at a time as if typed at the controller's prompt; numbered
// lines are stored, every other line is examined at once.
//
// Using it without a file (a controller simulator's command line, say):
//
//   basic::BasicCheck check(basic::KeywordTable::kA);
//   std::string reply;
//   check.set_sink([&reply](std::string_view text) { reply += text; });
//   basic::basic_check_text(check, "10 PRINT INT1\n");  // stored
//   basic::basic_check_text(check, "LIST\n");  // reply: echo, "10 PRINT INT1 \n\r"
//   basic::basic_check_text(check, "FREE\n");  // "N bytes used, M bytes free \n\r"
//   basic::basic_check_text(check, "NEW\n");   // the store is empty again
//
// Each line comes back through the sink as the controller answers it: its
// printable characters echoed, "\n" at its line feed, then what the line
// printed (listings end each line with "\n\r"; reports end with "\n").
// Nothing is written before the first line unless basic_check_begin is
// called (the banner of a file check). basic_store_used gives the FREE
// figures without any text.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "syntax/basic/checker_state.h"
#include "syntax/basic/diagnostics.h"
#include "syntax/basic/evaluator.h"
#include "syntax/basic/keywords.h"
#include "syntax/basic/lexer.h"
#include "syntax/basic/program_store.h"
#include "syntax/basic/statements.h"
#include "syntax/basic/token_reader.h"
#include "syntax/check.h"

namespace tolmar::basic {

// One Vavuvo DUVIR check, created in its starting state: empty program
// store, all flags off, variables zero, no nesting open, error count 0.
class BasicCheck : public syntax::Check {
  public:
    explicit BasicCheck(KeywordTable table);

    // The front end's steps: the banner, every source line, the closing "run\r".
    void begin() override;
    void check_line(const char* line) override;
    void finish() override;

    const KeywordTable keywords;  // the table the lexer and the listings read
    CheckerState state;
    LexerState lexer;
    ReaderState reader;
    ProgramStore store;
    EvaluatorState evaluator;
    StatementState statements;
    DiagnosticsState diagnostics;
    // Where each stored line was stored, by its number; kept only while
    // findings are wanted.
    std::unordered_map<uint16_t, syntax::LinePlace> line_places;
};

// Starts a check of a file: writes the banner and sets the error count to 0.
void basic_check_begin(BasicCheck& check);

// Feeds text to the line input. A line completed by its line feed is
// stored when it begins with a line number, else examined at once; the
// text after that line feed is not looked at.
void basic_check_text(BasicCheck& check, const char* text);

}  // namespace tolmar::basic

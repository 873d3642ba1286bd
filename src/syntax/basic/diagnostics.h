// The three kinds of Vavuvo DUVIR reports (syntax, system and runtime
// errors) with their numbered messages, and the resume point from which
// checking goes on after a report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "syntax/basic/token_reader.h"

namespace tolmar::basic {

class BasicCheck;

enum SyntaxError : int {
    kMissingCommandTerminator = 1,
    kMissingCommand,
    kMissingNumber,
    kInvalidList,
    kMissingStatement,
    kMissingAssignment,
    kMissingThen,
    kMissingTo,
    kMissingVariable,
    kMissingRightParen,
    kMissingLeftParen,
    kInvalidFactor,
    kUnknownIdentifier,
    kMissingQuote,
    kMissingDigit,
    kMissingCommaOrSemicolon,
    kParsingOrSpellingError,
    kMissingNumberOrComma,
    kAclError,
    kWhenError,
    kDuplicateLineNumber,
};

enum SystemError : int {
    kLineWithoutNumber = 1,
    kInvalidTokenDetected,
    kNoProgramMemory,
    kRenumTableOverflow,
    kGotoTableOverflow,
};

enum RuntimeError : int {
    kRegisterOverflow = 1,
    kDivideByZero,
    kForNestingExceeded,
    kNoNextForFor,
    kNoForForNext,
    kWhileNestingExceeded,
    kNoWendForWhile,
    kNoWhileForWend,
    kNoLineToGoto,
    kGosubNestingExceeded,
    kNoGosubForReturn,
    kNoReturnForGosub,
};

// Bytes of the line being checked, from first to one past end.
struct ByteRange {
    size_t first = 0;
    size_t end = 0;
};

// The report count and the examination's mark of one check.
struct DiagnosticsState {
    uint32_t reports = 0;
    // One past the store offset of the last line-number token reached by
    // this examination; 0 when none was reached.
    uint16_t reached_below = 0;
    // An immediate line is being examined (not typed, tokenized or stored):
    // a report made in a stored line concerns that line.
    bool examining = false;
    // The bytes the next report is about, when the lexer knows them.
    std::optional<ByteRange> at_fault;
};

// A report writes its line (after " *** Line n " in run mode), counts the
// error, raises the current line number and moves the reader to the resume
// point: the number token of the first stored line numbered at or above the
// new line number, or the end of the program.
void basic_syntax_error(BasicCheck& check, SyntaxError number);
void basic_system_error(BasicCheck& check, SystemError number);
void basic_runtime_error(BasicCheck& check, RuntimeError number);

// Reads past the current token if it is the one wanted, else reports the
// syntax error; false after the report.
bool basic_check_next(BasicCheck& check, uint8_t token, SyntaxError error);

// Reports made since the check began. Unlike the error count, which stays
// at its largest value, it tells whether a report was made in between.
uint32_t basic_report_count(BasicCheck& check);

// An examination goes through the stored lines only forward: a report whose
// resume point is a stored line at or before the last line number reached
// since the examination began ends the examination instead.
void basic_examination_begin(BasicCheck& check);
// The examination reached a line-number token at this place.
void basic_line_reached(BasicCheck& check, Position number);
// The bytes from start on, length of them, left the program store.
void basic_follow_deletion(BasicCheck& check, uint16_t start, uint16_t length);

}  // namespace tolmar::basic

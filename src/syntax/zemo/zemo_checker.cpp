// The ZEMO checker: one rule function per statement of the language, the
// label tables, the address counter, and RESOLVE. A rule returns false once
// it has reported the line's error, which ends the line.
#include "syntax/zemo/zemo_checker.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "syntax/zemo/keywords.h"
#include "syntax/zemo/messages.h"
#include "syntax/zemo/program_image.h"
#include "syntax/zemo/scanner.h"

namespace tolmar::zemo {
namespace {

// Label addresses are written into the image with three digits.
constexpr uint16_t kHighestAddress = 999;

struct LabelEntry {
    char name[kTokenTextSize];  // colon and name, in capitals, kept whole
    uint16_t where;             // definitions: program address; references: image position
};

// A definition that is followed by a correct command takes at least two
// image characters; label-only lines take none, so the table is guarded.
constexpr size_t kMaxDefinitions = kImageSize / 2;
// A reference is recorded only once its command letter and its three-blank
// placeholder are in the image, so the image bounds this table.
constexpr size_t kMaxReferences = kImageSize / 4;

template <size_t Capacity>
struct LabelTable {
    LabelEntry entries[Capacity];
    size_t count;
    std::span<const LabelEntry> recorded() const { return std::span(entries, count); }
    bool full() const { return count == Capacity; }
};

struct CheckState {
    uint16_t address;  // program address of the next command
    LabelTable<kMaxDefinitions> definitions;
    LabelTable<kMaxReferences> references;
    bool image_full;  // the program outgrew the image; said once
};

CheckState g;

template <size_t Capacity>
const LabelEntry* find_label(const LabelTable<Capacity>& table, const char* name) {
    for (const LabelEntry& entry : table.recorded())
        if (std::strcmp(entry.name, name) == 0) return &entry;
    return nullptr;
}

template <size_t Capacity>
void record_label(LabelTable<Capacity>& table, const char* name, size_t where) {
    LabelEntry& entry = table.entries[table.count++];
    std::snprintf(entry.name, sizeof entry.name, "%s", name);
    entry.where = uint16_t(where);
}

void output(std::string_view text) {
    syntax::checker_output(std::string(text).c_str());
}

// Lists the message for the line and counts it. Returns false, so that a
// rule can end with it.
bool report(Message message) {
    // A line that did not fit the line buffer is checked as far as the
    // buffer holds it: an error met where the buffer ends is its missing
    // line feed.
    if (message < kProgramTooLong && zemo_line_cut() && zemo_scanned_to_end())
        message = kEndOfLineExpected;
    if (message == kEndOfLineExpected) output("\n");
    output(std::string(message_text(message)) + "\n");
    syntax::count_error();
    zemo_image_set_valid(false);
    return false;
}

// Appends to the image. A program that outgrows the image is reported on
// the line where it first does not fit; its later lines are still checked
// but no longer added. Returns false when it reported.
bool append(std::string_view text) {
    if (g.image_full) return true;
    if (zemo_append(text)) return true;
    g.image_full = true;
    return report(kProgramTooLong);
}

bool at_number() {
    return zemo_token().kind == kNumber;
}

// number = [sign] digits, within the rule's range
bool number_in_range(const OperandRule& rule) {
    int32_t sign = 1;
    if (zemo_at_sign()) {
        if (zemo_token().code == kCodeMinus) sign = -1;
        if (!append(zemo_token().text)) return false;
        zemo_next_token();
        if (!at_number()) return report(kDigitExpected);
    }
    if (!append(zemo_token().text)) return false;
    const int32_t value = sign * zemo_token().code;
    if (value < rule.min || value > rule.max) return report(kNumberOutOfRange);
    return true;
}

// label_reference = ":" name; the image gets a three-blank placeholder
bool label_reference() {
    const Token& label = zemo_token();
    if (label.code == kCodeBareColon) return report(kAlphanumericAfterColon);
    const size_t position = zemo_image_position();
    if (!append("   ")) return false;
    if (!g.image_full) record_label(g.references, label.text, position);
    return true;
}

// first_operand = number | label_reference (G, J, U) | nothing (Q)
bool first_operand(const OperandRule& rule) {
    if (zemo_token().kind == kLabel) {
        if (!rule.label_allowed) return report(kLabelReferenceNotAllowed);
        return label_reference();
    }
    if (zemo_at_sign() && !rule.sign_allowed) return report(kSignAfterSignCommand);
    if (zemo_at_end_of_line())
        return rule.presence == Presence::kOptional || report(kOperandExpected);
    if (!at_number() && !zemo_at_sign()) return report(kNumberOrLabelExpected);
    return number_in_range(rule);
}

// second_operand = [" " number]; U requires it
bool second_operand(const OperandRule& rule) {
    zemo_next_token();
    if (zemo_at_end_of_line())
        return rule.presence == Presence::kOptional || report(kOperandExpected);
    if (!append(" ")) return false;
    if (!at_number() && !zemo_at_sign()) return report(Message(rule.invalid_message));
    return number_in_range(rule);
}

// end_of_statement = line feed, at once or after the statement's last token
bool end_of_statement() {
    if (!zemo_at_end_of_line()) {
        zemo_next_token();
        if (!zemo_at_end_of_line()) return report(kEndOfLineExpected);
    }
    return append("\n");
}

// command_statement = command [first_operand [second_operand]] end_of_statement
bool command_statement() {
    const Keyword& command = keyword_of_code(zemo_token().code);
    if (!append(zemo_token().text)) return false;
    g.address = uint16_t(g.address + command.size);
    zemo_next_token();
    if (command.first.presence == Presence::kNone) {
        if (!zemo_at_end_of_line()) return report(kNoOperandRequired);
    } else {
        if (!first_operand(command.first)) return false;
        if (command.second.presence != Presence::kNone && !second_operand(command.second))
            return false;
    }
    return end_of_statement();
}

// label_statement = ":" name command_statement; the label takes the
// address of the command that follows it
bool label_statement() {
    const Token& label = zemo_token();
    if (label.code == kCodeBareColon) return report(kAlphanumericAfterColon);
    if (find_label(g.definitions, label.text)) return report(kDuplicateLabel);
    if (g.address > kHighestAddress) return report(kAddressAbove999);
    if (g.definitions.full()) return report(kProgramTooLong);
    record_label(g.definitions, label.text, g.address);
    zemo_next_token();
    if (!zemo_at_command()) return report(kCommandAfterLabelExpected);
    return command_statement();
}

// START: a new check from an empty image and empty label tables.
void start_directive() {
    output("ZEMO SYNTAX CHECKER ver 1.0\n");
    syntax::set_error_count(0);
    zemo_image_clear();
    g.address = 0;
    g.definitions.count = 0;
    g.references.count = 0;
    g.image_full = false;
}

// RESOLVE: every reference gets the address of its definition, and the
// image is terminated and listed. The append position stays where it is,
// so that a RESOLVE line in the source and the closing RESOLVE give the
// same image.
void resolve_directive() {
    for (const LabelEntry& reference : g.references.recorded()) {
        const LabelEntry* definition = find_label(g.definitions, reference.name);
        if (!definition) {
            report(kUndefinedLabel);
            continue;
        }
        char digits[8];
        std::snprintf(digits, sizeof digits, "%03d", definition->where);
        zemo_image_write_at(reference.where, std::string_view(digits, 3));
    }
    zemo_image_terminate();
    output(zemo_image_text());
    output("\n");
    zemo_image_set_valid(syntax::error_count() == 0);
}

// statement = label_statement | command_statement | directive | nothing
void statement() {
    const Token& first = zemo_token();
    if (first.kind == kLabel) {
        label_statement();
    } else if (zemo_at_command()) {
        command_statement();
    } else if (first.kind == kDirective) {
        first.code == kCodeStart ? start_directive() : resolve_directive();
    } else if (!zemo_at_end_of_line()) {
        report(kLabelOrCommandExpected);
    }
}

void begin_check() {
    zemo_check_line("START\n");
}

void finish_check() {
    zemo_check_line("RESOLVE\n");
}

}  // namespace

void zemo_check_line(const char* text) {
    zemo_load_line(text);
    syntax::checker_output(text);
    statement();
}

const syntax::Checker& zemo_checker() {
    static const syntax::Checker checker{begin_check, zemo_check_line, finish_check};
    return checker;
}

}  // namespace tolmar::zemo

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
static_assert(kMaxDefinitions == 500, "the message of a full label table names 500 labels");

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

// Lists the message for the line and counts it. Returns false, so that a
// rule can end with it.
bool report(ZemoCheck& check, Message message) {
    // A line that did not fit the line buffer is checked as far as the
    // buffer holds it: an error met where the buffer ends is its missing
    // line feed.
    if (message < kProgramTooLong && zemo_line_cut(check.scanner) &&
        zemo_scanned_to_end(check.scanner))
        message = kEndOfLineExpected;
    if (message == kEndOfLineExpected) check.output("\n");
    check.output(std::string(message_text(message)) + "\n");
    check.count_error();
    if (check.wants_findings()) {
        syntax::Finding finding;
        finding.code = message;
        finding.message = message_text(message);
        finding.first = check.scanner.token_start;
        finding.end = check.scanner.token_end;
        check.report(finding);
    }
    zemo_image_set_valid(check.image, false);
    return false;
}

// Appends to the image. A program that outgrows the image is reported on
// the line where it first does not fit; its later lines are still checked
// but no longer added. Returns false when it reported.
bool append(ZemoCheck& check, std::string_view text) {
    if (check.image_full) return true;
    if (zemo_append(check.image, text)) return true;
    check.image_full = true;
    return report(check, kProgramTooLong);
}

bool at_number(ZemoCheck& check) {
    return zemo_token(check.scanner).kind == kNumber;
}

// number = [sign] digits, within the rule's range
bool number_in_range(ZemoCheck& check, const OperandRule& rule) {
    int32_t sign = 1;
    if (zemo_at_sign(check.scanner)) {
        if (zemo_token(check.scanner).code == kCodeMinus) sign = -1;
        if (!append(check, zemo_token(check.scanner).text)) return false;
        zemo_next_token(check.scanner);
        if (!at_number(check)) return report(check, kDigitExpected);
    }
    if (!append(check, zemo_token(check.scanner).text)) return false;
    const int32_t value = sign * zemo_token(check.scanner).code;
    if (value < rule.min || value > rule.max) return report(check, kNumberOutOfRange);
    return true;
}

// label_reference = ":" name; the image gets a three-blank placeholder
bool label_reference(ZemoCheck& check) {
    const Token& label = zemo_token(check.scanner);
    if (label.code == kCodeBareColon) return report(check, kAlphanumericAfterColon);
    const size_t position = zemo_image_position(check.image);
    if (!append(check, "   ")) return false;
    if (check.image_full) return true;
    check.reference_sites[check.references.count] = {
        check.place(), uint16_t(check.scanner.token_start), uint16_t(check.scanner.token_end)};
    record_label(check.references, label.text, position);
    return true;
}

// first_operand = number | label_reference (G, J, U) | nothing (Q)
bool first_operand(ZemoCheck& check, const OperandRule& rule) {
    if (zemo_token(check.scanner).kind == kLabel) {
        if (!rule.label_allowed) return report(check, kLabelReferenceNotAllowed);
        return label_reference(check);
    }
    if (zemo_at_sign(check.scanner) && !rule.sign_allowed)
        return report(check, kSignAfterSignCommand);
    if (zemo_at_end_of_line(check.scanner))
        return rule.presence == Presence::kOptional || report(check, kOperandExpected);
    if (!at_number(check) && !zemo_at_sign(check.scanner))
        return report(check, kNumberOrLabelExpected);
    return number_in_range(check, rule);
}

// second_operand = [" " number]; U requires it
bool second_operand(ZemoCheck& check, const OperandRule& rule) {
    zemo_next_token(check.scanner);
    if (zemo_at_end_of_line(check.scanner))
        return rule.presence == Presence::kOptional || report(check, kOperandExpected);
    if (!append(check, " ")) return false;
    if (!at_number(check) && !zemo_at_sign(check.scanner))
        return report(check, Message(rule.invalid_message));
    return number_in_range(check, rule);
}

// end_of_statement = line feed, at once or after the statement's last token
bool end_of_statement(ZemoCheck& check) {
    if (!zemo_at_end_of_line(check.scanner)) {
        zemo_next_token(check.scanner);
        if (!zemo_at_end_of_line(check.scanner)) return report(check, kEndOfLineExpected);
    }
    return append(check, "\n");
}

// command_statement = command [first_operand [second_operand]] end_of_statement
bool command_statement(ZemoCheck& check) {
    const Keyword& command = keyword_of_code(zemo_token(check.scanner).code);
    if (!append(check, zemo_token(check.scanner).text)) return false;
    check.address = uint16_t(check.address + command.size);
    zemo_next_token(check.scanner);
    if (command.first.presence == Presence::kNone) {
        if (!zemo_at_end_of_line(check.scanner)) return report(check, kNoOperandRequired);
    } else {
        if (!first_operand(check, command.first)) return false;
        if (command.second.presence != Presence::kNone && !second_operand(check, command.second))
            return false;
    }
    return end_of_statement(check);
}

// label_statement = ":" name command_statement; the label takes the
// address of the command that follows it
bool label_statement(ZemoCheck& check) {
    const Token& label = zemo_token(check.scanner);
    if (label.code == kCodeBareColon) return report(check, kAlphanumericAfterColon);
    if (find_label(check.definitions, label.text)) return report(check, kDuplicateLabel);
    if (check.address > kHighestAddress) return report(check, kAddressAbove999);
    if (check.definitions.full()) return report(check, kLabelTableFull);
    record_label(check.definitions, label.text, check.address);
    zemo_next_token(check.scanner);
    if (!zemo_at_command(check.scanner)) return report(check, kCommandAfterLabelExpected);
    return command_statement(check);
}

// Lists message 12 for a reference and reports it at the reference.
void undefined_label(ZemoCheck& check, const ReferenceSite& site) {
    check.output(std::string(message_text(kUndefinedLabel)) + "\n");
    check.count_error();
    zemo_image_set_valid(check.image, false);
    if (!check.wants_findings()) return;
    syntax::Finding finding;
    finding.code = kUndefinedLabel;
    finding.message = message_text(kUndefinedLabel);
    finding.first = site.first;
    finding.end = site.end;
    finding.place = site.place;
    check.report(finding);
}

// START: a new check from an empty image and empty label tables.
void start_directive(ZemoCheck& check) {
    check.output("ZEMO SYNTAX CHECKER ver 1.0\n");
    check.set_error_count(0);
    zemo_image_clear(check.image);
    check.address = 0;
    check.definitions.count = 0;
    check.references.count = 0;
    check.image_full = false;
}

// RESOLVE: every reference gets the address of its definition, and the
// image is terminated and listed. The append position stays where it is,
// so that a RESOLVE line in the source and the closing RESOLVE give the
// same image.
void resolve_directive(ZemoCheck& check) {
    for (const LabelEntry& reference : check.references.recorded()) {
        const LabelEntry* definition = find_label(check.definitions, reference.name);
        if (!definition) {
            undefined_label(check, check.reference_sites[&reference - check.references.entries]);
            continue;
        }
        char digits[8];
        std::snprintf(digits, sizeof digits, "%03d", definition->where);
        zemo_image_write_at(check.image, reference.where, std::string_view(digits, 3));
    }
    zemo_image_terminate(check.image);
    check.output(zemo_image_text(check.image));
    check.output("\n");
    zemo_image_set_valid(check.image, check.error_count() == 0);
}

// statement = label_statement | command_statement | directive | nothing
void statement(ZemoCheck& check) {
    const Token& first = zemo_token(check.scanner);
    if (first.kind == kLabel) {
        label_statement(check);
    } else if (zemo_at_command(check.scanner)) {
        command_statement(check);
    } else if (first.kind == kDirective) {
        first.code == kCodeStart ? start_directive(check) : resolve_directive(check);
    } else if (!zemo_at_end_of_line(check.scanner)) {
        report(check, kLabelOrCommandExpected);
    }
}

}  // namespace

void zemo_check_line(ZemoCheck& check, const char* text) {
    zemo_load_line(check.scanner, text);
    check.output(text);
    statement(check);
}

void ZemoCheck::begin() {
    zemo_check_line(*this, "START\n");
}

void ZemoCheck::check_line(const char* line) {
    zemo_check_line(*this, line);
}

void ZemoCheck::finish() {
    zemo_check_line(*this, "RESOLVE\n");
}

}  // namespace tolmar::zemo

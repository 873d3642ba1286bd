// The 8120/8140 Series: program entry of the ZEMO program image a command a
// line, and its listing by address in portions, with jump targets as
// numbers, as the upload and its conversion back to source expect it.
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "sim/program_entry.h"
#include "syntax/zemo/keywords.h"
#include "syntax/zemo/scanner.h"

namespace tolmar::sim {
namespace {

constexpr int kLinesPerPortion = 20;
constexpr int kAddressCount = 1000;  // addresses are three digits

// The address stays 0 after parsing and is set only when enter takes the command into the program.
struct Command {
    uint16_t address;
    std::string letter;
    std::vector<int32_t> operands;
};

// A signed or plain number at the scanner; none when there is none.
std::optional<int32_t> scan_operand(zemo::Scanner& scanner) {
    int32_t sign = 1;
    // Of the sign tokens only minus changes the value, so "-5" gives -5. A sign is already read
    // past when no number follows it; the caller then gives up the whole line, so the scanner need
    // not go back.
    if (zemo::zemo_at_sign(scanner)) {
        if (zemo::zemo_token(scanner).code == zemo::kCodeMinus) sign = -1;
        zemo::zemo_next_token(scanner);
    }
    if (zemo::zemo_token(scanner).kind != zemo::kNumber) return std::nullopt;
    const int32_t value = sign * zemo::zemo_token(scanner).code;
    zemo::zemo_next_token(scanner);
    return value;
}

// One line of the program image: a command and its operands as numbers.
std::optional<Command> parse_command(const std::string& text) {
    const std::string line = text + "\n";
    zemo::Scanner scanner;
    zemo::zemo_load_line(scanner, line.c_str());
    if (zemo::zemo_line_cut(scanner) || !zemo::zemo_at_command(scanner)) return std::nullopt;
    const zemo::Keyword& keyword = zemo::keyword_of_code(zemo::zemo_token(scanner).code);
    Command command{0, std::string(keyword.word), {}};
    zemo::zemo_next_token(scanner);
    // The rules are taken in operand order. A line that ends where an operand may be left out is
    // complete, and the second rule is then not looked at; text left over where the keyword takes
    // no operand refuses the line.
    for (const zemo::OperandRule* rule : {&keyword.first, &keyword.second}) {
        if (zemo::zemo_at_end_of_line(scanner)) {
            if (rule->presence == zemo::Presence::kRequired) return std::nullopt;
            break;
        }
        if (rule->presence == zemo::Presence::kNone) return std::nullopt;
        const std::optional<int32_t> operand = scan_operand(scanner);
        if (!operand) return std::nullopt;
        command.operands.push_back(*operand);
    }
    // After two operands the loop stops without looking further, so this refuses a third one.
    if (!zemo::zemo_at_end_of_line(scanner)) return std::nullopt;
    return command;
}

// The lookup result is used untested, so the letter must be a keyword's own word, as parse_command
// supplies it.
uint8_t size_of(const std::string& letter) {
    return zemo::keyword_of_word(letter)->size;
}

// The address typed after "L": three characters, blanks allowed.
std::optional<int> listing_start(const std::string& text) {
    if (text == "L" || text == "l") return 0;
    if (text.size() != 4 || (text[0] != 'L' && text[0] != 'l')) return std::nullopt;
    int address = 0;
    bool digits = false;
    for (char c : text.substr(1)) {
        // Blanks are skipped wherever they stand: "L 20" gives 20 and "L1 2" gives 12. Three
        // blanks leave digits false, which refuses the line instead of listing from 0.
        if (c == ' ') continue;
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        address = address * 10 + (c - '0');
        digits = true;
    }
    if (!digits) return std::nullopt;
    return address;
}

class ZemoDialogue : public ProgramEntryDialogue {
  public:
    ZemoDialogue() : ProgramEntryDialogue("A1") {}

  private:
    void clear_program() override {
        program_.clear();
        next_address_ = 0;
    }

    bool command(const std::string& text, Output& out) override {
        const std::optional<int> start = listing_start(text);
        if (!start) return false;
        list_from(*start, out);
        return true;
    }

    void enter(const std::string& text, Output& out) override {
        if (text.find_first_not_of(' ') == std::string::npos) {
            out.answer({});
            return;
        }
        std::optional<Command> command = parse_command(text);
        // The parse result is tested first because size_of needs a command. From address 998 a
        // command of size 2 just fits, since the sum is 1000, while size 3 is refused. A refusal
        // leaves the program and the next address unchanged.
        if (!command || next_address_ + size_of(command->letter) > kAddressCount) {
            out.answer({kRefused});
            return;
        }
        command->address = uint16_t(next_address_);
        next_address_ += size_of(command->letter);
        program_.push_back(*command);
        out.answer({});
    }

    void list_from(int start, Output& out) {
        size_t first = 0;
        // A start inside a command moves on to the following one: with commands at 0 and 3, a
        // start of 1 lists from 3. A start past the last command lists nothing but END.
        while (first < program_.size() && program_[first].address < start)
            ++first;
        size_t index = first;
        for (; index < program_.size() && index < first + kLinesPerPortion; ++index) {
            const Command& command = program_[index];
            char text[64];
            int used = std::snprintf(text, sizeof text, "%03u %s", unsigned(command.address),
                                     command.letter.c_str());
            for (int32_t operand : command.operands)
                used += std::snprintf(text + used, sizeof text - size_t(used), " %d", int(operand));
            out.line(text);
        }
        // NEXT names the first command not listed, so a listing from that address goes on without
        // gap or repeat. With 25 commands of size 1, "L" shows 000 to 019 and NEXT 020, and "L020"
        // shows the other five and END.
        if (index < program_.size()) {
            char closing[16];
            std::snprintf(closing, sizeof closing, "NEXT %03u", unsigned(program_[index].address));
            out.line(closing);
        } else {
            out.line("END");
        }
    }

    // Held in ascending address order, which list_from relies on; enter only appends, at addresses
    // that never go down until the program is cleared.
    std::vector<Command> program_;
    int next_address_ = 0;
};

}  // namespace

std::unique_ptr<Dialogue> make_zemo_dialogue() {
    return std::make_unique<ZemoDialogue>();
}

}  // namespace tolmar::sim

// The 8300 Series: program entry of lines kept as sent, and their listing
// with line numbers in portions that each fit one upload block.
#include <string>
#include <vector>

#include "sim/program_entry.h"

namespace tolmar::sim {
namespace {

constexpr size_t kLongestStoredLine = 80;
// Bytes of a portion on the line without its CRs, below the upload's 500-byte block.
constexpr size_t kPortionBytes = 400;
// Longer than the upload's 2-second wait, which lasts up to 3 seconds.
constexpr int kQuietAfterPortion = 3500;

class Code1Dialogue : public ProgramEntryDialogue {
  public:
    Code1Dialogue() : ProgramEntryDialogue("AC") {}

  private:
    void enter(const std::string& text, Output& out) override {
        program_.push_back(text.substr(0, kLongestStoredLine));
        out.answer({});
    }

    void clear_program() override { program_.clear(); }

    bool command(const std::string& text, Output& out) override {
        if (text != "L" && text != "l") return false;
        list(out);
        return true;
    }

    void list(Output& out) {
        size_t portion = 0;
        for (size_t i = 0; i < program_.size(); ++i) {
            const std::string listed = std::to_string(i + 1) + " " + program_[i];
            if (portion > 0 && portion + listed.size() + 1 > kPortionBytes) {
                out.line("MORE");
                out.quiet(kQuietAfterPortion);
                portion = 0;
            }
            out.line(listed);
            portion += listed.size() + 1;
        }
        out.line("END");
    }

    std::vector<std::string> program_;
};

}  // namespace

std::unique_ptr<Dialogue> make_code1_dialogue() {
    return std::make_unique<Code1Dialogue>();
}

}  // namespace tolmar::sim

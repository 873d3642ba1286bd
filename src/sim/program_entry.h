// The program entry the two command-language controllers share: their
// attention command ("AC" on the 8300, "A1" on the 8120/8140) and then "e"
// start entry with an empty program, every line in entry belongs to the
// program, ESC CR leaves entry and 0x03 abandons it. What a line in entry
// means, and the commands outside it, are each kind's own.
#pragma once

#include <string>
#include <utility>

#include "sim/controller.h"

namespace tolmar::sim {

class ProgramEntryDialogue : public Dialogue {
  public:
    explicit ProgramEntryDialogue(std::string attention)
        : attention_command_(std::move(attention)) {}

    void line(const std::string& text, int64_t, Output& out) final {
        const bool after_attention = attention_;
        attention_ = false;
        if (entering_) {
            enter(text, out);
        } else if (text == attention_command_) {
            attention_ = true;
            out.answer({});
        } else if (text == "e" && after_attention) {
            entering_ = true;
            clear_program();
            out.answer({});
        } else if (!command(text, out)) {
            out.answer({kRefused});
        }
    }

    void escape_line(Output& out) final {
        entering_ = false;
        attention_ = false;
        out.answer({});
    }

    void interrupt() final {
        entering_ = false;
        attention_ = false;
    }

  protected:
    // The answer to a line the controller does not know.
    static constexpr const char* kRefused = "?";

    // A line in program entry.
    virtual void enter(const std::string& text, Output& out) = 0;
    // Empties the program when entry starts.
    virtual void clear_program() = 0;
    // A line outside entry other than the attention command and "e"; false
    // when the controller does not know it (it is then refused).
    virtual bool command(const std::string& text, Output& out) = 0;

  private:
    const std::string attention_command_;
    bool attention_ = false;  // the line before was the attention command
    bool entering_ = false;
};

}  // namespace tolmar::sim

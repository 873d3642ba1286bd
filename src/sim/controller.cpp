// The line input every kind shares: echo, CR ends a line, LF is ignored,
// BS and DEL take back a character, ESC marks the line, 0x03 abandons.
#include "sim/controller.h"

#include "platform/ascii.h"

namespace tolmar::sim {
namespace {

std::unique_ptr<Dialogue> dialogue_of(Kind kind) {
    switch (kind) {
        case Kind::k8120:
            return make_zemo_dialogue();
        case Kind::k8300:
            return make_code1_dialogue();
        case Kind::kTx:
        case Kind::k8610:
            break;
    }
    // One dialogue serves both remaining kinds, so it is told which one it plays.
    return make_vavuvo_dialogue(kind);
}

}  // namespace

Controller::Controller(Kind kind) : dialogue_(dialogue_of(kind)) {}

void Controller::receive(uint8_t byte, int64_t now_ms, Output& out) {
    // Tested before takes_bytes so that the interrupt also ends a byte transfer. The pieces are
    // cleared before the echo, which would otherwise be lost with them.
    if (byte == ascii::kInterrupt) {
        out.drop_waiting = true;
        out.pieces.clear();
        out.echo(char(byte));
        line_.clear();
        escaped_ = false;
        dialogue_->interrupt();
        return;
    }
    if (dialogue_->takes_bytes()) {
        dialogue_->take_byte(byte, now_ms, out);
        return;
    }
    out.echo(char(byte));
    if (byte == ascii::kCarriageReturn) {
        // The line state is reset before the dialogue runs, so the next byte starts a fresh line.
        // An escaped line's text is not passed on.
        const std::string text = line_;
        const bool escaped = escaped_;
        line_.clear();
        escaped_ = false;
        if (escaped)
            dialogue_->escape_line(out);
        else
            dialogue_->line(text, now_ms, out);
        return;
    }
    if (byte == ascii::kBackspace || byte == ascii::kDelete) {
        if (!line_.empty()) line_.pop_back();
    } else if (byte == ascii::kEscape) {
        // ESC counts only while the line is empty; after "AB" it is echoed and ignored.
        if (line_.empty()) escaped_ = true;
    } else if (byte >= 0x20 && byte < 0x7F && line_.size() < kLongestLine) {
        // LF matches no branch, so it is echoed but never stored.
        line_ += char(byte);
    }
}

}  // namespace tolmar::sim

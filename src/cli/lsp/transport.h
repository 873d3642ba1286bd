// The language server's framing: messages on a byte stream, each a header
// block ("Content-Length: N", other fields ignored, ended by an empty line)
// and N bytes of body. The reader takes bytes as they come and hands out
// whole bodies or framing faults; it never holds more than one body and a
// header block, and it skips the body of a message too large to keep.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace tolmar::lsp {

// The largest body kept: a 10 MB document, escaped as JSON, fits.
constexpr size_t kMaxBodySize = size_t(64) << 20;
// The largest header block; a longer one is a framing fault.
constexpr size_t kMaxHeaderSize = 4096;

struct Frame {
    enum class Kind {
        kBody,      // text: a message body
        kBadFrame,  // text: what was wrong with the header or the length
    };
    Kind kind = Kind::kBody;
    std::string text;
};

class MessageReader {
  public:
    explicit MessageReader(size_t max_body = kMaxBodySize) : max_body_(max_body) {}

    // Takes the next bytes of the stream; whole frames queue up for next().
    void feed(std::string_view bytes);
    // The stream ended: a message cut short becomes a framing fault.
    void finish();
    // The oldest frame not yet taken; false when none is whole yet.
    bool next(Frame& frame);

  private:
    void parse();
    bool parse_header();
    // One fault is told for each run of bytes that frame no message.
    void fault(std::string reason, bool unframed = true);

    size_t max_body_;
    std::string buffer_;
    size_t body_length_ = 0;
    bool in_body_ = false;
    size_t skipping_ = 0;    // bytes of a refused body still to drop
    bool unframed_ = false;  // a fault was told since the last message
    std::deque<Frame> frames_;
};

// The frame of a body: its header block and the body.
std::string frame_message(std::string_view body);

}  // namespace tolmar::lsp

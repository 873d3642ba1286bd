// The message reader and writer of the language server's framing.
#include "cli/lsp/transport.h"

#include <algorithm>
#include <cctype>

namespace tolmar::lsp {
namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kLengthField = "content-length:";

bool starts_with_field(std::string_view line, std::string_view field) {
    if (line.size() < field.size()) return false;
    for (size_t i = 0; i < field.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != field[i]) return false;
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Where the next message's header seems to begin after a fault, from the
// given position on; npos when no sign of one is in the buffer.
size_t next_header(const std::string& buffer, size_t from) {
    for (size_t i = from; i < buffer.size(); ++i)
        if (starts_with_field(std::string_view(buffer).substr(i), kLengthField)) return i;
    return std::string::npos;
}

}  // namespace

void MessageReader::feed(std::string_view bytes) {
    if (skipping_ > 0) {
        const size_t dropped = std::min(skipping_, bytes.size());
        skipping_ -= dropped;
        bytes.remove_prefix(dropped);
    }
    buffer_.append(bytes);
    parse();
}

void MessageReader::finish() {
    unframed_ = false;
    if (in_body_)
        fault("the stream ended " + std::to_string(body_length_ - buffer_.size()) +
              " bytes before the end of the body its Content-Length announced");
    else if (!trimmed(buffer_).empty() && buffer_ != "\r\n")
        fault("the stream ended inside a header");
    buffer_.clear();
    in_body_ = false;
}

bool MessageReader::next(Frame& frame) {
    if (frames_.empty()) return false;
    frame = std::move(frames_.front());
    frames_.pop_front();
    return true;
}

void MessageReader::fault(std::string reason, bool unframed) {
    if (!unframed_) frames_.push_back({Frame::Kind::kBadFrame, std::move(reason)});
    unframed_ = unframed;
}

void MessageReader::parse() {
    for (;;) {
        if (in_body_) {
            if (buffer_.size() < body_length_) return;
            frames_.push_back({Frame::Kind::kBody, buffer_.substr(0, body_length_)});
            buffer_.erase(0, body_length_);
            in_body_ = false;
            unframed_ = false;
            continue;
        }
        if (skipping_ > 0) return;
        if (!parse_header()) return;
    }
}

// Reads one header block; true when it was taken (as a message or a fault)
// and parsing can go on.
bool MessageReader::parse_header() {
    // Line ends between messages are tolerated.
    size_t start = 0;
    while (start < buffer_.size() && (buffer_[start] == '\r' || buffer_[start] == '\n'))
        ++start;
    buffer_.erase(0, start);
    if (buffer_.empty()) return false;
    const size_t end = buffer_.find(kHeaderEnd);
    if (end == std::string::npos) {
        if (buffer_.size() <= kMaxHeaderSize) return false;
        const size_t resume = next_header(buffer_, 1);
        fault("a header block longer than " + std::to_string(kMaxHeaderSize) + " bytes");
        if (resume == std::string::npos)
            buffer_.erase(0, buffer_.size() - kLengthField.size());
        else
            buffer_.erase(0, resume);
        return true;
    }
    std::string_view header(buffer_.data(), end);
    bool found = false;
    bool valid = true;
    size_t length = 0;
    while (!header.empty()) {
        const size_t line_end = std::min(header.find("\r\n"), header.size());
        const std::string_view line = header.substr(0, line_end);
        header.remove_prefix(std::min(line_end + 2, header.size()));
        if (starts_with_field(line, kLengthField)) {
            const std::string_view value = trimmed(line.substr(kLengthField.size()));
            found = !value.empty() && value.size() <= 12 &&
                    std::all_of(value.begin(), value.end(),
                                [](char c) { return c >= '0' && c <= '9'; });
            if (found) length = std::stoull(std::string(value));
        } else if (line.find(':') == std::string_view::npos) {
            valid = false;
        }
    }
    if (!found || !valid) {
        // No message can be framed from it: drop it up to the next header.
        const size_t resume = next_header(buffer_, 1);
        fault(found ? "a header line that is no field" : "a header without a valid Content-Length");
        buffer_.erase(0, resume < end ? resume : end + kHeaderEnd.size());
        return true;
    }
    buffer_.erase(0, end + kHeaderEnd.size());
    if (length > max_body_) {
        fault("a body of " + std::to_string(length) + " bytes, more than the " +
                  std::to_string(max_body_) + " bytes taken",
              false);
        const size_t dropped = std::min(length, buffer_.size());
        buffer_.erase(0, dropped);
        skipping_ = length - dropped;
        return true;
    }
    body_length_ = length;
    in_body_ = true;
    return true;
}

std::string frame_message(std::string_view body) {
    std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    frame.append(body);
    return frame;
}

}  // namespace tolmar::lsp

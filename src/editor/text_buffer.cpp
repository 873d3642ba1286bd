// The text buffer: its block, line and paragraph navigation over byte
// offsets, and the byte moves of insertion and removal.
#include "editor/text_buffer.h"

#include <cstring>
#include <new>

namespace tolmar::editor {

// Keeps the text as one block of bytes closed by an end byte, with no index of lines. Navigation
// scans outward from an offset for break bytes, so line, column and paragraph answers follow from
// the current bytes and stay right after any edit. Insertion and removal shift the tail together
// with its end byte and then adjust the length. Allocation fills a new block before replacing the
// old one, so a failure leaves the buffer untouched.
bool text_allocate(TextBuffer& text, int capacity) {
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size_t(capacity + kBufferSlack)]());
    if (!block) return false;
    block[0] = kEndOfText;
    text.bytes = std::move(block);
    text.capacity = capacity;
    text.length = 0;
    return true;
}

bool is_line_break(uint8_t byte) {
    return byte == kHardBreak || is_soft_break(byte);
}

bool is_soft_break(uint8_t byte) {
    return byte == kSoftBreak || byte == kForcedBreak;
}

bool is_blank(uint8_t byte) {
    return byte == ' ' || byte == kSoftSpace;
}

std::string_view text_view(const TextBuffer& text) {
    return {reinterpret_cast<const char*>(text.bytes.get()), size_t(text.length)};
}

int text_room(const TextBuffer& text) {
    return text.capacity - text.length;
}

int line_start(const TextBuffer& text, int offset) {
    while (offset > 0 && !is_line_break(text.at(offset - 1)))
        --offset;
    return offset;
}

int line_end(const TextBuffer& text, int offset) {
    while (offset < text.length && !is_line_break(text.at(offset)))
        ++offset;
    return offset;
}

// A text that ends in a break has an empty last line: in "ab" plus a break, offset 0 gives 3,
// which equals the length.
int next_line(const TextBuffer& text, int offset) {
    const int end = line_end(text, offset);
    return end < text.length ? end + 1 : -1;
}

// start - 1 is the break that ends the previous line. line_start looks only at the bytes before
// it, so that break does not stop the scan.
int previous_line(const TextBuffer& text, int offset) {
    const int start = line_start(text, offset);
    return start > 0 ? line_start(text, start - 1) : -1;
}

int line_number(const TextBuffer& text, int offset) {
    int line = 0;
    for (int i = 0; i < offset; ++i)
        if (is_line_break(text.at(i))) ++line;
    return line;
}

int column_of(const TextBuffer& text, int offset) {
    return offset - line_start(text, offset);
}

int offset_in_line(const TextBuffer& text, int start, int column) {
    const int end = line_end(text, start);
    return start + column < end ? start + column : end;
}

// Soft and forced breaks are passed over, so a wrapped paragraph counts as one.
int paragraph_start(const TextBuffer& text, int offset) {
    while (offset > 0 && text.at(offset - 1) != kHardBreak)
        --offset;
    return offset;
}

int paragraph_end(const TextBuffer& text, int offset) {
    while (offset < text.length && text.at(offset) != kHardBreak)
        ++offset;
    return offset;
}

void text_insert(TextBuffer& text, int offset, const uint8_t* bytes, int count) {
    uint8_t* at = text.bytes.get() + offset;
    // The extra byte carries the end byte along. The tail must move before the copy overwrites it,
    // and memmove is needed because the ranges can overlap.
    std::memmove(at + count, at, size_t(text.length - offset + 1));
    std::memcpy(at, bytes, size_t(count));
    text.length += count;
}

void text_remove(TextBuffer& text, int offset, int count) {
    uint8_t* at = text.bytes.get() + offset;
    std::memmove(at, at + count, size_t(text.length - offset - count + 1));
    text.length -= count;
}

int text_find(const TextBuffer& text, int from, std::string_view target) {
    // A start beyond the length finds nothing, so a repeated search may pass one past the cursor
    // even at the end.
    const size_t found = text_view(text).find(target, size_t(from));
    return found == std::string_view::npos ? -1 : int(found);
}

}  // namespace tolmar::editor

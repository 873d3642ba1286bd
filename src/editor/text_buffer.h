// The text buffer of an editor: one fixed block of capacity + 16 bytes
// whose text ends with the end-of-text byte 0x1A. Inside the text 0x0A is a
// hard line break (the end of a paragraph), 0x8A a soft line break that word
// wrap put in place of a blank, 0x0D a forced break that word wrap put into
// a line with no blank to break at (it stands for no character at all), and
// 0xA0 a soft space made by justification. The length ends the text, not
// the byte: a 0x1A inside it is a character. Everything here works on byte
// offsets from the buffer's start and never touches a screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace tolmar::editor {

constexpr uint8_t kHardBreak = 0x0A;
constexpr uint8_t kSoftBreak = 0x8A;
// Carriage returns never reach the text (loading drops them, Enter is a
// command), so the byte is free to mark a break that replaced nothing.
constexpr uint8_t kForcedBreak = 0x0D;
constexpr uint8_t kSoftSpace = 0xA0;
constexpr uint8_t kEndOfText = 0x1A;
// Bytes the block holds beyond its capacity.
constexpr int kBufferSlack = 16;

struct TextBuffer {
    std::unique_ptr<uint8_t[]> bytes;
    int capacity = 0;  // characters the text may hold
    int length = 0;    // characters in the text; bytes[length] is the end-of-text byte

    uint8_t at(int offset) const { return bytes[size_t(offset)]; }
};

// Makes a zeroed block of capacity + 16 bytes holding the empty text.
// Returns false, leaving the buffer as it was, when memory is short.
bool text_allocate(TextBuffer& text, int capacity);

bool is_line_break(uint8_t byte);
// A line break made by word wrap: at a blank or forced.
bool is_soft_break(uint8_t byte);
// A space or a soft space.
bool is_blank(uint8_t byte);

// The text without its end-of-text byte.
std::string_view text_view(const TextBuffer& text);
// Characters the text can still take.
int text_room(const TextBuffer& text);

// Start of the line holding offset.
int line_start(const TextBuffer& text, int offset);
// Offset of the line break or end-of-text byte that ends the line holding offset.
int line_end(const TextBuffer& text, int offset);
// Start of the line after the one holding offset; -1 on the last line.
int next_line(const TextBuffer& text, int offset);
// Start of the line before the one holding offset; -1 on the first line.
int previous_line(const TextBuffer& text, int offset);
// Line of offset, counted from 0.
int line_number(const TextBuffer& text, int offset);
int column_of(const TextBuffer& text, int offset);
// The offset at column in the line starting at start, or the line's end when it is shorter.
int offset_in_line(const TextBuffer& text, int start, int column);
// Start of the paragraph holding offset: just after the previous hard break.
int paragraph_start(const TextBuffer& text, int offset);
// Offset of the hard break or end-of-text byte that ends the paragraph holding offset.
int paragraph_end(const TextBuffer& text, int offset);

// Opens a gap of count bytes at offset (the rest of the text and its end
// byte move up) and copies bytes into it. The caller makes sure of the room.
void text_insert(TextBuffer& text, int offset, const uint8_t* bytes, int count);
// Takes count bytes out at offset; the rest of the text moves down.
void text_remove(TextBuffer& text, int offset, int count);

// First offset from `from` on where the text equals target byte for byte
// without crossing the end of text; -1 when there is none.
int text_find(const TextBuffer& text, int from, std::string_view target);

}  // namespace tolmar::editor

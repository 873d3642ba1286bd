// Word wrap and justification. Every byte that goes in or out before the
// cursor moves the cursor with it.
#include "editor/word_wrap.h"

#include <vector>

namespace tolmar::editor {

namespace {

void insert_byte(TextBuffer& text, int at, uint8_t byte, int& cursor) {
    text_insert(text, at, &byte, 1);
    if (at <= cursor) ++cursor;
}

void remove_byte(TextBuffer& text, int at, int& cursor) {
    text_remove(text, at, 1);
    if (at < cursor) --cursor;
}

void remove_soft_spaces(TextBuffer& text, int start, int& cursor) {
    for (int i = start; i < text.length && !is_line_break(text.at(i));) {
        if (text.at(i) == kSoftSpace)
            remove_byte(text, i, cursor);
        else
            ++i;
    }
}

// Where the line from start to end would end without the blanks it ends with.
int end_without_blanks(const TextBuffer& text, int start, int end) {
    while (end > start && text.at(end - 1) == ' ')
        --end;
    return end;
}

// The offsets of the words of the line that follow a run of spaces (the
// first word of the line excepted).
std::vector<int> words_after_gaps(const TextBuffer& text, int start, int end) {
    std::vector<int> words;
    bool word_seen = false;
    for (int i = start; i < end; ++i) {
        if (text.at(i) == ' ') continue;
        if (word_seen && text.at(i - 1) == ' ') words.push_back(i);
        word_seen = true;
    }
    return words;
}

// Pads one line to width - 2 characters. Returns false when the buffer
// has no room for the padding (nothing is padded then).
bool justify_line(TextBuffer& text, int start, int width, int& cursor) {
    const int end = line_end(text, start);
    const int pads = (width - 2) - (end - start);
    const std::vector<int> words = words_after_gaps(text, start, end);
    if (words.empty() || pads <= 0) return true;
    if (text_room(text) < pads) return false;
    const int gaps = int(words.size());
    // From the right, so the offsets of the gaps further left stay valid.
    for (int gap = gaps - 1; gap >= 0; --gap) {
        const int count = pads / gaps + (gap < pads % gaps ? 1 : 0);
        for (int k = 0; k < count; ++k)
            insert_byte(text, words[size_t(gap)], kSoftSpace, cursor);
    }
    return true;
}

}  // namespace

int wrap_line(TextBuffer& text, int start, int width, int& cursor) {
    if (width < kNarrowestWrapWidth) return -1;
    for (;;) {
        remove_soft_spaces(text, start, cursor);
        const int end = line_end(text, start);
        const bool ends_paragraph = end == text.length || text.at(end) == kHardBreak;
        // Blanks that end a paragraph take no room: a break among them would
        // only leave an empty line behind, and the blanks stay where they are.
        const int used = ends_paragraph ? end_without_blanks(text, start, end) : end;
        if (used - start < width - 1) {
            if (ends_paragraph) return -1;
            // Take in the next line of the paragraph: a break at a blank
            // gives the blank back, a forced break adds nothing.
            if (text.at(end) == kSoftBreak)
                text.bytes[size_t(end)] = ' ';
            else
                remove_byte(text, end, cursor);
            continue;
        }
        const int limit = start + width - 2;
        int space = limit;
        while (space > start && text.at(space) != ' ')
            --space;
        while (space > start && text.at(space - 1) == ' ')
            --space;
        if (space > start) {
            text.bytes[size_t(space)] = kSoftBreak;
            return space + 1;
        }
        if (text_room(text) == 0) return -1;
        insert_byte(text, limit, kForcedBreak, cursor);
        return limit + 1;
    }
}

void wrap_paragraph(TextBuffer& text, int start, int width, int& cursor) {
    for (int line = start; line >= 0;)
        line = wrap_line(text, line, width, cursor);
}

void wrap_text(TextBuffer& text, int width, int& cursor) {
    for (int line = 0; line >= 0;) {
        const int next = wrap_line(text, line, width, cursor);
        line = next >= 0 ? next : next_line(text, line);
    }
}

void justify_paragraph(TextBuffer& text, int start, int width, int& cursor) {
    for (int line = start; line >= 0;) {
        if (!is_soft_break(text.at(line_end(text, line)))) return;
        if (!justify_line(text, line, width, cursor)) return;
        line = next_line(text, line);
    }
}

}  // namespace tolmar::editor

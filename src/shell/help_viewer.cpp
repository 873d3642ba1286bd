// Help viewer: nine text rows a page with the page indicators on the tenth,
// the attribute codes of the help text, and a table of page starts so that
// PgUp shows a page again from where it began.
#include "shell/help_viewer.h"

#include <array>
#include <cctype>
#include <string>

#include "kit/input.h"
#include "kit/window.h"
#include "platform/keys.h"
#include "shell/help_files.h"

namespace tolmar::shell {

using namespace platform;

namespace {

constexpr int kTextRows = 9;  // rows 0 to 8 hold text
constexpr int kIndicatorRow = 9;
constexpr int kMaxPages = 26;

// The attribute state of a help line: the colour-set attribute in force and
// the bold and reverse switches.
struct LineAttributes {
    uint8_t text;
    uint8_t current;
    bool bold = false;
    bool reverse = false;

    uint8_t styled() const {
        uint8_t attr = reverse ? uint8_t(((text * 16) & 0x70) | ((text / 16) & 0x07)) : text;
        return bold ? uint8_t(attr | 0x08) : attr;
    }
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Draws one line from column 0 of row; a line wider than the window goes on
// on the next row. Returns the row after the line.
int draw_line(kit::Window* w, const std::string& line, int row) {
    LineAttributes a{kit::window_attr(w, kit::kTextAttr), kit::window_attr(w, kit::kTextAttr)};
    const int cols = kit::window_cols(w);
    int col = 0;
    for (size_t i = 0; i < line.size() && row < kTextRows; ++i) {
        char c = line[i];
        if (c == '^' && i + 1 < line.size()) {
            const char code = line[++i];
            switch (code) {
                case 's':
                    a.current = kit::window_attr(w, kit::kTextAttr);
                    continue;
                case 'g':
                    a.current = kit::window_attr(w, kit::kFieldAttr);
                    continue;
                case 'a':
                    a.current = kit::window_attr(w, kit::kHighlightAttr);
                    continue;
                case 'b':
                    a.bold = !a.bold;
                    a.current = a.styled();
                    continue;
                case 'r':
                    a.reverse = !a.reverse;
                    a.current = a.styled();
                    continue;
                case 'n':
                    a.bold = a.reverse = false;
                    a.current = a.text;
                    continue;
                case 'x':
                    if (i + 2 < line.size() && hex_digit(line[i + 1]) >= 0 &&
                        hex_digit(line[i + 2]) >= 0) {
                        a.current = uint8_t(hex_digit(line[i + 1]) * 16 + hex_digit(line[i + 2]));
                        i += 2;
                        continue;
                    }
                    break;
                default:
                    break;
            }
            c = code;  // any other character after "^" is shown
            a.current = a.styled();
        }
        if (c == '\t') {
            col = (col / 4 + 1) * 4;
        } else if (c == '\r') {
            col = 0;
        } else {
            kit::window_put_cell(w, row, col++, uint8_t(c), a.current);
        }
        if (col >= cols) {
            col = 0;
            ++row;
        }
    }
    return row + 1;
}

bool ends_topic(bool got_line, const std::string& line) {
    return !got_line || (!line.empty() && line[0] == '@');
}

void show_indicators(kit::Window* w, const char* left, const char* right) {
    const uint8_t attr = kit::window_attr(w, kit::kBorderAttr);
    kit::window_print_attr(w, kIndicatorRow, 26, left, attr);
    if (right) kit::window_print_attr(w, kIndicatorRow, 31, right, attr);
}

bool closes_viewer(int key) {
    return key == kit::help_close_key() || key == kKeyF1;
}

void run_viewer(kit::Window* w) {
    TextReader& file = help_text_file();
    std::array<long, kMaxPages> page_start{};
    page_start[0] = file.tell();
    int page = 0;
    for (;;) {
        kit::window_clear(w);
        file.seek(page_start[size_t(page)]);
        std::string line;
        int row = 0;
        bool ended = false;
        while (row < kTextRows) {
            const bool got = file.read_line(line);
            if ((ended = ends_topic(got, line))) break;
            row = draw_line(w, line, row);
        }
        if (!ended) {
            // Row 9 reached: more text follows unless the topic ends right here.
            const long next = file.tell();
            ended = ends_topic(file.read_line(line), line);
            if (!ended && page + 1 < kMaxPages) page_start[size_t(page + 1)] = next;
        }
        const bool can_go_on = !ended && page + 1 < kMaxPages;
        if (!ended)
            show_indicators(w, "More", page == 0 ? "PgDn     " : "PgUp/PgDn");
        else if (page == 0)
            show_indicators(w, "End", nullptr);
        else
            show_indicators(w, "More", "PgUp     ");
        for (;;) {
            const int key = kit::read_key();
            if (closes_viewer(key)) return;
            if (key == kKeyPgDn && can_go_on) {
                ++page;
                break;
            }
            if (key == kKeyPgUp && page > 0) {
                --page;
                break;
            }
        }
    }
}

}  // namespace

void show_help() {
    const kit::ScopedWindow w(3, 3, 14, 45, "Help Screen", &kit::kHelpBorder, 0);
    std::string topic = kit::help_topic();
    if (!find_help_topic(topic)) {
        kit::window_print(w, 0, 1, "No Help Found.   End...");
        while (kit::read_key() != kit::help_close_key()) {
        }
    } else {
        run_viewer(w);
    }
}

}  // namespace tolmar::shell

// The front end owns the listing file, the error count, the checking window
// and the running line number. Every text of a check reaches the listing
// through checker_output.
#include "syntax/front_end.h"

#include <cstdio>
#include <filesystem>
#include <limits>

#include "platform/files.h"
#include "platform/kit/window.h"
#include "shell/dialogs.h"
#include "shell/screen_ops.h"

namespace tolmar::syntax {
namespace {

// A source line is read with its line feed, up to 999 characters; a longer
// line arrives in pieces, each of which counts as a line.
constexpr size_t kLineBufferSize = 1000;
constexpr int kLineNumberRow = 18;

struct FrontEnd {
    std::FILE* listing = nullptr;
    bool listing_write_failed = false;
    int16_t errors = 0;
    bool shown = true;
};

FrontEnd g;

void tell(std::string_view title, std::string_view text) {
    if (g.shown) shell::show_message(shell::kDefaultRow, shell::kCentred, title, text);
}

bool create_listing(const std::string& name) {
    g.listing = std::fopen(name.c_str(), "wb");
    g.listing_write_failed = false;
    return g.listing != nullptr;
}

// Closes the listing; false when any write to it failed.
bool close_listing() {
    const bool closed = std::fclose(g.listing) == 0;
    g.listing = nullptr;
    return closed && !g.listing_write_failed;
}

// True when the listing name would replace the source itself.
bool is_same_file(const std::string& source, const std::string& listing) {
    std::error_code error;
    return std::filesystem::equivalent(source, listing, error);
}

kit::Window* open_checking_window() {
    if (!g.shown) return nullptr;
    kit::Window* window = kit::window_open(3, 1, 17, 78, "Checking");
    kit::window_set_cursor(window, 0, 0);
    return window;
}

void show_line_number(uint16_t line_number) {
    if (!g.shown) return;
    char text[48];
    std::snprintf(text, sizeof text, " Syntax Checking Line Number %i ", int(line_number));
    shell::put_text_centred(kLineNumberRow, 1, 80, text, 'R');
}

}  // namespace

// The listing stores a line feed as CR LF, and the window shows it as a
// carriage return and a new line: the same bytes serve both.
void checker_output(const char* text) {
    std::string bytes;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') bytes += '\r';
        bytes += *c;
    }
    if (g.listing && (std::fwrite(bytes.data(), 1, bytes.size(), g.listing) != bytes.size() ||
                      std::fflush(g.listing) != 0))
        g.listing_write_failed = true;
    if (g.shown) kit::window_write_scrolling(kit::window_current(), bytes);
}

int16_t error_count() {
    return g.errors;
}

void set_error_count(int16_t count) {
    g.errors = count;
}

// The count stays at its largest value rather than wrap to none.
void count_error() {
    if (g.errors < std::numeric_limits<int16_t>::max()) ++g.errors;
}

std::string_view check_status_text(CheckStatus status) {
    switch (status) {
        case CheckStatus::kChecked:
            return "";
        case CheckStatus::kSourceNotOpened:
            return "Could NOT open Input File.";
        case CheckStatus::kListingNotCreated:
            return "Could NOT open output (List) File.";
        case CheckStatus::kListingNotWritten:
            return "Could NOT write output (List) File.";
    }
    return "";
}

std::string error_total_text(int16_t count) {
    char text[80];
    std::snprintf(text, sizeof text, "There were %i Syntax Errors(s) that were Detected.",
                  int(count));
    return text;
}

void set_check_shown(bool shown) {
    g.shown = shown;
}

bool read_line_piece(platform::TextReader& reader, char* line, size_t size) {
    size_t n = 0;
    while (n < size - 1) {
        const int c = reader.get();
        if (c == EOF) break;
        line[n++] = char(c);
        if (c == '\n') break;
    }
    line[n] = '\0';
    return n > 0;
}

std::string listing_file_name(std::string_view source) {
    const size_t slash = source.rfind('/');
    const size_t base = slash == std::string_view::npos ? 0 : slash + 1;
    size_t cut = source.rfind('.');
    if (cut == std::string_view::npos || cut < base) cut = source.rfind(' ');
    if (cut == std::string_view::npos || cut < base) cut = source.size();
    return std::string(source.substr(0, cut)) + ".LST";
}

CheckStatus check_file_with(const std::string& source, const Checker& checker) {
    uint16_t line_number = 1;
    platform::TextReader reader;
    if (!reader.open(source)) {
        tell(" SYNTAX CHECKER ERROR ", check_status_text(CheckStatus::kSourceNotOpened));
        return CheckStatus::kSourceNotOpened;
    }
    const std::string listing = listing_file_name(source);
    if (is_same_file(source, listing) || !create_listing(listing)) {
        tell(" SYNTAX CHECKER ERROR ", check_status_text(CheckStatus::kListingNotCreated));
        return CheckStatus::kListingNotCreated;
    }
    kit::Window* window = open_checking_window();
    checker.begin();
    for (char line[kLineBufferSize]; read_line_piece(reader, line, sizeof line);) {
        checker.check_line(line);
        show_line_number(line_number++);
    }
    if (error_count() > 0) {
        report_error_total(window);
    } else {
        checker.finish();
        if (error_count() != 0) {
            report_error_total(window);
        } else {
            checker_output("\n");
            checker_output("NO ERRORS FOUND\n");
            kit::window_close(window);
            tell(" SYNTAX CHECKER ", kNoErrorsText);
        }
    }
    reader.close();
    if (!close_listing()) {
        tell(" SYNTAX CHECKER ERROR ", check_status_text(CheckStatus::kListingNotWritten));
        return CheckStatus::kListingNotWritten;
    }
    return CheckStatus::kChecked;
}

void report_error_total(kit::Window* window) {
    const std::string text = error_total_text(error_count());
    checker_output(text.c_str());
    checker_output("\n");
    if (g.shown) shell::show_message(2, shell::kCentred, " SYNTAX CHECKER ERROR ", text);
    kit::window_close(window);
}

}  // namespace tolmar::syntax

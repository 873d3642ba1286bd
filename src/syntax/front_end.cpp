// The front end owns the listing file and the running line number of a
// check. Every text of a check reaches the listing through the check's
// output.
#include "syntax/front_end.h"

#include <cstdio>
#include <filesystem>

#include "platform/files.h"

namespace tolmar::syntax {
namespace {

// A source line is read with its line feed, up to 999 characters; a longer
// line arrives in pieces, each of which counts as a line.
constexpr size_t kLineBufferSize = 1000;

// The listing file of one check; a failed write is remembered until it closes.
class Listing {
  public:
    explicit Listing(const CheckProgress& progress) : progress_(progress) {}
    ~Listing() {
        if (file_) std::fclose(file_);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    bool create(const std::string& name) {
        file_ = std::fopen(name.c_str(), "wb");
        return file_ != nullptr;
    }

    // The listing stores a line feed as CR LF, and the window shows it as a
    // carriage return and a new line: the same bytes serve both.
    void write(std::string_view text) {
        std::string bytes;
        for (char c : text) {
            if (c == '\n') bytes += '\r';
            bytes += c;
        }
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() ||
            std::fflush(file_) != 0)
            write_failed_ = true;
        if (progress_.listed) progress_.listed(bytes);
    }

    // False when any write to it failed.
    bool close() {
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return closed && !write_failed_;
    }

  private:
    const CheckProgress& progress_;
    std::FILE* file_ = nullptr;
    bool write_failed_ = false;
};

// True when the listing name would replace the source itself.
bool is_same_file(const std::string& source, const std::string& listing) {
    std::error_code error;
    return std::filesystem::equivalent(source, listing, error);
}

// Feeds every line of the source to the check, then closes the check with
// the error total or its finish and "NO ERRORS FOUND".
void check_lines(platform::TextReader& reader, Check& check, const CheckProgress& progress) {
    uint16_t line_number = 1;
    check.begin();
    for (char line[kLineBufferSize]; read_line_piece(reader, line, sizeof line);) {
        check.check_line(line);
        if (progress.line_checked) progress.line_checked(line_number);
        ++line_number;
    }
    if (check.error_count() == 0) check.finish();
    if (check.error_count() != 0) {
        check.output(error_total_text(check.error_count()));
        check.output("\n");
    } else {
        check.output("\n");
        check.output("NO ERRORS FOUND\n");
    }
}

}  // namespace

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

CheckResult check_file_with(const std::string& source, Check& check,
                            const CheckProgress& progress) {
    platform::TextReader reader;
    if (!reader.open(source)) return {CheckStatus::kSourceNotOpened, check.error_count()};
    const std::string name = listing_file_name(source);
    Listing listing(progress);
    if (is_same_file(source, name) || !listing.create(name))
        return {CheckStatus::kListingNotCreated, check.error_count()};
    if (progress.started) progress.started();
    check.set_sink([&listing](std::string_view text) { listing.write(text); });
    check_lines(reader, check, progress);
    check.set_sink(nullptr);
    reader.close();
    const CheckStatus status =
        listing.close() ? CheckStatus::kChecked : CheckStatus::kListingNotWritten;
    return {status, check.error_count()};
}

}  // namespace tolmar::syntax

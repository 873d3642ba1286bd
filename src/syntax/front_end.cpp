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

// The listing file of one check: its bytes are gathered as the check writes
// them and reach the file at every flush, so that the file holds every
// complete source line's listing even when the program stops mid-check.
// What would take it past its limit is left out. A failed write is
// remembered until it closes.
class Listing {
  public:
    Listing(const CheckProgress& progress, uintmax_t limit) : progress_(progress), limit_(limit) {}
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    // The listing replaces an older one only when it is complete: until
    // then it grows in a temporary beside it. Any check makes it again, so
    // it does not wait for the disk, which keeps a batch check of many
    // files about as fast as copying them.
    bool create(const std::string& name) { return file_.open(name, false); }

    // The listing stores a line feed as CR LF, and the window shows it as a
    // carriage return and a new line: the same bytes serve both.
    void write(std::string_view text) {
        if (too_large_) return;
        const size_t start = pending_.size();
        for (char c : text) {
            if (c == '\n') pending_ += '\r';
            pending_ += c;
        }
        const uintmax_t room = limit_ - size_;
        if (pending_.size() - start > room) {
            pending_.resize(start + size_t(room));
            too_large_ = true;
        }
        size_ += pending_.size() - start;
        if (progress_.listed && pending_.size() > start)
            progress_.listed(std::string_view(pending_).substr(start));
    }

    // Writes what was gathered since the last flush to the file, at once.
    void flush() {
        if (pending_.empty()) return;
        if (!file_.write(pending_) || !file_.flush()) write_failed_ = true;
        pending_.clear();
    }

    // True once the listing has reached its limit: later writes are dropped.
    bool too_large() const { return too_large_; }

    // Flushes and closes; false when any write to it failed.
    bool close() {
        flush();
        return file_.commit() && !write_failed_;
    }

  private:
    const CheckProgress& progress_;
    const uintmax_t limit_;
    platform::AtomicFile file_;
    std::string pending_;  // written by the check, not yet in the file
    uintmax_t size_ = 0;   // of the listing, pending bytes included
    bool too_large_ = false;
    bool write_failed_ = false;
};

// True when the listing name would replace the source itself.
bool is_same_file(const std::string& source, const std::string& listing) {
    std::error_code error;
    return std::filesystem::equivalent(source, listing, error);
}

// Feeds every line of the source to the check, then closes the check with
// the error total or its finish and "NO ERRORS FOUND". The listing reaches
// the file after every source line; a listing grown too large ends the
// check after the line that made it so.
void check_lines(platform::TextReader& reader, Check& check, Listing& listing,
                 const CheckProgress& progress) {
    uint16_t line_number = 1;
    check.begin();
    for (char line[kLineBufferSize];
         !listing.too_large() && read_line_piece(reader, line, sizeof line);) {
        check.check_line(line);
        listing.flush();
        if (progress.line_checked) progress.line_checked(line_number);
        ++line_number;
    }
    if (listing.too_large()) return;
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
        case CheckStatus::kListingTooLarge:
            static_assert(kListingLimit == 64 << 20, "the text names the limit");
            return "Output (List) File became too large (64 MiB); checking stopped.";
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

CheckResult check_file_with(const std::string& source, Check& check, const CheckProgress& progress,
                            uintmax_t listing_limit) {
    platform::TextReader reader;
    if (!reader.open(source)) return {CheckStatus::kSourceNotOpened, check.error_count()};
    const std::string name = listing_file_name(source);
    Listing listing(progress, listing_limit);
    if (is_same_file(source, name) || !listing.create(name))
        return {CheckStatus::kListingNotCreated, check.error_count()};
    if (progress.started) progress.started();
    check.set_sink([&listing](std::string_view text) { listing.write(text); });
    check_lines(reader, check, listing, progress);
    check.set_sink(nullptr);
    reader.close();
    CheckStatus status = CheckStatus::kChecked;
    if (listing.too_large()) status = CheckStatus::kListingTooLarge;
    if (!listing.close()) status = CheckStatus::kListingNotWritten;
    return {status, check.error_count()};
}

}  // namespace tolmar::syntax

// The front end owns the listing and the running line number of a check,
// and places the check's findings in the source. Every text of a check
// reaches the listing through the check's output.
#include "syntax/front_end.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/ascii.h"
#include "platform/files.h"

namespace tolmar::syntax {
namespace {

// A source line is read with its line feed, up to 999 characters; a longer
// line arrives in pieces, each of which counts as a line.
constexpr size_t kLineBufferSize = 1000;
constexpr size_t kPieceSize = kLineBufferSize - 1;
constexpr size_t kReadBlock = size_t(16) << 10;

// The source's bytes as a text file gives them: CR LF reads as LF, and a
// Ctrl-Z byte ends the text.
class TextInput {
  public:
    explicit TextInput(SourceReader& source) : source_(source) {}

    int get() {
        int c = next_raw();
        if (c == ascii::kEndOfFile) ended_ = true;
        if (ended_ || c == EOF) return EOF;
        if (c != '\r') return c;
        if (peek_raw() == '\n') return next_raw();
        return '\r';
    }

    // Reads the next piece of a line, as read_line_piece does, and returns
    // its length (a NUL byte may be among it); 0 at the end. The bytes
    // between line ends are taken a run at a time.
    size_t read_piece(char* line, size_t size) {
        size_t n = 0;
        while (n < size - 1 && !ended_) {
            if (at_ == size_ && !fill()) break;
            const char* run = buffer_.data() + at_;
            const char* end = buffer_.data() + std::min(size_, at_ + (size - 1 - n));
            const char* stop = run;
            while (stop < end && *stop != '\n' && *stop != '\r' && *stop != ascii::kEndOfFile)
                ++stop;
            std::copy(run, stop, line + n);
            n += size_t(stop - run);
            at_ += size_t(stop - run);
            if (stop == end) continue;
            const int c = get();
            if (c == EOF) break;
            line[n++] = char(c);
            if (c == '\n') break;
        }
        line[n] = '\0';
        return n;
    }

    // True when no byte is left.
    bool at_end() {
        const int c = peek_raw();
        return ended_ || c == EOF || c == ascii::kEndOfFile;
    }

  private:
    int peek_raw() {
        if (at_ == size_ && !fill()) return EOF;
        return static_cast<unsigned char>(buffer_[at_]);
    }
    int next_raw() {
        if (at_ == size_ && !fill()) return EOF;
        return static_cast<unsigned char>(buffer_[at_++]);
    }
    bool fill() {
        if (done_) return false;
        size_ = source_.read(buffer_.data(), buffer_.size());
        at_ = 0;
        done_ = size_ == 0;
        return !done_;
    }

    SourceReader& source_;
    std::array<char, kReadBlock> buffer_;  // on the stack: no allocation for each check
    size_t at_ = 0;
    size_t size_ = 0;
    bool done_ = false;
    bool ended_ = false;
};

// The listing of one check: its bytes are gathered as the check writes
// them and handed on a block at a time, so that a large listing costs few
// writes. What would take it past its limit is left out. A refused block
// is remembered.
class Listing {
  public:
    Listing(const CheckProgress& progress, const ListingWriter& writer, uintmax_t limit)
        : progress_(progress), writer_(writer), limit_(limit) {}
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    // The listing stores a line feed as CR LF, and the window shows it as a
    // carriage return and a new line: the same bytes serve both.
    void write(std::string_view text) {
        if (too_large_) return;
        const size_t start = pending_.size();
        for (size_t at = 0; at < text.size();) {
            const size_t line_end = std::min(text.find('\n', at), text.size());
            pending_.append(text, at, line_end - at);
            if (line_end == text.size()) break;
            pending_ += "\r\n";
            at = line_end + 1;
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

    // Hands on what was gathered once it fills a block.
    void flush_full_block() {
        if (pending_.size() >= kListingBlock) flush();
    }

    // Hands on what was gathered since the last flush, at once.
    void flush() {
        if (pending_.empty()) return;
        if (writer_ && !writer_(pending_)) write_failed_ = true;
        pending_.clear();
    }

    // True once the listing has reached its limit: later writes are dropped.
    bool too_large() const { return too_large_; }
    bool write_failed() const { return write_failed_; }

  private:
    const CheckProgress& progress_;
    const ListingWriter& writer_;
    const uintmax_t limit_;
    std::string pending_;  // written by the check, not yet handed on
    uintmax_t size_ = 0;   // of the listing, pending bytes included
    bool too_large_ = false;
    bool write_failed_ = false;
};

std::string piece_note(const LinePlace& place) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "the line is longer than %zu characters and is checked in pieces: "
                  "this is piece %u, from column %u",
                  kPieceSize, unsigned(place.piece), unsigned(place.column));
    return text;
}

// Turns the check's findings into diagnostics placed in the source.
class Placer {
  public:
    explicit Placer(const DiagnosticSink& sink) : sink_(sink) {}

    void place(const Finding& finding, const LinePlace& last) {
        LinePlace where = finding.place;
        if (where.line == 0) where = last;  // the opening or closing step
        Diagnostic d;
        d.line = std::max<uint32_t>(where.line, 1);
        d.severity = finding.severity;
        d.code = finding.code;
        d.message = finding.message;
        if (finding.first == kWholeText) {
            d.column = where.column;
            d.end_column = where.column + std::max<uint32_t>(where.length, 1);
        } else {
            d.column = where.column + uint32_t(finding.first);
            d.end_column = where.column + uint32_t(std::max(finding.end, finding.first + 1));
        }
        if (where.piece > 1 || where.continued) d.notes.push_back(piece_note(where));
        if (where.unended && finding.severity == Severity::kError)
            d.notes.emplace_back(kNoLineEndText);
        last_line_ = d.line;
        sink_(d);
    }

    // A last line without its line feed that the check said nothing about
    // was held back by the checker: it gets a warning.
    void unchecked_last_line(const LinePlace& last) {
        if (!last.unended || last_line_ == last.line) return;
        Diagnostic d;
        d.line = last.line;
        d.column = last.column;
        d.end_column = last.column + std::max<uint32_t>(last.length, 1);
        d.severity = Severity::kWarning;
        d.message = kUncheckedLastLineText;
        if (last.piece > 1) d.notes.push_back(piece_note(last));
        sink_(d);
    }

  private:
    const DiagnosticSink& sink_;
    uint32_t last_line_ = 0;  // of the last diagnostic
};

// Feeds every line of the source to the check, then closes the check with
// the error total or its finish and "NO ERRORS FOUND". The listing is
// handed on a block at a time; a listing grown too large ends the check
// after the line that made it so.
void check_lines(TextInput& input, Check& check, Listing& listing, const CheckOptions& options,
                 LinePlace& last) {
    const CheckProgress& progress = options.progress;
    uint16_t line_number = 1;  // of the pieces, as the screen counts them
    LinePlace place;
    place.line = 1;
    bool line_ended = true;  // the last piece ended its line
    check.begin();
    char line[kLineBufferSize];
    for (size_t length; !listing.too_large() && (length = input.read_piece(line, sizeof line));) {
        const bool has_line_end = line[length - 1] == '\n';
        if (has_line_end) --length;
        if (line_ended) {
            place.column = 1;
            place.piece = 1;
        } else {
            place.column += place.length;
            ++place.piece;
        }
        place.length = uint32_t(length);
        const bool at_end = input.at_end();
        place.continued = !has_line_end && !at_end;
        place.unended = !has_line_end && at_end;
        check.set_place(place);
        last = place;
        check.check_line(line);
        listing.flush_full_block();
        if (progress.line_checked) progress.line_checked(line_number);
        ++line_number;
        line_ended = has_line_end;
        if (has_line_end && !at_end) ++place.line;
    }
    if (listing.too_large()) return;
    check.set_place({});
    if (check.error_count() == 0) check.finish();
    if (check.error_count() != 0) {
        check.output(error_total_text(check.error_count()));
        check.output("\n");
    } else {
        check.output("\n");
        check.output("NO ERRORS FOUND\n");
    }
}

// True when the listing name would replace the source itself.
bool is_same_file(const std::string& source, const std::string& listing) {
    std::error_code error;
    return std::filesystem::equivalent(source, listing, error);
}

}  // namespace

size_t BufferSource::read(char* buffer, size_t size) {
    const size_t n = std::min(size, rest_.size());
    std::copy_n(rest_.data(), n, buffer);
    rest_.remove_prefix(n);
    return n;
}

FileSource::~FileSource() {
    if (owned_ && fd_ >= 0) ::close(fd_);
}

bool FileSource::open(const std::string& path) {
    if (owned_ && fd_ >= 0) ::close(fd_);
    reason_.clear();
    fd_ = platform::open_for_reading(path, &reason_);
    owned_ = fd_ >= 0;
    return owned_;
}

size_t FileSource::read(char* buffer, size_t size) {
    if (fd_ < 0) return 0;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0) return size_t(n);
        if (errno != EINTR) return 0;
    }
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

CheckResult check_source(SourceReader& source, Check& check, const ListingWriter& writer,
                         const CheckOptions& options) {
    TextInput input(source);
    Listing listing(options.progress, writer, options.listing_limit);
    Placer placer(options.diagnostics);
    if (options.progress.started) options.progress.started();
    check.set_sink([&listing](std::string_view text) { listing.write(text); });
    LinePlace last;  // of the piece checked last
    check.set_finding_sink(
        options.diagnostics
            ? FindingSink([&placer, &last](const Finding& finding) { placer.place(finding, last); })
            : FindingSink());
    check_lines(input, check, listing, options, last);
    if (options.diagnostics) placer.unchecked_last_line(last);
    check.set_sink(nullptr);
    check.set_finding_sink(nullptr);
    listing.flush();
    CheckStatus status = CheckStatus::kChecked;
    if (listing.too_large()) status = CheckStatus::kListingTooLarge;
    if (listing.write_failed()) status = CheckStatus::kListingNotWritten;
    return {status, check.error_count(), {}};
}

CheckResult check_into_listing(SourceReader& source, Check& check, const std::string& name,
                               const CheckOptions& options) {
    if (name.empty()) return check_source(source, check, nullptr, options);
    // The listing replaces an older one only when it is complete: until
    // then it grows in a temporary beside it. Any check makes it again, so
    // it does not wait for the disk, which keeps a batch check of many
    // files about as fast as copying them.
    platform::AtomicFile file;
    if (!file.open(name, false))
        return {CheckStatus::kListingNotCreated, check.error_count(), file.reason()};
    const ListingWriter writer = [&file](std::string_view block) { return file.write(block); };
    CheckResult result = check_source(source, check, writer, options);
    if (!file.commit()) {
        result.status = CheckStatus::kListingNotWritten;
        result.reason = file.reason();
    }
    return result;
}

CheckResult check_file_with(const std::string& source, Check& check, const std::string& listing,
                            const CheckOptions& options) {
    FileSource file;
    if (!file.open(source))
        return {CheckStatus::kSourceNotOpened, check.error_count(), file.reason()};
    if (!listing.empty() && is_same_file(source, listing))
        return {CheckStatus::kListingNotCreated, check.error_count(), kListingIsSourceText};
    return check_into_listing(file, check, listing, options);
}

CheckResult check_file_with(const std::string& source, Check& check, const CheckProgress& progress,
                            uintmax_t listing_limit) {
    CheckOptions options;
    options.progress = progress;
    options.listing_limit = listing_limit;
    return check_file_with(source, check, listing_file_name(source), options);
}

TextCheck check_text_with(std::string_view text, Check& check, uintmax_t listing_limit) {
    TextCheck done;
    BufferSource source(text);
    CheckOptions options;
    options.listing_limit = listing_limit;
    options.diagnostics = [&done](const Diagnostic& d) { done.diagnostics.push_back(d); };
    const ListingWriter writer = [&done](std::string_view block) {
        done.listing += block;
        return true;
    };
    done.result = check_source(source, check, writer, options);
    return done;
}

}  // namespace tolmar::syntax

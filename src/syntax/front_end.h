// The checking core's front end: feeds a source line by line (in pieces of
// at most 999 characters) to a check, writes everything the check reports
// into its listing, adds the closing lines, places each finding in the
// source as a Diagnostic, and returns how far it got with the error count.
// A source is a file or bytes in memory: both are read the same way, so a
// buffer gives the listing and the diagnostics a file of its bytes gives.
// It shows nothing: the screen side (syntax/screen) follows a check through
// CheckProgress and shows the result's messages; the batch tool prints the
// diagnostics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/check.h"

namespace tolmar::platform {
class TextReader;
}

namespace tolmar::syntax {

// How far a check got.
enum class CheckStatus {
    kChecked,            // the whole file was checked and listed
    kSourceNotOpened,    // the source could not be opened; no listing made
    kListingNotCreated,  // the listing could not be created
    kListingNotWritten,  // a write to the listing failed; the listing is incomplete
    kListingTooLarge,    // the listing reached its limit and the check stopped there
};

// The largest listing a check writes. A source can make its listing grow
// without end (LIST again and again); its check ends where the listing
// reaches this size.
constexpr uintmax_t kListingLimit = uintmax_t(64) << 20;

struct CheckResult {
    CheckStatus status = CheckStatus::kChecked;
    int16_t errors = 0;  // the error count at the end of the check
    // Why the source or the listing failed, as the system says it ("Is a
    // directory", "No space left on device"); empty when it does not say.
    std::string reason;
};

// The text of a status that is a failure, for " SYNTAX CHECKER ERROR ";
// empty for kChecked.
std::string_view check_status_text(CheckStatus status);
// "There were %i Syntax Errors(s) that were Detected." with the count.
std::string error_total_text(int16_t count);
constexpr std::string_view kNoErrorsText = "No Syntax Error(s) were Detected.";
// The reason of kListingNotCreated for a listing that would replace its source.
constexpr const char* kListingIsSourceText =
    "Is the file being checked, not replaced by its listing";

// What a caller may follow while a file is checked; every member may be empty.
struct CheckProgress {
    // Both files are open and the check is about to begin.
    std::function<void()> started;
    // Every byte written to the listing, as written (a line feed as CR LF).
    std::function<void(std::string_view bytes)> listed;
    // The line with this number (from 1) has just been checked.
    std::function<void(uint16_t line_number)> line_checked;
};

// One finding placed in its source. Columns count bytes from 1; the range
// is the token at fault where the checker knows it, else the whole text of
// the line (of its piece, for a line read in pieces).
struct Diagnostic {
    uint32_t line = 1;        // counted by line feeds from 1
    uint32_t column = 1;      // the first byte at fault
    uint32_t end_column = 2;  // one past the last byte at fault
    Severity severity = Severity::kError;
    int code = -1;                   // the language's error number; -1 when it has none
    std::string message;             // worded as the listing words it
    std::vector<std::string> notes;  // the piece of a long line, a missing line end
};
using DiagnosticSink = std::function<void(const Diagnostic& diagnostic)>;

// The message of the warning on a last line that has no line feed and was
// never checked (the Vavuvo DUVIR checker waits for the rest of the line).
constexpr std::string_view kUncheckedLastLineText =
    "the last line has no line end and is not checked";
// The note on a finding in a last line without its line feed.
constexpr std::string_view kNoLineEndText = "the line has no line end";

// The bytes of a source as they come: a file, standard input, a buffer.
class SourceReader {
  public:
    virtual ~SourceReader() = default;
    // Up to size bytes into the buffer; 0 at the end (a read error ends it too).
    virtual size_t read(char* buffer, size_t size) = 0;
};

// A source in memory; the bytes must outlive the reader.
class BufferSource : public SourceReader {
  public:
    explicit BufferSource(std::string_view bytes) : rest_(bytes) {}
    size_t read(char* buffer, size_t size) override;

  private:
    std::string_view rest_;
};

// A source read from a descriptor: a file it opens, or one already open
// (standard input), which it leaves open.
class FileSource : public SourceReader {
  public:
    FileSource() = default;
    explicit FileSource(int descriptor) : fd_(descriptor) {}
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    // False, with why in reason(), when the path is no regular file that
    // can be read; a FIFO or a device is refused without waiting on it.
    bool open(const std::string& path);
    const std::string& reason() const { return reason_; }
    size_t read(char* buffer, size_t size) override;

  private:
    int fd_ = -1;
    bool owned_ = false;
    std::string reason_;
};

// Receives the listing's bytes (a line feed as CR LF) in blocks of about
// kListingBlock bytes, the last one shorter; false when the block could not
// be stored, which the check returns as kListingNotWritten.
using ListingWriter = std::function<bool(std::string_view block)>;
constexpr size_t kListingBlock = size_t(64) << 10;

// What a caller may follow and where the findings go; every member may be empty.
struct CheckOptions {
    CheckProgress progress;
    DiagnosticSink diagnostics;
    uintmax_t listing_limit = kListingLimit;
};

// The source name cut at its last "." (or, without one, at its last blank)
// with ".LST" after it; a name with neither gets ".LST" appended. Only the
// last part of a path is cut, so the listing lands beside the source.
std::string listing_file_name(std::string_view source);

// Reads the next line with its line feed, at most size - 1 characters, and
// ends it with a NUL: a longer line arrives in pieces, each of which counts
// as a line. False at the end of the file. The conversion of uploaded
// listings reads its lines the same way.
bool read_line_piece(platform::TextReader& reader, char* line, size_t size);

// Checks the source with the check: begin, every line, then (only when no
// error was counted) finish; ends the listing with the error-total line or
// with "\n" and "NO ERRORS FOUND\n". The check's sink is the listing (and
// progress.listed) for the time of the call and is cleared afterwards; the
// listing reaches the file in blocks of kListingBlock bytes. kSourceNotOpened
// leaves no listing; kListingNotCreated when the listing cannot be created
// or would replace the source; kListingNotWritten when a write to the
// listing failed, the file having been checked all the same;
// kListingTooLarge when the listing would pass listing_limit bytes: it
// then holds its first listing_limit bytes, and the check ended with the
// source line that reached them (no finish, no closing lines).
CheckResult check_file_with(const std::string& source, Check& check,
                            const CheckProgress& progress = {},
                            uintmax_t listing_limit = kListingLimit);

// The core of every check: reads the source as a text file is read (CR LF
// as LF, a Ctrl-Z byte ends it), feeds its lines to the check as
// check_file_with does and hands the listing to the writer in blocks
// (nowhere when it is empty). Each finding of the check goes to
// options.diagnostics as it is made; a last line without its line feed
// gets kNoLineEndText as a note on its findings, or the warning
// kUncheckedLastLineText when it has none. Statuses: kChecked,
// kListingNotWritten (the writer refused a block; the check went on), and
// kListingTooLarge as for check_file_with.
CheckResult check_source(SourceReader& source, Check& check, const ListingWriter& listing,
                         const CheckOptions& options = {});

// Checks the source into a listing file at the path (replaced only when
// the check is complete), or with no listing when the path is empty.
// kListingNotCreated when the listing cannot be created; else as
// check_source.
CheckResult check_into_listing(SourceReader& source, Check& check, const std::string& listing,
                               const CheckOptions& options = {});

// Checks the file at source into the listing at listing (none when empty):
// kSourceNotOpened when the source is no file that can be read, and
// kListingNotCreated also when the listing would replace the source.
CheckResult check_file_with(const std::string& source, Check& check, const std::string& listing,
                            const CheckOptions& options);

// A check of bytes in memory: its result, its listing and its diagnostics,
// the same as those of a file holding the bytes.
struct TextCheck {
    CheckResult result;
    std::string listing;  // as the listing file would hold it
    std::vector<Diagnostic> diagnostics;
};
TextCheck check_text_with(std::string_view text, Check& check,
                          uintmax_t listing_limit = kListingLimit);

}  // namespace tolmar::syntax

// The three formats of tolmar-check's output.
#include "cli/check/report.h"

#include <nlohmann/json.hpp>

namespace tolmar::check {
namespace {

// One line per file checked: its name, a colon, a blank and the closing message.
class SummaryReport : public Report {
  public:
    explicit SummaryReport(std::FILE* out) : out_(out) {}
    void file_begins(const std::string& name, const std::string&) override { name_ = name; }
    void diagnostic(const syntax::Diagnostic&) override {}
    void file_ends(const syntax::CheckResult& result, const std::string& summary) override {
        if (result.status == syntax::CheckStatus::kChecked)
            std::fprintf(out_, "%s: %s\n", name_.c_str(), summary.c_str());
    }
    bool finish() override { return std::fflush(out_) == 0 && !std::ferror(out_); }

  private:
    std::FILE* out_;
    std::string name_;
};

// FILE:LINE:COLUMN: SEVERITY: MESSAGE [N], each note on a line of its own
// at the same place, as gcc writes them and editors read them.
class GccReport : public Report {
  public:
    explicit GccReport(std::FILE* out) : out_(out) {}
    void file_begins(const std::string& name, const std::string&) override { name_ = name; }
    void diagnostic(const syntax::Diagnostic& d) override {
        std::fprintf(out_, "%s:%u:%u: %s: %s", name_.c_str(), unsigned(d.line), unsigned(d.column),
                     severity_name(d.severity), d.message.c_str());
        if (d.code >= 0) std::fprintf(out_, " [%d]", d.code);
        std::fputc('\n', out_);
        for (const std::string& note : d.notes)
            std::fprintf(out_, "%s:%u:%u: note: %s\n", name_.c_str(), unsigned(d.line),
                         unsigned(d.column), note.c_str());
    }
    void file_ends(const syntax::CheckResult&, const std::string&) override {}
    bool finish() override { return std::fflush(out_) == 0 && !std::ferror(out_); }

  private:
    std::FILE* out_;
    std::string name_;
};

const char* status_name(syntax::CheckStatus status) {
    switch (status) {
        case syntax::CheckStatus::kChecked:
            return "checked";
        case syntax::CheckStatus::kSourceNotOpened:
            return "source not opened";
        case syntax::CheckStatus::kListingNotCreated:
            return "listing not created";
        case syntax::CheckStatus::kListingNotWritten:
            return "listing not written";
        case syntax::CheckStatus::kListingTooLarge:
            return "listing too large";
    }
    return "";
}

// {"files": [{"file", "listing", "diagnostics": [...], "status", "errors",
// "summary"}, ...]}, written a piece at a time: each diagnostic as it comes.
class JsonReport : public Report {
  public:
    explicit JsonReport(std::FILE* out) : out_(out) { std::fputs("{\"files\":[", out_); }
    void file_begins(const std::string& name, const std::string& listing) override {
        std::fputs(files_ == 0 ? "\n" : ",\n", out_);
        ++files_;
        diagnostics_ = 0;
        nlohmann::ordered_json head;
        head["file"] = name;
        head["listing"] =
            listing.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(listing);
        const std::string text =
            head.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::fwrite(text.data(), 1, text.size() - 1, out_);  // open: without its "}"
        std::fputs(",\"diagnostics\":[", out_);
    }
    void diagnostic(const syntax::Diagnostic& d) override {
        nlohmann::ordered_json item;
        item["line"] = d.line;
        item["column"] = d.column;
        item["endColumn"] = d.end_column;
        item["severity"] = severity_name(d.severity);
        item["code"] =
            d.code >= 0 ? nlohmann::ordered_json(d.code) : nlohmann::ordered_json(nullptr);
        item["message"] = d.message;
        if (!d.notes.empty()) item["notes"] = d.notes;
        std::fputs(diagnostics_++ == 0 ? "\n" : ",\n", out_);
        const std::string text =
            item.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::fwrite(text.data(), 1, text.size(), out_);
    }
    void file_ends(const syntax::CheckResult& result, const std::string& summary) override {
        nlohmann::ordered_json tail;
        tail["status"] = status_name(result.status);
        tail["errors"] = result.errors;
        tail["summary"] = summary;
        const std::string text =
            tail.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::fputs("],", out_);
        std::fwrite(text.data() + 1, 1, text.size() - 1, out_);  // without its "{"
    }
    bool finish() override {
        std::fputs("\n]}\n", out_);
        return std::fflush(out_) == 0 && !std::ferror(out_);
    }

  private:
    std::FILE* out_;
    int files_ = 0;
    long diagnostics_ = 0;
};

}  // namespace

const char* severity_name(syntax::Severity severity) {
    switch (severity) {
        case syntax::Severity::kError:
            return "error";
        case syntax::Severity::kWarning:
            return "warning";
        case syntax::Severity::kNote:
            return "note";
    }
    return "error";
}

std::unique_ptr<Report> make_report(Format format, std::FILE* out) {
    switch (format) {
        case Format::kGcc:
            return std::make_unique<GccReport>(out);
        case Format::kJson:
            return std::make_unique<JsonReport>(out);
        case Format::kSummary:
            break;
    }
    return std::make_unique<SummaryReport>(out);
}

}  // namespace tolmar::check

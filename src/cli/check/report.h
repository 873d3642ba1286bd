// What tolmar-check prints of each file it checks, in the format asked:
// one summary line, a line per finding as gcc writes its diagnostics, or one
// JSON document for all files. Findings are printed as they come, so that
// the output of a large program needs no memory for its findings. A file
// that could not be checked or listed has no summary line; the JSON
// document holds it with its status. (Its message, on the standard error,
// is the program's.)
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "cli/check/options.h"
#include "syntax/front_end.h"

namespace tolmar::check {

class Report {
  public:
    virtual ~Report() = default;
    // The check of a file begins; listing is where its listing goes (empty: none).
    virtual void file_begins(const std::string& name, const std::string& listing) = 0;
    virtual void diagnostic(const syntax::Diagnostic& diagnostic) = 0;
    // The check ended with the result, whose closing message is summary.
    virtual void file_ends(const syntax::CheckResult& result, const std::string& summary) = 0;
    // After the last file: false when the output could not be written.
    virtual bool finish() = 0;
};

// A report written to out (the standard output).
std::unique_ptr<Report> make_report(Format format, std::FILE* out);

// "error", "warning" or "note".
const char* severity_name(syntax::Severity severity);

}  // namespace tolmar::check

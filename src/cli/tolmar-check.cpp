// tolmar-check: the batch syntax checker. Checks each FILE with the checker
// of the hardware code, exactly as the toolkit's Syntax Checker does but
// without a screen: each FILE's listing is written beside it (or into
// --listing-dir, or nowhere), and its findings are printed as one summary
// line, as gcc-style lines or as one JSON document.
//
//   tolmar-check [OPTION]... FILE...   (FILE - is standard input)
//   tolmar-check --help | --version
//
// Without --hardware the code comes from "hard.cfg" in the current
// directory, else 0. Exit status: 0 when no file had syntax errors, 1 when
// some had, 2 when a file could not be read, its listing not written or its
// listing grew too large (the check stops at 64 MiB of listing), two files
// would write one listing, or the command line or the hardware code was
// refused.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/check/options.h"
#include "cli/check/report.h"
#include "hardware/table/availability.h"
#include "platform/files.h"
#include "syntax/checkers/syntax_checker.h"
#include "toolkit_version.h"

namespace {

using namespace tolmar;

constexpr const char* kProgram = "tolmar-check";
constexpr int kNoErrors = 0;
constexpr int kSyntaxErrors = 1;
constexpr int kFailed = 2;

void error(const std::string& subject, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, subject.c_str(), reason.c_str());
}

// The code of "hard.cfg" in the current directory, or 0 without one.
int configured_code() {
    std::vector<uint8_t> record;
    if (!platform::file_read_binary("hard.cfg", record)) return hardware::kNoHardware;
    return hardware::config_code(record, hardware::kNoHardware);
}

// One input: its name in the output and where its listing goes.
struct Input {
    std::string file;  // "-": standard input
    std::string name;
    std::string listing;  // empty: none
};

std::vector<Input> inputs_of(const check::Options& options) {
    std::vector<Input> inputs;
    for (const std::string& file : options.files) {
        Input input{file, file == "-" ? options.stdin_name : file, ""};
        const bool listed = !options.no_listing && (file != "-" || options.stdin_named);
        if (listed) {
            input.listing = syntax::listing_file_name(input.name);
            if (!options.listing_dir.empty())
                input.listing = (std::filesystem::path(options.listing_dir) /
                                 std::filesystem::path(input.listing).filename())
                                    .string();
        }
        inputs.push_back(std::move(input));
    }
    return inputs;
}

// The path as it would be opened, for comparing the places of two files.
std::string place_of(const std::string& path) {
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    if (failed) return path;
    const std::filesystem::path place = std::filesystem::weakly_canonical(absolute, failed);
    return failed ? absolute.lexically_normal().string() : place.string();
}

// Two inputs whose listings would be one file, or a listing that would be
// one of the inputs: named on standard error; false then.
bool listings_apart(const std::vector<Input>& inputs) {
    bool apart = true;
    std::vector<std::string> listings, sources;
    for (const Input& input : inputs) {
        listings.push_back(input.listing.empty() ? "" : place_of(input.listing));
        sources.push_back(input.file == "-" ? "" : place_of(input.file));
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (listings[i].empty()) continue;
        for (size_t j = i + 1; j < inputs.size(); ++j)
            if (listings[i] == listings[j]) {
                error(inputs[i].name + " and " + inputs[j].name,
                      "both would be listed in " + inputs[i].listing);
                apart = false;
            }
        for (size_t j = 0; j < inputs.size(); ++j)
            if (j != i && listings[i] == sources[j]) {
                error(inputs[i].name,
                      "its listing " + inputs[i].listing + " is the input " + inputs[j].name);
                apart = false;
            }
    }
    return apart;
}

// Checks one input into the report; returns its exit status.
int check_one(const Input& input, int mode, basic::KeywordTable keywords, check::Report& report,
              bool wants_diagnostics) {
    syntax::CheckOptions options;
    if (wants_diagnostics)
        options.diagnostics = [&report](const syntax::Diagnostic& d) { report.diagnostic(d); };
    report.file_begins(input.name, input.listing);
    syntax::CheckResult checked;
    if (input.file == "-") {
        syntax::FileSource source(STDIN_FILENO);
        checked =
            syntax::check_source_with_mode(source, mode, keywords, input.listing, options).result;
    } else {
        syntax::FileSource source;
        if (!source.open(input.file)) {
            checked.status = syntax::CheckStatus::kSourceNotOpened;
        } else {
            std::error_code failed;
            if (!input.listing.empty() &&
                std::filesystem::equivalent(input.file, input.listing, failed))
                checked.status = syntax::CheckStatus::kListingNotCreated;
            else
                checked =
                    syntax::check_source_with_mode(source, mode, keywords, input.listing, options)
                        .result;
        }
    }
    std::string summary(syntax::kNoErrorsText);
    int result = kNoErrors;
    if (checked.status != syntax::CheckStatus::kChecked) {
        summary = syntax::check_status_text(checked.status);
        result = kFailed;
    } else if (checked.errors != 0) {
        summary = syntax::error_total_text(checked.errors);
        result = kSyntaxErrors;
    }
    report.file_ends(checked, summary);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const check::Parsed parsed = check::parse_command_line(argc, argv);
    switch (parsed.kind) {
        case check::Parsed::Kind::kHelp:
            std::fputs(check::kHelp, stdout);
            return kNoErrors;
        case check::Parsed::Kind::kVersion:
            std::printf("%s %s\n", kProgram, kToolkitVersion);
            return kNoErrors;
        case check::Parsed::Kind::kUsage:
            std::fputs(check::kUsage, stderr);
            error(parsed.subject, parsed.error);
            return kFailed;
        case check::Parsed::Kind::kRun:
            break;
    }
    const check::Options& options = parsed.options;
    const int code = options.hardware ? *options.hardware : configured_code();
    const int mode = syntax::checker_mode(code);
    if (mode < 0) {
        const hardware::Availability refusal =
            hardware::availability(hardware::Utility::SyntaxChecker, code);
        std::fprintf(stderr, "%s\n", std::string(refusal.text).c_str());
        return kFailed;
    }
    if (!options.no_listing && !options.listing_dir.empty() &&
        !std::filesystem::is_directory(options.listing_dir)) {
        error(options.listing_dir, "no such folder");
        return kFailed;
    }
    const std::vector<Input> inputs = inputs_of(options);
    if (!options.no_listing && !listings_apart(inputs)) return kFailed;

    const std::unique_ptr<check::Report> report =
        check::make_report(options.format, stdout, stderr);
    const bool wants_diagnostics = options.format != check::Format::kSummary;
    int status = kNoErrors;
    for (const Input& input : inputs)
        status = std::max(status, check_one(input, mode, syntax::keyword_table(code), *report,
                                            wants_diagnostics));
    if (!report->finish()) {
        error("standard output", "cannot be written");
        return kFailed;
    }
    return status;
}

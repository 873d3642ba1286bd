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
// refused. Each failure is said on the standard error with its reason. On
// SIGINT, SIGTERM, SIGHUP or SIGQUIT the listing being written keeps its
// old contents, its temporary goes, and the program ends by the signal.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/check/options.h"
#include "cli/check/report.h"
#include "cli/common/stop_signals.h"
#include "hardware/table/availability.h"
#include "platform/files.h"
#include "syntax/checkers/syntax_checker.h"

namespace {

using namespace tolmar;

constexpr int kNoErrors = 0;
constexpr int kSyntaxErrors = 1;
constexpr int kFailed = 2;

void error(const std::string& subject, std::string_view reason) {
    cli::error(check::kProgram, subject, reason);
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

// The places of files, for telling whether two names are one file: the
// folder made canonical (once for each folder named) and the file's name.
class Places {
  public:
    std::string of(const std::string& path) {
        const std::filesystem::path name(path);
        const std::string folder = name.parent_path().string();
        auto known = folders_.find(folder);
        if (known == folders_.end()) {
            std::error_code failed;
            std::filesystem::path place =
                std::filesystem::weakly_canonical(folder.empty() ? "." : folder, failed);
            if (failed) place = folder;
            known = folders_.emplace(folder, place.string()).first;
        }
        return known->second + "/" + name.filename().string();
    }

  private:
    std::unordered_map<std::string, std::string> folders_;
};

// Two inputs whose listings would be one file, or a listing that would be
// one of the inputs: named on standard error; false then.
bool listings_apart(const std::vector<Input>& inputs) {
    Places places;
    std::unordered_map<std::string, size_t> listed;  // a listing's place: its first input
    std::unordered_map<std::string, size_t> sources;
    for (size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i].file != "-") sources.emplace(places.of(inputs[i].file), i);
    bool apart = true;
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i].listing.empty()) continue;
        const std::string place = places.of(inputs[i].listing);
        const auto [first, added] = listed.emplace(place, i);
        if (!added) {
            error(inputs[first->second].name + " and " + inputs[i].name,
                  "both would be listed in " + inputs[first->second].listing);
            apart = false;
        }
        const auto source = sources.find(place);
        if (source != sources.end() && source->second != i) {
            error(inputs[i].name, "its listing " + inputs[i].listing + " is the input " +
                                      inputs[source->second].name);
            apart = false;
        }
    }
    return apart;
}

// Says why an input could not be checked or listed: the subject is the
// file at fault, the reason the system's where it gave one.
void say_failure(const Input& input, const syntax::CheckResult& checked) {
    const std::string_view text = syntax::check_status_text(checked.status);
    switch (checked.status) {
        case syntax::CheckStatus::kChecked:
            return;
        case syntax::CheckStatus::kSourceNotOpened:
            return error(input.name, checked.reason.empty() ? text : checked.reason);
        case syntax::CheckStatus::kListingNotCreated:
        case syntax::CheckStatus::kListingNotWritten:
            return error(input.listing, checked.reason.empty() ? text : checked.reason);
        case syntax::CheckStatus::kListingTooLarge:
            return error(input.name, text);
    }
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
        std::error_code failed;
        if (!source.open(input.file)) {
            checked.status = syntax::CheckStatus::kSourceNotOpened;
            checked.reason = source.reason();
        } else if (!input.listing.empty() &&
                   std::filesystem::equivalent(input.file, input.listing, failed)) {
            checked.status = syntax::CheckStatus::kListingNotCreated;
            checked.reason = syntax::kListingIsSourceText;
        } else {
            checked = syntax::check_source_with_mode(source, mode, keywords, input.listing, options)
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
    say_failure(input, checked);
    report.file_ends(checked, summary);
    return result;
}

// Why the listing folder cannot take listings, or empty when it can.
std::string listing_folder_refusal(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return std::strerror(errno);
    return S_ISDIR(st.st_mode) ? "" : std::strerror(ENOTDIR);
}

}  // namespace

int main(int argc, char** argv) {
    int status = kNoErrors;
    const std::optional<check::Options> parsed = check::parse_command_line(argc, argv, status);
    if (!parsed) return status;
    const check::Options& options = *parsed;
    cli::remove_temporaries_on_stop_signals();
    const int code = options.hardware ? *options.hardware : configured_code();
    const int mode = syntax::checker_mode(code);
    if (mode < 0) {
        const hardware::Availability refusal =
            hardware::availability(hardware::Utility::SyntaxChecker, code);
        error("hardware code " + std::to_string(code), refusal.text);
        return kFailed;
    }
    if (!options.no_listing && !options.listing_dir.empty()) {
        if (const std::string refusal = listing_folder_refusal(options.listing_dir);
            !refusal.empty()) {
            error(options.listing_dir, refusal);
            return kFailed;
        }
    }
    const std::vector<Input> inputs = inputs_of(options);
    if (!options.no_listing && !listings_apart(inputs)) return kFailed;

    const std::unique_ptr<check::Report> report = check::make_report(options.format, stdout);
    const bool wants_diagnostics = options.format != check::Format::kSummary;
    for (const Input& input : inputs)
        status = std::max(status, check_one(input, mode, syntax::keyword_table(code), *report,
                                            wants_diagnostics));
    errno = 0;
    if (!report->finish()) {
        error("standard output", errno != 0 ? std::strerror(errno) : "cannot be written");
        return kFailed;
    }
    return status;
}

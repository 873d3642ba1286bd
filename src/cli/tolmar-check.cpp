// tolmar-check: the batch syntax checker. Checks each FILE with the checker
// of the hardware code, exactly as the toolkit's Syntax Checker does but
// without a screen: each FILE's listing is written beside it, and one
// summary line per file goes to the standard output.
//
//   tolmar-check [--hardware N] FILE...
//   tolmar-check --help | --version
//
// Without --hardware the code comes from "hard.cfg" in the current
// directory, else 0. Exit status: 0 when no file had syntax errors, 1 when
// some had, 2 when a file could not be read, its listing not written or its
// listing grew too large (the check stops at 64 MiB of listing), or the
// command line or the hardware code was refused.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/info_options.h"
#include "hardware/table/availability.h"
#include "platform/files.h"
#include "syntax/checkers/syntax_checker.h"

namespace {

using namespace tolmar;

constexpr int kNoErrors = 0;
constexpr int kSyntaxErrors = 1;
constexpr int kFailed = 2;

struct Arguments {
    int code = -1;  // -1: take it from hard.cfg
    std::vector<std::string> files;
};

constexpr const char* kUsage = "usage: tolmar-check [--hardware N] FILE...\n";
constexpr const char* kHelp =
    "usage: tolmar-check [--hardware N] FILE...\n"
    "Checks controller program files as the toolkit's Syntax Checker does. Each\n"
    "FILE's listing is written beside it, named with the extension .LST, and one\n"
    "summary line per file is printed.\n"
    "  --hardware N  the hardware code, 0 to 5 (default: the one in hard.cfg of\n"
    "                the current directory, else 0)\n"
    "  --help        print this text and exit\n"
    "  --version     print the version and exit\n"
    "Exit status: 0 when no file had errors, 1 when some had, 2 when a file could\n"
    "not be read or its listing not written, or the command line was refused.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return kFailed;
}

// Reads a hardware code of 0 to 5; false for anything else.
bool parse_code(std::string_view text, int& code) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '5') return false;
    code = text[0] - '0';
    return true;
}

bool parse_arguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--hardware") {
            if (++i == argc || !parse_code(argv[i], arguments.code)) return false;
        } else if (argument.starts_with("-")) {
            return false;
        } else {
            arguments.files.emplace_back(argument);
        }
    }
    return !arguments.files.empty();
}

// The code of "hard.cfg" in the current directory, or 0 without one.
int configured_code() {
    std::vector<uint8_t> record;
    if (!platform::file_read_binary("hard.cfg", record)) return hardware::kNoHardware;
    return hardware::config_code(record, hardware::kNoHardware);
}

// Checks one file and prints its summary line; returns its exit status.
int check_one(const std::string& file, int mode, basic::KeywordTable keywords) {
    const syntax::CheckResult checked = syntax::check_file(file, mode, keywords).result;
    std::string summary(syntax::kNoErrorsText);
    int result = kNoErrors;
    if (checked.status != syntax::CheckStatus::kChecked) {
        summary = syntax::check_status_text(checked.status);
        result = kFailed;
    } else if (checked.errors != 0) {
        summary = syntax::error_total_text(checked.errors);
        result = kSyntaxErrors;
    }
    std::printf("%s: %s\n", file.c_str(), summary.c_str());
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (cli::answer_info_option(argc, argv, "tolmar-check", kHelp)) return 0;
    Arguments arguments;
    if (!parse_arguments(argc, argv, arguments)) return usage();
    const int code = arguments.code >= 0 ? arguments.code : configured_code();
    const int mode = syntax::checker_mode(code);
    if (mode < 0) {
        const hardware::Availability refusal =
            hardware::availability(hardware::Utility::SyntaxChecker, code);
        std::fprintf(stderr, "%s\n", std::string(refusal.text).c_str());
        return kFailed;
    }
    int status = kNoErrors;
    for (const std::string& file : arguments.files)
        status = std::max(status, check_one(file, mode, syntax::keyword_table(code)));
    return status;
}

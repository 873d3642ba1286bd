// The options of tolmar-check, one row each, and what each sets.
#include "cli/check/options.h"

#include <string_view>

namespace tolmar::check {
namespace {

// Turns the command line of tolmar-check into an Options value, or into an exit status when there
// is nothing to run. parse_command_line hands the option table to cli::read_command_line with a
// callback into take, which checks one value and stores it. It then checks the operands itself,
// since rules about the files as a whole fit no single option.
constexpr const char* kUsage =
    "usage: tolmar-check [--hardware N] [--format summary|gcc|json] [--no-listing]\n"
    "                    [--listing-dir DIR] [--stdin-name NAME] FILE...\n";

// The option names, the 0 to 5 range and the format names repeat what kOptions and take hold, so a
// change there needs one here too.
constexpr const char* kHelp =
    "usage: tolmar-check [OPTION]... FILE...\n"
    "Checks controller program files as the toolkit's Syntax Checker does. Each\n"
    "FILE's listing is written beside it, named with the extension .LST, and its\n"
    "findings are printed. FILE - reads standard input.\n"
    "\n"
    "Options:\n"
    "  --hardware N       the hardware code, 0 to 5 (default: the one in hard.cfg\n"
    "                     of the current directory, else 0)\n"
    "  --format F         summary: one line per file (the default); gcc: one line\n"
    "                     FILE:LINE:COLUMN: error: MESSAGE [N] per finding; json:\n"
    "                     one JSON document with every file's findings\n"
    "  --no-listing       write no listings\n"
    "  --listing-dir DIR  write the listings into DIR\n"
    "  --stdin-name NAME  the name of standard input in the output, and of its\n"
    "                     listing (without it, standard input gets no listing)\n"
    "  -h, --help         print this text and exit\n"
    "  -V, --version      print the version and exit\n"
    "Options may come anywhere among the files, a value after = or as the next\n"
    "argument; -- ends the options. A file that cannot be checked or listed is\n"
    "named on standard error with the reason, as tolmar-check: FILE: reason.\n"
    "\n"
    "Exit status:\n"
    "  0  no file had syntax errors (or --help, --version)\n"
    "  1  some file had syntax errors\n"
    "  2  a file could not be read, a listing could not be created or written,\n"
    "     a listing grew past 64 MiB (its check stopped there), two files would\n"
    "     write the same listing (nothing checked), the hardware code has no\n"
    "     syntax checker, or the command line was wrong\n";

// Ids count up from kLongOnly, so kStdinName is kLongOnly + 4. A new option needs an id, a row in
// kOptions and a case in take.
enum Id {
    kHardware = cli::kLongOnly,
    kFormat,
    kNoListing,
    kListingDir,
    kStdinName,
};

constexpr cli::Option kOptions[] = {
    {kHardware, "hardware", "N"},        {kFormat, "format", "summary|gcc|json"},
    {kNoListing, "no-listing", nullptr}, {kListingDir, "listing-dir", "DIR"},
    {kStdinName, "stdin-name", "NAME"},
};

// Takes one option into the options; why its value is refused, or empty.
std::string take(int id, std::string_view value, Options& o) {
    // Each case overwrites its field, so the last of repeated values stands. An id without a case
    // would reach the final return and count as accepted.
    switch (id) {
        case kHardware:
            // The length is tested first, so an empty value is never indexed and "10" is refused
            // instead of being read as 1. '3' - '0' then gives 3.
            if (value.size() != 1 || value[0] < '0' || value[0] > '5')
                return "not a hardware code 0 to 5: '" + std::string(value) + "'";
            o.hardware = value[0] - '0';
            break;
        case kFormat:
            // The match is exact, so "JSON" is refused.
            if (value == "summary")
                o.format = Format::kSummary;
            else if (value == "gcc")
                o.format = Format::kGcc;
            else if (value == "json")
                o.format = Format::kJson;
            else
                return "not summary, gcc or json: '" + std::string(value) + "'";
            break;
        case kNoListing:
            o.no_listing = true;
            break;
        case kListingDir:
            if (value.empty()) return "needs a folder";
            o.listing_dir = value;
            break;
        case kStdinName:
            if (value.empty()) return "needs a name";
            o.stdin_name = value;
            // Records that a name was given at all; by the help text, standard input gets a
            // listing only then.
            o.stdin_named = true;
            break;
    }
    return "";
}

}  // namespace

const cli::Program kProgram = {"tolmar-check", kUsage, kHelp};

// On success the status is 0 and the files hold at least one name, with "-" at most once. Without
// a value, the caller finds the exit status in status.
std::optional<Options> parse_command_line(int argc, char** argv, int& status) {
    Options o;
    // An option without a value arrives as null, which must become "" because a string_view cannot
    // be built from a null pointer.
    const cli::CommandLine line = cli::read_command_line(
        kProgram, kOptions, argc, argv,
        [&o](int id, const char* value) { return take(id, value ? value : "", o); });
    status = line.exit_status();
    if (line.outcome != cli::CommandLine::Outcome::kRun) return std::nullopt;
    o.files = line.operands;
    // Set ahead for both refusals below, and put back to 0 once they are passed.
    status = cli::kUsageStatus;
    // The comma runs usage_error for its message, drops its result and returns nullopt.
    if (o.files.empty()) return cli::usage_error(kProgram, "FILE", "no file given"), std::nullopt;
    int stdin_count = 0;
    for (const std::string& file : o.files)
        if (file == "-") ++stdin_count;
    // Standard input can be read through only once, so "- A -", which counts 2, is refused.
    if (stdin_count > 1)
        return cli::usage_error(kProgram, "-", "standard input named more than once"), std::nullopt;
    status = 0;
    return o;
}

}  // namespace tolmar::check

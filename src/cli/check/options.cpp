// Option parsing with getopt_long: options and files in any order, "--"
// ending the options, "-" standing for standard input.
#include "cli/check/options.h"

#include <getopt.h>

#include <string_view>

namespace tolmar::check {

const char* const kUsage =
    "usage: tolmar-check [--hardware N] [--format summary|gcc|json] [--no-listing]\n"
    "                    [--listing-dir DIR] [--stdin-name NAME] FILE...\n";

const char* const kHelp =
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
    "\n"
    "Exit status:\n"
    "  0  no file had syntax errors (or --help, --version)\n"
    "  1  some file had syntax errors\n"
    "  2  a file could not be read, a listing could not be created or written,\n"
    "     a listing grew past 64 MiB (its check stopped there), two files would\n"
    "     write the same listing (nothing checked), the hardware code has no\n"
    "     syntax checker, or the command line was wrong\n";

namespace {

enum Option {
    kHardware = 1000,
    kFormat,
    kNoListing,
    kListingDir,
    kStdinName,
};

const option kOptions[] = {
    {"hardware", required_argument, nullptr, kHardware},
    {"format", required_argument, nullptr, kFormat},
    {"no-listing", no_argument, nullptr, kNoListing},
    {"listing-dir", required_argument, nullptr, kListingDir},
    {"stdin-name", required_argument, nullptr, kStdinName},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The option getopt_long refused, as the command line spelled it.
std::string spelled(char** argv, int index) {
    return index > 0 ? argv[index - 1] : "";
}

}  // namespace

Parsed parse_command_line(int argc, char** argv) {
    Parsed parsed;
    Options& o = parsed.options;
    const auto usage = [&](std::string subject, std::string error) {
        parsed.kind = Parsed::Kind::kUsage;
        parsed.subject = std::move(subject);
        parsed.error = std::move(error);
        return parsed;
    };
    opterr = 0;
    optind = 0;
    // "-" is an argument, not an option: getopt_long leaves it among the files.
    for (int id; (id = getopt_long(argc, argv, ":hV", kOptions, nullptr)) != -1;) {
        if (id == 'h') return parsed.kind = Parsed::Kind::kHelp, parsed;
        if (id == 'V') return parsed.kind = Parsed::Kind::kVersion, parsed;
        if (id == '?' || id == ':')
            return usage(spelled(argv, optind), id == ':' ? "needs a value" : "unknown option");
        const std::string_view value = optarg ? optarg : "";
        switch (id) {
            case kHardware:
                if (value.size() != 1 || value[0] < '0' || value[0] > '5')
                    return usage("--hardware",
                                 "not a hardware code 0 to 5: '" + std::string(value) + "'");
                o.hardware = value[0] - '0';
                break;
            case kFormat:
                if (value == "summary")
                    o.format = Format::kSummary;
                else if (value == "gcc")
                    o.format = Format::kGcc;
                else if (value == "json")
                    o.format = Format::kJson;
                else
                    return usage("--format",
                                 "not summary, gcc or json: '" + std::string(value) + "'");
                break;
            case kNoListing:
                o.no_listing = true;
                break;
            case kListingDir:
                if (value.empty()) return usage("--listing-dir", "needs a folder");
                o.listing_dir = value;
                break;
            case kStdinName:
                if (value.empty()) return usage("--stdin-name", "needs a name");
                o.stdin_name = value;
                o.stdin_named = true;
                break;
        }
    }
    o.files.assign(argv + optind, argv + argc);
    if (o.files.empty()) return usage("FILE", "no file given");
    int stdin_count = 0;
    for (const std::string& file : o.files)
        if (file == "-") ++stdin_count;
    if (stdin_count > 1) return usage("-", "standard input named more than once");
    return parsed;
}

}  // namespace tolmar::check

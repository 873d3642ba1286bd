// The command line of tolmar-check: the hardware code, the output format,
// where listings go, and the files to check ("-" for standard input).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tolmar::check {

enum class Format { kSummary, kGcc, kJson };

struct Options {
    std::optional<int> hardware;  // --hardware: 0 to 5; else hard.cfg's, else 0
    Format format = Format::kSummary;
    std::string stdin_name = "-";  // --stdin-name: standard input in the output
    bool stdin_named = false;      // --stdin-name given: standard input gets a listing
    bool no_listing = false;
    std::string listing_dir;  // --listing-dir; empty: beside each file
    std::vector<std::string> files;
};

// What the command line asks: a check, help, the version, or a usage error
// (its subject and reason, without the program's name).
struct Parsed {
    enum class Kind { kRun, kHelp, kVersion, kUsage } kind = Kind::kRun;
    Options options;
    std::string subject;
    std::string error;
};
Parsed parse_command_line(int argc, char** argv);

extern const char* const kUsage;
extern const char* const kHelp;

}  // namespace tolmar::check

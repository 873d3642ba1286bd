// The command line of tolmar-check: the hardware code, the output format,
// where listings go, and the files to check ("-" for standard input).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/common/command_line.h"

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

extern const cli::Program kProgram;

// The options of the command line, or nothing when it asked for help or
// the version (answered) or was refused (said, with the usage); the exit
// status is then in *status.
std::optional<Options> parse_command_line(int argc, char** argv, int& status);

}  // namespace tolmar::check

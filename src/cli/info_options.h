// The two options every program of the toolkit answers the same way:
// "--help" prints its help text and "--version" its name and the toolkit's
// version, both on the standard output, and the program then exits 0.
#pragma once

#include <cstdio>
#include <string_view>

#include "toolkit_version.h"

namespace tolmar::cli {

// Looks through the arguments for "--help" or "--version" and answers the
// first one found. Returns true when it answered; false, printing nothing,
// when neither is there.
inline bool answer_info_option(int argc, char** argv, const char* program, const char* help) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            std::fputs(help, stdout);
            return true;
        }
        if (argument == "--version") {
            std::printf("%s %s\n", program, kToolkitVersion);
            return true;
        }
    }
    return false;
}

}  // namespace tolmar::cli

// Figures of the batch checker: the time tolmar-check takes for 500 source
// files of each language, against the time cp takes to copy the same files,
// measured in the same run on the same disk. A check reads each file once
// and writes a listing about its size, so a check that writes its listing
// well costs a small multiple of the copy.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/sample_programs.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"

namespace {

using tolmar::bench::basic_program;
using tolmar::bench::zemo_program;
using tolmar::testing::ScratchFolder;

constexpr int kFiles = 500;
constexpr int kRounds = 5;  // the best round of each counts
constexpr double kMaxRatio = 3.0;

std::string listing_of(const std::string& source) {
    return source.substr(0, source.rfind('.')) + ".LST";
}

double seconds_of(const std::string& program, const std::vector<std::string>& args) {
    const auto started = std::chrono::steady_clock::now();
    const tolmar::testing::ToolRun run = tolmar::testing::run_tool(program, args);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (run.exit_code < 0) std::fprintf(stderr, "%s did not run\n", program.c_str());
    return seconds;
}

struct Language {
    const char* name;
    const char* code;  // the hardware code whose checker it takes
    const char* extension;
    std::string (*program)(int n);
};

// Times the copy and the check of the language's files; true on the goal.
bool bench(ScratchFolder& folder, const Language& language) {
    std::vector<std::string> files;
    size_t source_bytes = 0;
    for (int n = 0; n < kFiles; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "P%03d.%s", n, language.extension);
        const std::string text = language.program(n);
        folder.write(name, text);
        files.push_back(folder.file(name));
        source_bytes += text.size();
    }
    const std::string copies = folder.file(std::string("copy.") + language.extension);
    std::vector<std::string> copy_args = files;
    copy_args.push_back(copies);
    std::vector<std::string> check_args{"--hardware", language.code};
    check_args.insert(check_args.end(), files.begin(), files.end());

    // Every round makes its files anew on a quiet disk: the outputs of the
    // round before are removed and everything written so far is synced, so
    // that neither command waits for the other's writes.
    const auto timed = [&](const std::string& program, const std::vector<std::string>& args) {
        std::filesystem::remove_all(copies);
        std::filesystem::create_directory(copies);
        for (const std::string& file : files)
            std::filesystem::remove(listing_of(file));
        sync();
        return seconds_of(program, args);
    };
    double copy = 1e9, check = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        copy = std::min(copy, timed("/bin/cp", copy_args));
        check = std::min(check, timed(TOLMAR_CHECK_BINARY, check_args));
    }
    size_t listing_bytes = 0;
    for (const std::string& file : files)
        listing_bytes += std::filesystem::file_size(listing_of(file));
    const double ratio = check / copy;
    std::printf(
        "tolmar-check, %d %s files (%zu bytes, listings %zu bytes): %.1f ms, cp %.1f ms, "
        "ratio %.1f (goal < %.0f) %s\n",
        kFiles, language.name, source_bytes, listing_bytes, check * 1000, copy * 1000, ratio,
        kMaxRatio, ratio < kMaxRatio ? "PASS" : "FAIL");
    return ratio < kMaxRatio;
}

}  // namespace

int main() {
    ScratchFolder folder(ScratchFolder::kEmpty);
    const Language languages[] = {{"ZEMO", "3", "PRG", zemo_program},
                                  {"Vavuvo DUVIR", "5", "BAS", basic_program}};
    bool ok = true;
    for (const Language& language : languages)
        ok = bench(folder, language) && ok;
    return ok ? 0 : 1;
}

// Figures of tolmar-check on large and on many programs: the time of a
// 10 MiB program of each language and of 500 small ones, the write calls
// each makes (counted with strace where it is installed), the memory a
// check takes at 1 and at 10 MiB, and --format=json of 500 programs
// against --format=summary. Beside tolmar-check's time of the 10 MiB
// program stands the toolkit's own Syntax Checker on the same program, in
// a pseudo-terminal, from the Enter that picks the file to the closing
// message. With TOLMAR_CHECK_BASELINE naming a tolmar-check built from an
// earlier commit, each check is also timed with it, side by side, and the
// speed-up is judged.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/sample_programs.h"
#include "support/pty_harness.h"
#include "support/scratch_folder.h"

extern char** environ;

namespace {

using tolmar::bench::basic_program;
using tolmar::bench::zemo_program;
using tolmar::testing::Launch;
using tolmar::testing::PtyTerminal;
using tolmar::testing::ScratchFolder;

constexpr size_t kLargeSize = size_t(10) << 20;
constexpr size_t kMidSize = size_t(1) << 20;
constexpr int kFiles = 500;
constexpr int kRounds = 3;         // the best round counts
constexpr int kFormatRounds = 15;  // summary and json in turn
constexpr double kZemoSpeedUp = 4.0;
constexpr double kNotSlower = 0.95;  // a ratio above this counts as no slower (noise)
constexpr double kJsonRatio = 1.1;
constexpr long kBoundedGrowthKb = 1024;  // from 1 to 10 MiB of source
constexpr double kScreenRatio = 2.0;     // the Syntax Checker against tolmar-check
constexpr int kWaitMs = 5000;
constexpr int kScreenCheckMs = 600000;

struct Run {
    double seconds = 0;
    long max_rss_kb = 0;
    int status = -1;
};

// Starts the program with its output in the file, and waits for it.
Run spawn_and_wait(const std::vector<std::string>& command, const char* output) {
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Run done;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return done;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    done.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    done.max_rss_kb = usage.ru_maxrss;
    done.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return done;
}

// Runs the command through this program started anew (--measure), whose
// memory is small: a process started straight from the bench would count
// the bench's own memory as its largest.
Run run(const std::vector<std::string>& command) {
    static const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> measured{self, "--measure"};
    measured.insert(measured.end(), command.begin(), command.end());
    spawn_and_wait(measured, "bench-measure.txt");
    Run done;
    std::ifstream in("bench-measure.txt");
    in >> done.seconds >> done.max_rss_kb >> done.status;
    return done;
}

// --measure COMMAND...: runs it and prints its seconds, memory and status.
int measure(int argc, char** argv) {
    const Run done =
        spawn_and_wait(std::vector<std::string>(argv + 2, argv + argc), "bench-out.txt");
    std::printf("%.6f %ld %d\n", done.seconds, done.max_rss_kb, done.status);
    return 0;
}

double median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

Run best_of(const std::vector<std::string>& command) {
    Run best;
    best.seconds = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        sync();
        const Run r = run(command);
        if (r.seconds < best.seconds) best = r;
    }
    return best;
}

// The write calls of the command and its children, or -1 without strace.
long write_calls(const std::vector<std::string>& command) {
    static const bool have_strace = std::filesystem::exists("/usr/bin/strace");
    if (!have_strace) return -1;
    std::vector<std::string> traced{"/usr/bin/strace", "-f", "-c",        "-e",
                                    "trace=write",     "-o", "strace.txt"};
    traced.insert(traced.end(), command.begin(), command.end());
    run(traced);
    std::ifstream in("strace.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.size() >= 5 && w.back() == "write") return std::stol(w[3]);
    }
    return 0;
}

// Numbered lines up to the size: past the program store's 8 KiB every line
// is reported, the hardest case for the checker.
std::string basic_large(size_t size) {
    std::string text;
    for (unsigned line = 10; text.size() < size; line += 10)
        text += std::to_string(line % 65536) + " PRINT \"line\" ; INT1 + " + std::to_string(line) +
                "\n";
    text.resize(size);
    return text;
}

std::string zemo_large(size_t size) {
    std::string text;
    for (int n = 0; text.size() < size; ++n)
        text += zemo_program(n);
    text.resize(size);
    return text;
}

struct Language {
    const char* name;
    const char* code;
    const char* controller;  // the controller text of its hard.cfg
    const char* extension;
    std::string (*program)(int n);
    std::string (*large)(size_t size);
    double speed_up_goal;  // against the baseline
};

const char* verdict(bool pass) {
    return pass ? "PASS" : "FAIL";
}

// The Syntax Checker of the toolkit on the program in the toolkit folder,
// with the language's hardware selected: the seconds from the Enter that
// picks the program to the closing message, or a negative figure when the
// toolkit did not get there.
double screen_check_seconds(const ScratchFolder& toolkit, const Language& language,
                            const std::string& program) {
    toolkit.write("hard.cfg",
                  ScratchFolder::hardware_config(std::atoi(language.code), language.controller));
    PtyTerminal term;
    if (!term.start(Launch({tolmar::testing::kTolmarBinary}, toolkit.path())) ||
        !term.wait_for_text_anywhere(" Main Menu ", kWaitMs))
        return -1;
    term.send_text("c");
    term.send_key(VTERM_KEY_ENTER);
    if (!term.wait_for_text_anywhere(" ENTER FILENAME ", kWaitMs)) return -1;
    term.send_text(program);
    const auto start = std::chrono::steady_clock::now();
    term.send_key(VTERM_KEY_ENTER);
    const bool ended = term.wait_until(
        [&] {
            return term.find_text("No Syntax Error(s) were Detected.") ||
                   term.find_text("Syntax Errors(s) that were Detected.") ||
                   term.find_text("became too large");
        },
        kScreenCheckMs);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    term.send_key(VTERM_KEY_ENTER);
    term.send_key(VTERM_KEY_ESCAPE);
    term.send_text("y");
    int status = 0;
    term.wait_exit(kWaitMs, status);
    return ended ? seconds : -1;
}

std::vector<std::string> command(const std::string& program, const char* code,
                                 const std::vector<std::string>& files,
                                 const std::string& format = "summary") {
    std::vector<std::string> c{program, "--hardware", code};
    if (format != "summary") c.push_back("--format=" + format);  // an earlier build has none
    c.insert(c.end(), files.begin(), files.end());
    return c;
}

bool bench(ScratchFolder& folder, const ScratchFolder& toolkit, const Language& language,
           const char* baseline) {
    bool ok = true;
    const std::string check = TOLMAR_CHECK_BINARY;
    // One large program, and one of a tenth of its size for the memory.
    const std::string large = std::string("LARGE.") + language.extension;
    const std::string mid = std::string("MID.") + language.extension;
    folder.write(large, language.large(kLargeSize));
    folder.write(mid, language.large(kMidSize));
    const Run now = best_of(command(check, language.code, {large}));
    const Run now_mid = run(command(check, language.code, {mid}));
    const long writes = write_calls(command(check, language.code, {large}));
    const uintmax_t listing = std::filesystem::file_size(folder.file(std::string("LARGE.LST")));
    const long write_goal = long(listing / (64 << 10)) + 16;
    std::printf("%s, 10 MiB program: %.3f s, listing %ju bytes\n", language.name, now.seconds,
                listing);
    if (writes >= 0) {
        std::printf("  write calls %ld (goal <= %ld, one a 64 KiB block) %s\n", writes, write_goal,
                    verdict(writes <= write_goal));
        ok = ok && writes <= write_goal;
    } else {
        std::printf("  write calls: no strace, not counted\n");
    }
    const long growth = now.max_rss_kb - now_mid.max_rss_kb;
    std::printf("  memory %ld KB at 10 MiB, %ld KB at 1 MiB (goal: growth < %ld KB) %s\n",
                now.max_rss_kb, now_mid.max_rss_kb, kBoundedGrowthKb,
                verdict(growth < kBoundedGrowthKb));
    ok = ok && growth < kBoundedGrowthKb;
    toolkit.write(large, language.large(kLargeSize));
    const double screen = screen_check_seconds(toolkit, language, large);
    const double screen_ratio = screen / now.seconds;
    if (screen < 0) {
        std::printf("  Syntax Checker: the check did not end FAIL\n");
    } else {
        std::printf("  Syntax Checker %.3f s: %.2fx tolmar-check's time (goal <= %.1f) %s\n",
                    screen, screen_ratio, kScreenRatio, verdict(screen_ratio <= kScreenRatio));
    }
    ok = ok && screen >= 0 && screen_ratio <= kScreenRatio;
    std::filesystem::remove(toolkit.file(large));
    if (baseline) {
        const Run before = best_of(command(baseline, language.code, {large}));
        const double ratio = before.seconds / now.seconds;
        std::printf("  baseline %.3f s, %ld KB: %.2fx as fast (goal >= %.2f) %s\n", before.seconds,
                    before.max_rss_kb, ratio, language.speed_up_goal,
                    verdict(ratio >= language.speed_up_goal));
        ok = ok && ratio >= language.speed_up_goal;
    }

    // 500 small programs.
    std::vector<std::string> files;
    for (int n = 0; n < kFiles; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "P%03d.%s", n, language.extension);
        folder.write(name, language.program(n));
        files.push_back(name);
    }
    // The two formats (and the baseline) take turns on a synced disk; the
    // median of each counts.
    std::vector<double> summary_times, json_times, baseline_times;
    for (int round = 0; round < kFormatRounds; ++round) {
        sync();
        summary_times.push_back(run(command(check, language.code, files)).seconds);
        sync();
        json_times.push_back(run(command(check, language.code, files, "json")).seconds);
        if (!baseline) continue;
        sync();
        baseline_times.push_back(run(command(baseline, language.code, files)).seconds);
    }
    Run summary, json;
    summary.seconds = median(summary_times);
    json.seconds = median(json_times);
    const long small_writes = write_calls(command(check, language.code, files));
    std::printf("%s, %d programs: %.3f s (median)", language.name, kFiles, summary.seconds);
    if (small_writes >= 0) std::printf(", %ld write calls", small_writes);
    std::printf("\n");
    if (baseline) {
        const double before = median(baseline_times);
        const long before_writes = write_calls(command(baseline, language.code, files));
        const double ratio = before / summary.seconds;
        std::printf("  baseline %.3f s, %ld write calls: %.2fx as fast (goal >= %.2f) %s\n", before,
                    before_writes, ratio, kNotSlower, verdict(ratio >= kNotSlower));
        ok = ok && ratio >= kNotSlower;
    }
    const double json_ratio = json.seconds / summary.seconds;
    std::printf("  --format=json %.3f s against summary: ratio %.2f (goal <= %.1f) %s\n",
                json.seconds, json_ratio, kJsonRatio, verdict(json_ratio <= kJsonRatio));
    ok = ok && json_ratio <= kJsonRatio;
    for (const std::string& file : files)
        std::filesystem::remove(folder.file(file));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--measure") return measure(argc, argv);
    ScratchFolder folder(ScratchFolder::kEmpty);
    const ScratchFolder toolkit(ScratchFolder::kToolkit);
    folder.enter();
    const char* baseline = std::getenv("TOLMAR_CHECK_BASELINE");
    if (baseline && !std::filesystem::exists(baseline)) {
        std::fprintf(stderr, "TOLMAR_CHECK_BASELINE: %s: no such program\n", baseline);
        return 1;
    }
    if (!baseline)
        std::printf(
            "(no TOLMAR_CHECK_BASELINE: the speed-ups against an earlier build are not "
            "measured)\n");
    const Language languages[] = {
        {"ZEMO", "3", "8120/8140 Series  1", "PRG", zemo_program, zemo_large, kZemoSpeedUp},
        {"Vavuvo DUVIR", "5", "8610/8710 Series  3", "BAS", basic_program, basic_large, kNotSlower},
    };
    bool ok = true;
    for (const Language& language : languages)
        ok = bench(folder, toolkit, language, baseline) && ok;
    return ok ? 0 : 1;
}

// Figures of the language server: the time from the didChange of a
// 2,000-line program (one line edited, as a keystroke does) to the
// diagnostics the server publishes for it, with its default debounce
// delay, for each language. Goal: every round within 50 ms. A Vavuvo
// DUVIR program of 2,000 lines does not fit the controller's 8 KiB program
// store: its check reports every line past the store, and after each report
// examines the stored program again from the line reached, as the
// controller does; a program that fits the store is measured beside it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/lsp_session.h"
#include "support/scratch_folder.h"

namespace {

using nlohmann::json;
using tolmar::testing::LspSession;
using tolmar::testing::ScratchFolder;

constexpr int kRounds = 40;
constexpr double kGoalMs = 50;

// A numbered Vavuvo DUVIR program: loops, subroutines and jumps.
std::string duvir_program(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const int number = 10 * (i + 1);
        std::string statement;
        switch (i % 5) {
            case 0:
                statement = "INDEX.DIST = " + std::to_string(1000 + i);
                break;
            case 1:
                statement = "FOR INT1 = 1 TO 4";
                break;
            case 2:
                statement = "TARGET.POS = INDEX.DIST : GOSUB " + std::to_string(10 * lines);
                break;
            case 3:
                statement = "NEXT INT1";
                break;
            default:
                statement = "IF INP1 THEN " + std::to_string(number - 40);
                break;
        }
        text += std::to_string(number) + " " + (i == lines - 1 ? "RETURN" : statement) + "\n";
    }
    // An immediate error, so that the stored program is examined too.
    return text + "PRINT $\n";
}

// A ZEMO program: labels, jumps and commands with operands.
std::string zemo_program(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        switch (i % 4) {
            case 0:
                text += ":L" + std::to_string(i) + " V " + std::to_string(100 + i) + "\n";
                break;
            case 1:
                text += "F " + std::to_string(14 + i % 1000) + "\n";
                break;
            case 2:
                text += "R " + std::to_string(i % 10000 - 5000) + "\n";
                break;
            default:
                text += "J :L" + std::to_string(i - 3) + " 2\n";
                break;
        }
    }
    return text;
}

struct Language {
    const char* name;
    const char* file;
    int lines;
    std::string (*program)(int lines);
    std::string edits[2];  // what the first line becomes, in turn
};

bool bench(const Language& language, const ScratchFolder& folder) {
    LspSession session;
    session.request(1, "initialize", {{"capabilities", json::object()}});
    if (!session.answer(1, std::chrono::seconds(10))) return false;
    const std::string uri = "file://" + folder.file(language.file);
    const std::string text = language.program(language.lines);
    session.notify(
        "textDocument/didOpen",
        {{"textDocument", {{"uri", uri}, {"languageId", ""}, {"version", 1}, {"text", text}}}});
    if (!session.diagnostics(uri, std::chrono::seconds(10))) return false;
    const size_t first_line = text.find('\n');
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        const std::string& edit = language.edits[round % 2];
        const auto start = std::chrono::steady_clock::now();
        session.notify(
            "textDocument/didChange",
            {{"textDocument", {{"uri", uri}, {"version", round + 2}}},
             {"contentChanges",
              {{{"range",
                 {{"start", {{"line", 0}, {"character", 0}}},
                  {"end",
                   {{"line", 0},
                    {"character",
                     round == 0 ? first_line : language.edits[(round + 1) % 2].size()}}}}},
                {"text", edit}}}}});
        const std::optional<json> published = session.diagnostics(uri, std::chrono::seconds(10));
        const auto end = std::chrono::steady_clock::now();
        if (!published || (*published)["params"]["version"] != round + 2) return false;
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    session.request(2, "shutdown", nullptr);
    session.answer(2, std::chrono::seconds(10));
    session.notify("exit", nullptr);
    session.wait(std::chrono::seconds(10));
    std::sort(times.begin(), times.end());
    const double worst = times.back();
    std::printf(
        "tolmar-lsp, didChange of a %d-line %s program to its diagnostics (%zu bytes, %d rounds): "
        "median %.1f ms, worst %.1f ms (goal <= %.0f ms) %s\n",
        language.lines, language.name, text.size(), kRounds, times[times.size() / 2], worst,
        kGoalMs, worst <= kGoalMs ? "PASS" : "FAIL");
    return worst <= kGoalMs;
}

}  // namespace

int main() {
    ScratchFolder folder(ScratchFolder::kEmpty);
    const Language languages[] = {
        {"Vavuvo DUVIR",
         "BENCH.BAS",
         2000,
         duvir_program,
         {"10 INDEX.DIST = 7", "10 INDEX.DIST = $"}},
        {"Vavuvo DUVIR (within the store)",
         "STORE.BAS",
         500,
         duvir_program,
         {"10 INDEX.DIST = 7", "10 INDEX.DIST = $"}},
        {"ZEMO", "BENCH.PRG", 2000, zemo_program, {":L0 V 100", ":L0 V 99999"}},
    };
    bool passed = true;
    for (const Language& language : languages)
        passed = bench(language, folder) && passed;
    return passed ? 0 : 1;
}

// tolmar-check's findings as editors read them, run as a real process: the
// gcc-style lines and the JSON document agree with the listings, standard
// input, the listing folder, inputs that would share a listing, and a last
// line without its line end in both languages.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/scratch_folder.h"
#include "syntax/front_end.h"
#include "syntax/zemo/messages.h"

namespace tolmar::syntax {
namespace {

using testing::ScratchFolder;
using testing::ToolRun;

// The tests pass bare file names, so they rely on the fixture having entered its scratch folder
// before the process starts. The arguments go over as a list with no shell between, so they need
// no quoting here.
ToolRun run(const std::vector<std::string>& arguments) {
    return testing::run_tool(TOLMAR_CHECK_BINARY, arguments);
}

// Runs tolmar-check through the shell with the file as its standard input.
ToolRun run_on_input(const std::string& arguments, const std::string& input) {
    // The exec puts the tool in the shell's place, so the exit status is the tool's own. Only the
    // path of the binary is quoted: the shell splits the arguments at blanks, and neither they nor
    // the input name may hold characters that mean something to it.
    const std::string command =
        std::string("exec '") + TOLMAR_CHECK_BINARY + "' " + arguments + " < " + input;
    return testing::run_tool("/bin/sh", {"-c", command});
}

// Splits at the given end and drops it. "a\nb\n" gives a and b with no empty third line, "a\n\nb"
// keeps the empty middle one, and empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text, const char* end = "\n") {
    std::vector<std::string> lines;
    size_t at = 0;
    // The step is the length of the end, so the two bytes of "\r\n" are passed together and no
    // line starts with a stray "\n".
    for (size_t next; (next = text.find(end, at)) != std::string::npos;
         at = next + std::strlen(end))
        lines.push_back(text.substr(at, next - at));
    // Text after the last end still counts as a line, so output that breaks off is compared and
    // not lost.
    if (at < text.size()) lines.push_back(text.substr(at));
    return lines;
}

// The errors a listing shows, worded as the diagnostics word them.
std::vector<std::string> listed_errors(const std::string& listing, bool zemo) {
    std::vector<std::string> errors;
    // The lazy match leaves a closing " *** " to the optional group. A greedy one would run to the
    // end of the line and take the asterisks into the message. Group 1 is thus the bare wording,
    // "syntax error", its number and the text.
    const std::regex duvir(R"(((syntax|system|runtime) error \d+ - .*?)( \*\*\* )?$)");
    for (const std::string& line : lines_of(listing, "\r\n")) {
        if (zemo) {
            // The loop does not stop at the first match: a line counts once for each message text
            // it ends with. Were one text the ending of another, the count would be too high and
            // the size check in the test would show it.
            for (int m = 0; m < zemo::kMessageCount; ++m)
                if (line.ends_with(zemo::message_text(zemo::Message(m))))
                    errors.emplace_back(zemo::message_text(zemo::Message(m)));
        } else if (std::smatch found; std::regex_search(line, found, duvir)) {
            errors.push_back(found[1]);
        }
    }
    return errors;
}

// The common form into which both output formats are brought, so that one loop can compare them
// with the listing.
struct Found {
    uint32_t line;
    std::string message;
};

class TolmarCheckOutput : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so listings left by one test cannot satisfy
    // or upset the checks of another.
    ScratchFolder folder{ScratchFolder::kEmpty};
    TolmarCheckOutput() { folder.enter(); }
};

TEST_F(TolmarCheckOutput, GccAndJsonDiagnosticsAgreeWithTheListings) {
    const struct {
        const char* code;  // hardware code
        const char* name;
        std::string source;
        std::vector<uint32_t> lines;  // of the errors, in the listing's order
    } cases[] = {
        {"3", "FAULTY.PRG", "K\nQ\nC2\nS\nG:X\nM1\nC1 2\nK\n", {3, 7}},
        {"3", "LABELS.PRG", ":A C1\nJ:B 2\n:A C1\nG:C\n", {3}},
        {"3", "UNDEF.PRG", ":A C1\nJ:B 2\nG:C\nU:A 3\n", {2, 3}},
        {"3", "LONG.PRG", "C1\n" + std::string(1200, 'Q') + "\nM\n", {2, 2, 3}},
        {"3", "CLEAN.PRG", ":LOOP C1\r\nJ:LOOP\r\n", {}},
        {"5", "SPELL.BAS", "10 PRINT 1\n20 FOO = 1\n30 PRIN 2\n20 PRINT 3\n", {2, 3, 4}},
        {"5", "NEST.BAS", "10 FOR INT1 = 1 TO 3\n20 PRINT 1\nPRINT (1\nPRINT 1/0\n", {3, 1, 4}},
        {"5", "CLEAN.BAS", "10 PRINT 1\n20 GOTO 10\nLIST\n", {}},
    };
    for (const auto& c : cases) {
        folder.write(c.name, c.source);
        const ToolRun gcc = run({"--hardware", c.code, "--format=gcc", c.name});
        // Read before the JSON run, which writes the same listing name again. The comparison after
        // that run shows that the output format does not change the listing.
        const std::string listing = folder.read(listing_file_name(c.name));
        const ToolRun json = run({"--hardware", c.code, "--format", "json", c.name});
        EXPECT_EQ(folder.read(listing_file_name(c.name)), listing) << c.name;
        const int status = c.lines.empty() ? 0 : 1;
        EXPECT_EQ(gcc.exit_code, status) << c.name;
        EXPECT_EQ(json.exit_code, status) << c.name;

        std::vector<Found> from_gcc;
        const std::regex gcc_line(R"(([^:]+):(\d+):(\d+): (error|warning|note): (.*))");
        for (const std::string& line : lines_of(gcc.out)) {
            std::smatch part;
            // The whole line must match, so any output that is no diagnostic ends the test here.
            // The file part stops at the first colon, which works because the names in the table
            // hold none.
            ASSERT_TRUE(std::regex_match(line, part, gcc_line)) << line;
            EXPECT_EQ(part[1], c.name);
            // Warnings and notes are left out because only errors are compared with the listing.
            if (part[4] != "error") continue;
            const std::string text = part[5];
            // The gcc format adds the error number, as in "no operand required [6]", which the
            // listing's wording lacks. Searching from the right cuts only this last bracket, even
            // if the message held one itself.
            const size_t code = text.rfind(" [");
            ASSERT_NE(code, std::string::npos) << line;
            from_gcc.push_back({uint32_t(std::stoul(part[2])), text.substr(0, code)});
        }

        const nlohmann::json document = nlohmann::json::parse(json.out);
        ASSERT_EQ(document["files"].size(), 1u);
        const nlohmann::json& file = document["files"][0];
        EXPECT_EQ(file["file"], c.name);
        EXPECT_EQ(file["listing"], listing_file_name(c.name));
        EXPECT_EQ(file["status"], "checked");
        EXPECT_EQ(file["errors"], c.lines.size());
        std::vector<Found> from_json;
        for (const nlohmann::json& d : file["diagnostics"]) {
            // The end column is the one after the last marked character, so a strict comparison
            // demands at least one marked column.
            EXPECT_LT(d["column"].get<int>(), d["endColumn"].get<int>());
            if (d["severity"] == "error") {
                EXPECT_TRUE(d["code"].is_number()) << d.dump();
                from_json.push_back({d["line"], d["message"]});
            }
        }

        // Code 3 is the ZEMO checker; the other code in the table, 5, is DUVIR, whose errors are
        // found by the pattern.
        const std::vector<std::string> listed = listed_errors(listing, c.code[0] == '3');
        // The three sizes must agree before the loop, which uses one index for all the lists.
        ASSERT_EQ(listed.size(), c.lines.size()) << c.name << "\n" << listing;
        ASSERT_EQ(from_gcc.size(), listed.size()) << c.name << "\n" << gcc.out;
        ASSERT_EQ(from_json.size(), listed.size()) << c.name << "\n" << json.out;
        for (size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(from_gcc[i].message, listed[i]) << c.name << " #" << i;
            EXPECT_EQ(from_gcc[i].line, c.lines[i]) << c.name << " #" << i;
            EXPECT_EQ(from_json[i].message, listed[i]) << c.name << " #" << i;
            EXPECT_EQ(from_json[i].line, c.lines[i]) << c.name << " #" << i;
        }
    }
}

TEST_F(TolmarCheckOutput, AMissingLastLineEndIsSaidInBothLanguages) {
    folder.write("END.PRG", "C1\nK");
    folder.write("END.BAS", "10 PRINT 1\n20 PRINT 2");
    const ToolRun zemo = run({"--hardware=3", "--format=gcc", "END.PRG"});
    // The status comes from the error in K, which is checked although its line end is missing; the
    // note only adds to it. In DUVIR the unfinished line is not checked, and the warning alone
    // leaves the status at 0.
    EXPECT_EQ(zemo.exit_code, 1);
    EXPECT_EQ(zemo.out,
              "END.PRG:2:2: error: invalid input; no operand required [6]\n"
              "END.PRG:2:2: note: the line has no line end\n");
    const ToolRun duvir = run({"--hardware=5", "--format=gcc", "END.BAS"});
    EXPECT_EQ(duvir.exit_code, 0);
    EXPECT_EQ(duvir.out,
              "END.BAS:2:1: warning: the last line has no line end and is not checked\n");
    const nlohmann::json json =
        nlohmann::json::parse(run({"--hardware=5", "--format=json", "END.BAS"}).out);
    const nlohmann::json& warning = json["files"][0]["diagnostics"][0];
    EXPECT_EQ(warning["severity"], "warning");
    EXPECT_EQ(warning["line"], 2);
    // "20 PRINT 2" has 10 characters and columns count from 1, so the end just past them is 11.
    EXPECT_EQ(warning["endColumn"], 11);
    EXPECT_TRUE(warning["code"].is_null());
}

TEST_F(TolmarCheckOutput, ReadsStandardInputUnderItsName) {
    folder.write("BAD.TXT", "C1\nC2\n");
    // The listing goes beside the name given for standard input, so that folder has to exist
    // although src/AXIS.PRG itself does not.
    std::filesystem::create_directory(folder.file("src"));
    // This run by file name supplies the listing that the run on standard input must reproduce.
    run({"--hardware", "3", "BAD.TXT"});
    const std::string listing = folder.read("BAD.LST");

    const ToolRun named =
        run_on_input("--hardware 3 --format=gcc --stdin-name src/AXIS.PRG -", "BAD.TXT");
    EXPECT_EQ(named.exit_code, 1);
    EXPECT_EQ(named.out,
              "src/AXIS.PRG:2:2: error: invalid number; input number is out of range [11]\n");
    EXPECT_EQ(folder.read("src/AXIS.LST"), listing);

    const ToolRun unnamed = run_on_input("--hardware 3 -", "BAD.TXT");
    EXPECT_EQ(unnamed.exit_code, 1);
    EXPECT_EQ(unnamed.out, "-: There were 1 Syntax Errors(s) that were Detected.\n");
    // With no name to derive a listing from, none is written; "-.LST" is what treating the dash as
    // a file name would give.
    EXPECT_FALSE(std::filesystem::exists(folder.file("-.LST")));
}

TEST_F(TolmarCheckOutput, WritesListingsIntoTheListingFolderOrNone) {
    folder.write("A.PRG", "C1\n");
    folder.write("B.PRG", "C2\n");
    run({"--hardware", "3", "A.PRG", "B.PRG"});
    const std::string a = folder.read("A.LST"), b = folder.read("B.LST");
    // The reference listings are removed so that finding no A.LST later proves the run wrote only
    // into the folder.
    std::filesystem::remove(folder.file("A.LST"));
    std::filesystem::remove(folder.file("B.LST"));
    std::filesystem::create_directory(folder.file("out"));

    const ToolRun into = run({"--hardware", "3", "--listing-dir=out", "A.PRG", "B.PRG"});
    EXPECT_EQ(into.exit_code, 1);
    EXPECT_EQ(folder.read("out/A.LST"), a);
    EXPECT_EQ(folder.read("out/B.LST"), b);
    EXPECT_FALSE(std::filesystem::exists(folder.file("A.LST")));

    const ToolRun none = run({"--hardware", "3", "--no-listing", "--format=json", "A.PRG"});
    EXPECT_EQ(none.exit_code, 0);
    EXPECT_TRUE(nlohmann::json::parse(none.out)["files"][0]["listing"].is_null());
    EXPECT_FALSE(std::filesystem::exists(folder.file("A.LST")));

    const ToolRun missing = run({"--hardware", "3", "--listing-dir", "nowhere", "A.PRG"});
    // A.PRG is clean, so the status 2 can only come from the folder that does not exist.
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_EQ(missing.err, "tolmar-check: nowhere: No such file or directory\n");
}

TEST_F(TolmarCheckOutput, RefusesInputsThatWouldShareAListingBeforeCheckingAny) {
    folder.write("AXIS.BAS", "10 PRINT 1\n");
    folder.write("AXIS.PRG", "C1\n");
    std::filesystem::create_directory(folder.file("a"));
    std::filesystem::create_directory(folder.file("b"));
    folder.write("a/P.PRG", "C1\n");
    folder.write("b/P.PRG", "C1\n");
    folder.write("OK.PRG", "C1\n");
    // OK.PRG stands first in two cases to show that even an input without a clash is not checked
    // before the refusal. The others cover clashes made by a second spelling of one path, by a
    // shared listing folder and by the name given to standard input.
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"OK.PRG", "AXIS.BAS", "AXIS.PRG"},
         "tolmar-check: AXIS.BAS and AXIS.PRG: both would be listed in AXIS.LST\n"},
        {{"OK.PRG", "./OK.PRG"},
         "tolmar-check: OK.PRG and ./OK.PRG: both would be listed in OK.LST\n"},
        {{"--listing-dir=.", "a/P.PRG", "b/P.PRG"},
         "tolmar-check: a/P.PRG and b/P.PRG: both would be listed in ./P.LST\n"},
        {{"--stdin-name=AXIS.X", "-", "AXIS.PRG"},
         "tolmar-check: AXIS.X and AXIS.PRG: both would be listed in AXIS.LST\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"--hardware", "3"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ToolRun refused = run(arguments);
        EXPECT_EQ(refused.exit_code, 2) << c.error;
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, c.error);
        // Nothing is removed between the cases, so a listing written by an earlier one would also
        // fail here.
        for (const char* listing : {"OK.LST", "AXIS.LST", "P.LST", "a/P.LST"})
            EXPECT_FALSE(std::filesystem::exists(folder.file(listing))) << listing;
    }
    // Without listings there is nothing to share, so the pair refused above is accepted and gives
    // two summary lines.
    const ToolRun unlisted = run({"--hardware", "3", "--no-listing", "AXIS.BAS", "AXIS.PRG"});
    EXPECT_EQ(unlisted.exit_code, 1);  // the Vavuvo DUVIR line is no ZEMO command
    EXPECT_EQ(lines_of(unlisted.out).size(), 2u);
}

}  // namespace
}  // namespace tolmar::syntax

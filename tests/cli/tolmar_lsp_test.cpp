// tolmar-lsp run as a real process on two pipes, driven as an editor
// drives it: a scripted session of both languages (open, change, the
// diagnostics, definition, references, symbols, shutdown and exit), the
// choice of the checker, and the protocol's answers to bad input.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "support/lsp_session.h"
#include "support/scratch_folder.h"

namespace tolmar::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro when it builds with AddressSanitizer. The constant only chooses the
// memory limit of the ten-megabyte test.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test of __has_feature is nested because a compiler without it could not parse the call, even
// behind a defined() in the same condition.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

using nlohmann::json;
using std::chrono::milliseconds;

// The limit for one wait, not for a whole test. When it runs out the optional is empty, which the
// tests assert against before they read the message.
constexpr milliseconds kWait{10000};

json position(int line, int character) {
    return {{"line", line}, {"character", character}};
}

// A range within one line; the end character is one past the last, as the protocol has it.
json range(int line, int first, int end) {
    return {{"start", position(line, first)}, {"end", position(line, end)}};
}

json document(const std::string& uri) {
    return {{"uri", uri}};
}

// Starts the session up to the answer of initialize.
json initialize(LspSession& session, json params = json::object()) {
    // Capabilities given by the caller are kept. Otherwise an empty object is sent, since the
    // protocol requires the member.
    params["capabilities"] = params.value("capabilities", json::object());
    session.request(1, "initialize", params);
    const std::optional<json> answer = session.answer(1, kWait);
    // An ASSERT cannot be used in a function that returns a value, so a missing answer is only
    // recorded here and the caller gets a null value.
    EXPECT_TRUE(answer.has_value());
    session.notify("initialized", json::object());
    return answer.value_or(json());
}

// Sends the text as version 1 and does not wait; the caller reads the diagnostics that follow. An
// empty language leaves the choice of the checker to the file's extension or the hardware code.
void open(LspSession& session, const std::string& uri, const std::string& text,
          const std::string& language = "") {
    session.notify("textDocument/didOpen",
                   {{"textDocument",
                     {{"uri", uri}, {"languageId", language}, {"version", 1}, {"text", text}}}});
}

// The diagnostics as "line:first-end code message" lines.
std::vector<std::string> findings(const json& published) {
    // Only the start line is written, and "-" stands for a diagnostic without a code. The order is
    // that of the message, so the comparisons check the server's order too.
    std::vector<std::string> lines;
    for (const json& d : published["params"]["diagnostics"])
        lines.push_back(std::to_string(d["range"]["start"]["line"].get<int>()) + ":" +
                        std::to_string(d["range"]["start"]["character"].get<int>()) + "-" +
                        std::to_string(d["range"]["end"]["character"].get<int>()) + " " +
                        (d.contains("code") ? std::to_string(d["code"].get<int>()) : "-") + " " +
                        d["message"].get<std::string>());
    return lines;
}

// Locations as "line:first-end".
std::vector<std::string> places(const json& locations) {
    // The uri is left out, so a test that cares about the document has to compare it separately. A
    // null result gives an empty list.
    std::vector<std::string> lines;
    for (const json& l : locations)
        lines.push_back(std::to_string(l["range"]["start"]["line"].get<int>()) + ":" +
                        std::to_string(l["range"]["start"]["character"].get<int>()) + "-" +
                        std::to_string(l["range"]["end"]["character"].get<int>()));
    return lines;
}

// Ends a session the way the protocol asks: shutdown, its null result, then exit, after which the
// status must be 0. The id must be one the session has not used yet.
void shut_down(LspSession& session, int id) {
    session.request(id, "shutdown", nullptr);
    const std::optional<json> answer = session.answer(id, kWait);
    // Without an answer this leaves only the helper, not the test that called it, and exit is not
    // sent.
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->contains("result") && (*answer)["result"].is_null());
    session.notify("exit", nullptr);
    EXPECT_EQ(session.wait(kWait), 0);
}

TEST(TolmarLsp, ScriptedDuvirSession) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    folder.enter();
    LspSession session;
    const json init = initialize(session);
    // 2 is the protocol's incremental kind of change, which the ranged edit further down depends
    // on.
    EXPECT_EQ(init["result"]["capabilities"]["textDocumentSync"]["change"], 2);
    EXPECT_EQ(init["result"]["serverInfo"]["name"], "tolmar-lsp");

    // No document is written to the folder: the server has only the text sent to it, and the name
    // serves for its extension.
    const std::string uri = "file://" + folder.file("AXIS.BAS");
    // The stored lines are examined when checking resumes after an error;
    // the diagnostics come in line order.
    open(session, uri, "10 PRINT 1\n20 GOSUB 50\n30 GOTO 10\n40 END\nPRINT $\n");
    std::optional<json> published = session.diagnostics(uri, kWait);
    ASSERT_TRUE(published.has_value());
    EXPECT_EQ(findings(*published),
              (std::vector<std::string>{"1:0-11 9 runtime error 9 - No line number to goto",
                                        "4:6-7 17 syntax error 17 - Parsing or spelling error",
                                        "4:0-7 17 syntax error 17 - Parsing or spelling error"}));
    // The version tells which state of the text the findings belong to, so it has to follow each
    // change.
    EXPECT_EQ((*published)["params"]["version"], 1);

    // An incremental change: GOSUB 50 becomes GOSUB 40, and the error goes.
    session.notify("textDocument/didChange",
                   {{"textDocument", {{"uri", uri}, {"version", 2}}},
                    {"contentChanges", {{{"range", range(1, 9, 11)}, {"text", "40"}}}}});
    published = session.diagnostics(uri, kWait);
    ASSERT_TRUE(published.has_value());
    EXPECT_EQ(findings(*published),
              (std::vector<std::string>{"4:6-7 17 syntax error 17 - Parsing or spelling error",
                                        "4:0-7 17 syntax error 17 - Parsing or spelling error"}));
    EXPECT_EQ((*published)["params"]["version"], 2);

    // A whole-text change without the faulty line.
    session.notify(
        "textDocument/didChange",
        {{"textDocument", {{"uri", uri}, {"version", 3}}},
         {"contentChanges", {{{"text", "10 PRINT 1\n20 GOSUB 40\n30 GOTO 10\n40 END\n"}}}}});
    published = session.diagnostics(uri, kWait);
    ASSERT_TRUE(published.has_value());
    // A text without errors must still be published, with an empty list; otherwise the editor
    // would go on showing the old findings.
    EXPECT_EQ(findings(*published), std::vector<std::string>{});

    session.request(2, "textDocument/definition",
                    {{"textDocument", document(uri)}, {"position", position(2, 9)}});
    std::optional<json> answer = session.answer(2, kWait);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(places((*answer)["result"]), std::vector<std::string>{"0:0-2"});
    EXPECT_EQ((*answer)["result"][0]["uri"], uri);

    // The position is on the line number 40 itself, so references work from the target as well as
    // from a jump. Without the declaration only GOSUB 40 is left.
    session.request(3, "textDocument/references",
                    {{"textDocument", document(uri)},
                     {"position", position(3, 1)},
                     {"context", {{"includeDeclaration", false}}}});
    answer = session.answer(3, kWait);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(places((*answer)["result"]), std::vector<std::string>{"1:9-11"});

    session.request(4, "textDocument/documentSymbol", {{"textDocument", document(uri)}});
    answer = session.answer(4, kWait);
    ASSERT_TRUE(answer.has_value());
    std::vector<std::string> names;
    for (const json& symbol : (*answer)["result"])
        names.push_back(symbol["name"]);
    // Of the four line numbers only 10 and 40 are listed, the two that a jump leads to; 20 and 30
    // are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"10", "40"}));

    // Nothing to jump to from a word that is no jump.
    session.request(5, "textDocument/definition",
                    {{"textDocument", document(uri)}, {"position", position(0, 4)}});
    answer = session.answer(5, kWait);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE((*answer)["result"].is_null());

    // Closing the document clears its findings in the editor through one more, empty publication.
    session.notify("textDocument/didClose", {{"textDocument", document(uri)}});
    published = session.diagnostics(uri, kWait);
    ASSERT_TRUE(published.has_value());
    EXPECT_TRUE((*published)["params"]["diagnostics"].empty());
    shut_down(session, 6);
}

TEST(TolmarLsp, ScriptedZemoSessionInUtf8Positions) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    folder.enter();
    LspSession session;
    // The client offers two units for characters and the server takes UTF-8. The text of this
    // session is plain ASCII, so the columns themselves would be equal in both.
    const json init = initialize(
        session, {{"capabilities", {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}}}});
    EXPECT_EQ(init["result"]["capabilities"]["positionEncoding"], "utf-8");

    const std::string uri = "file://" + folder.file("MOVE.PRG");
    // The last line is sent without its line end on purpose, for the second finding below.
    open(session, uri, ":LOOP C1\nJ:LOOP 2\nG:LOOP\nC2\nK");
    std::optional<json> published = session.diagnostics(uri, kWait);
    ASSERT_TRUE(published.has_value());
    // The K finding has an empty range at 1-1, just behind the letter, where the line end is
    // absent. Its message has two lines, joined by a line end.
    EXPECT_EQ(findings(*published),
              (std::vector<std::string>{
                  "3:1-2 11 invalid number; input number is out of range",
                  "4:1-1 6 invalid input; no operand required\nthe line has no line end"}));

    session.request(2, "textDocument/definition",
                    {{"textDocument", document(uri)}, {"position", position(2, 3)}});
    std::optional<json> answer = session.answer(2, kWait);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(places((*answer)["result"]), std::vector<std::string>{"0:0-5"});

    // Asked on the label itself and with the declaration included, the answer starts with the
    // label and then has the J and G jumps to it.
    session.request(3, "textDocument/references",
                    {{"textDocument", document(uri)},
                     {"position", position(0, 2)},
                     {"context", {{"includeDeclaration", true}}}});
    answer = session.answer(3, kWait);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(places((*answer)["result"]), (std::vector<std::string>{"0:0-5", "1:1-6", "2:1-6"}));
    shut_down(session, 4);
}

// Where the checker comes from: the client's hardware code, hard.cfg in
// the workspace folder, then the document's language or extension.
struct ChoiceCase {
    // The name is shown when a check fails, as the loop over the cases sets no trace.
    const char* name;
    json init_options;  // null: none
    int folder_code;    // -1: no hard.cfg
    std::string file;
    std::string language;
    // The source names the checker that ran, or tolmar-lsp itself when no checker fits the
    // document.
    std::string source;  // of the first diagnostic
};

const ChoiceCase kChoiceCases[] = {
    {"by extension .BAS", nullptr, -1, "P.BAS", "", "Vavuvo DUVIR"},
    {"by extension .prg", nullptr, -1, "p.prg", "", "ZEMO"},
    {"by language id", nullptr, -1, "P.TXT", "tolmar-zemo", "ZEMO"},
    {"hard.cfg over the extension", nullptr, 3, "P.BAS", "", "ZEMO"},
    {"the client's code over hard.cfg", {{"hardware", 5}}, 3, "P.PRG", "", "Vavuvo DUVIR"},
    {"no checker for code 4", {{"hardware", "4"}}, -1, "P.PRG", "", "tolmar-lsp"},
    {"no checker for an unknown file", nullptr, -1, "P.TXT", "", "tolmar-lsp"},
};

TEST(TolmarLsp, ChoosesTheChecker) {
    for (const ChoiceCase& test : kChoiceCases) {
        ScratchFolder folder(ScratchFolder::kEmpty);
        // The configuration has to be in the folder before the session names that folder as its
        // root.
        if (test.folder_code >= 0)
            folder.write("hard.cfg", ScratchFolder::hardware_config(test.folder_code, "8120"));
        LspSession session;
        json params = {{"rootUri", "file://" + folder.path()}};
        // A null value means that the member is left out altogether, not sent as null.
        if (!test.init_options.is_null()) params["initializationOptions"] = test.init_options;
        initialize(session, params);
        const std::string uri = "file://" + folder.file(test.file);
        // An error in either language: a word neither knows.
        open(session, uri, "XYZZY $\n", test.language);
        const std::optional<json> published = session.diagnostics(uri, kWait);
        ASSERT_TRUE(published.has_value()) << test.name;
        // The next check reads element 0, so an empty list has to stop the test here.
        ASSERT_FALSE((*published)["params"]["diagnostics"].empty()) << test.name;
        EXPECT_EQ((*published)["params"]["diagnostics"][0]["source"], test.source) << test.name;
        shut_down(session, 2);
    }
}

// Each bad input gets its error answer, and the server answers the next request.
struct FaultCase {
    const char* name;
    // Whether the session is initialized before the bytes are sent; if not, this is done after the
    // error answer.
    bool initialized;
    std::string bytes;
    // The error code of JSON-RPC, or -32002, which the language server protocol adds for a server
    // that is not initialized.
    int code;
    bool with_id;  // the answer carries the request's id 7
};

// Builds the header here, without the server's own framing function, so that an error there could
// not hide itself. The length is in bytes.
std::string framed(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The id can be returned only when the message was read as a JSON object. The malformed text
// contains an id 7, but the answer has null. With a length of 10 the body is just {"jsonrpc" and
// fails to parse, and the id in the rest is never seen as part of a message. In the cases answered
// with 7, the JSON is whole and only its method, its parameters or its moment is wrong.
const FaultCase kFaultCases[] = {
    {"malformed JSON", true, framed("{\"jsonrpc\":\"2.0\",\"id\":7,"), -32700, false},
    {"no Content-Length", true, "Content-Type: x\r\n\r\n{}", -32700, false},
    {"a Content-Length too short", true,
     "Content-Length: 10\r\n\r\n{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":\"shutdown\"}", -32700,
     false},
    {"an unknown method", true, framed(R"({"jsonrpc":"2.0","id":7,"method":"no/such"})"), -32601,
     true},
    {"a request before initialize", false,
     framed(R"({"jsonrpc":"2.0","id":7,"method":"textDocument/documentSymbol","params":{}})"),
     -32002, true},
    {"no JSON object", true, framed("[1,2]"), -32600, false},
    {"no method", true, framed(R"({"jsonrpc":"2.0","id":7})"), -32600, true},
    {"parameters of the wrong kind", true,
     framed(
         R"({"jsonrpc":"2.0","id":7,"method":"textDocument/definition","params":{"position":3}})"),
     -32602, true},
    {"a document that is not open", true,
     framed(
         R"({"jsonrpc":"2.0","id":7,"method":"textDocument/references",)"
         R"("params":{"textDocument":{"uri":"file:///none"},"position":{"line":0,"character":0}}})"),
     -32602, true},
};

TEST(TolmarLsp, AnswersBadInputWithTheProtocolsErrors) {
    for (const FaultCase& test : kFaultCases) {
        LspSession session;
        if (test.initialized) initialize(session);
        session.write_raw(test.bytes);
        // Waits for the first message that has an error member; the answer cannot be awaited by
        // its id, which is null in several cases.
        const std::optional<json> answer =
            session.read_until([](const json& m) { return m.contains("error"); }, kWait);
        ASSERT_TRUE(answer.has_value()) << test.name;
        EXPECT_EQ((*answer)["error"]["code"], test.code) << test.name;
        EXPECT_EQ((*answer)["id"], test.with_id ? json(7) : json(nullptr)) << test.name;
        // A request that came too early must not spoil the session: initialize still works after
        // its refusal, and the shutdown that follows ends with status 0.
        if (!test.initialized) initialize(session);
        shut_down(session, 8);
    }
}

// Between shutdown and exit the server still runs and has to answer, but with the protocol's
// invalid request error. The refused request does not change the end: shutdown came before exit,
// so the status is 0.
TEST(TolmarLsp, RequestsAfterShutdownAreRefused) {
    LspSession session;
    initialize(session);
    session.request(2, "shutdown", nullptr);
    ASSERT_TRUE(session.answer(2, kWait).has_value());
    session.request(3, "textDocument/documentSymbol", json::object());
    const std::optional<json> answer = session.answer(3, kWait);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ((*answer)["error"]["code"], -32600);
    session.notify("exit", nullptr);
    EXPECT_EQ(session.wait(kWait), 0);
}

// How the server ends when the client does not shut it down.
TEST(TolmarLsp, EndsWithStatusOneWithoutShutdown) {
    {
        // Each way of ending has a block of its own, so the first session is gone before the
        // second one starts.
        LspSession session;
        initialize(session);
        session.notify("exit", nullptr);
        EXPECT_EQ(session.wait(kWait), 1) << "exit without shutdown";
    }
    {
        LspSession session;
        initialize(session);
        // A body announced longer than what comes before the end.
        session.write_raw("Content-Length: 500\r\n\r\n{\"jsonrpc\":");
        // Only 11 of the 500 announced bytes have been sent, so the server is still waiting for
        // the rest of the body when its input ends.
        session.close_input();
        EXPECT_EQ(session.wait(kWait), 1) << "input ended inside a body";
    }
}

// The peak memory of a process, in KiB, from its status in /proc.
long peak_kib(pid_t pid) {
    // VmHWM is the highest resident memory so far, which Linux gives in kB after some blanks that
    // stol skips. The entry goes away with the process, so the value has to be read before the
    // session is shut down.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return -1;
}

TEST(TolmarLsp, ChecksATenMegabyteDocumentInBoundedMemory) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    LspSession session;
    initialize(session);
    // An error (C2) every 3,001 lines, to the end of the document.
    std::string block;
    // A block has 3,001 lines of three bytes, 9,003 bytes in all, and its only error is on its
    // last line.
    for (int i = 0; i < 3000; ++i)
        block += "C1\n";
    block += "C2\n";
    std::string text;
    // The loop ends with 1,165 blocks, a little over 10 MiB and about 3.5 million lines. That is
    // 1,165 errors, more than the thousand that are shown, so the limit is reached for certain.
    while (text.size() < (size_t(10) << 20))
        text += block;
    const std::string uri = "file://" + folder.file("BIG.PRG");
    open(session, uri, text);
    // Checking millions of lines takes longer than the short documents of the other tests, so this
    // wait has a limit of its own.
    const std::optional<json> published = session.diagnostics(uri, std::chrono::seconds(60));
    ASSERT_TRUE(published.has_value());
    const json& diagnostics = (*published)["params"]["diagnostics"];
    // The first thousand findings, then a word on the rest.
    ASSERT_EQ(diagnostics.size(), 1001u);
    // Placed to the end of the document, each on its C2 (or the program
    // image's overflow before them).
    EXPECT_GT(diagnostics[999]["range"]["start"]["line"].get<int>(), 2900000);
    int c2_errors = 0;
    for (int i = 0; i < 1000; ++i) {
        const json& place = diagnostics[i]["range"];
        if (diagnostics[i]["code"] == 11 && place == range(place["start"]["line"], 1, 2) &&
            place["start"]["line"].get<int>() % 3001 == 3000)
            ++c2_errors;
    }
    EXPECT_GE(c2_errors, 990);
    // The extra entry at index 1000 is the note on the rest and not a finding, which is why the
    // loop above stops before it.
    EXPECT_NE(diagnostics[1000]["message"].get<std::string>().find("more findings are not shown"),
              std::string::npos);
    // The text, its message and the parsed message: a few times the
    // document, and no listing of it. AddressSanitizer's shadow memory and
    // quarantine make a build with it use more.
    EXPECT_LT(peak_kib(session.pid()), kAddressSanitizer ? 320 * 1024 : 160 * 1024);
    shut_down(session, 2);
}

}  // namespace
}  // namespace tolmar::testing

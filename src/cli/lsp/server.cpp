// The dispatcher of the language server's methods.
#include "cli/lsp/server.h"

#include <algorithm>
#include <cstdio>

#include "toolkit_version.h"

namespace tolmar::lsp {
namespace {

// A fault in a message's parameters, answered as kInvalidParams.
struct BadParams {
    std::string reason;
};

std::string dump(const Json& message) {
    // Texts from the checkers are bytes, not always UTF-8: replace what is not.
    return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const Json& member(const Json& object, const char* name) {
    if (!object.is_object() || !object.contains(name))
        throw BadParams{std::string("\"") + name + "\" is missing"};
    return object[name];
}

std::string text_member(const Json& object, const char* name) {
    const Json& value = member(object, name);
    if (!value.is_string()) throw BadParams{std::string("\"") + name + "\" is not a string"};
    return value.get<std::string>();
}

uint32_t count_member(const Json& object, const char* name) {
    const Json& value = member(object, name);
    if (!value.is_number_unsigned() || value.get<uint64_t>() > UINT32_MAX)
        throw BadParams{std::string("\"") + name + "\" is not a count"};
    return value.get<uint32_t>();
}

Position position_of(const Json& value) {
    return {count_member(value, "line"), count_member(value, "character")};
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A hardware code of 0 to 5, as a number or a digit.
std::optional<int> hardware_code(const Json& value) {
    if (value.is_number_integer()) {
        const int64_t code = value.get<int64_t>();
        if (code >= 0 && code <= 5) return int(code);
    } else if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text.size() == 1 && text[0] >= '0' && text[0] <= '5') return text[0] - '0';
    }
    return std::nullopt;
}

int severity_number(syntax::Severity severity) {
    switch (severity) {
        case syntax::Severity::kError:
            return 1;
        case syntax::Severity::kWarning:
            return 2;
        case syntax::Severity::kNote:
            return 3;
    }
    return 1;
}

const char* checker_name(const Checker& checker) {
    return checker.mode == syntax::kVavuvoMode ? "Vavuvo DUVIR" : "ZEMO";
}

}  // namespace

std::string path_of_uri(std::string_view uri) {
    constexpr std::string_view kScheme = "file://";
    if (!uri.starts_with(kScheme)) return "";
    uri.remove_prefix(kScheme.size());
    // An authority ("file://localhost/...") before the path is dropped.
    const size_t slash = uri.find('/');
    if (slash == std::string_view::npos) return "";
    uri.remove_prefix(slash);
    std::string path;
    for (size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() + 0 && hex_value(uri[i + 1]) >= 0 &&
            hex_value(uri[i + 2]) >= 0) {
            path += char(hex_value(uri[i + 1]) * 16 + hex_value(uri[i + 2]));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

Server::Server(ServerOptions options, Writer writer)
    : options_(options), writer_(std::move(writer)) {}

void Server::respond(const Json& id, Json result) {
    writer_(dump(Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}));
}

void Server::respond_error(const Json& id, int code, const std::string& message) {
    writer_(dump(Json{
        {"jsonrpc", "2.0"}, {"id", id}, {"error", Json{{"code", code}, {"message", message}}}}));
}

void Server::notify(const std::string& method, Json params) {
    writer_(dump(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}));
}

void Server::handle_bad_frame(const std::string& reason) {
    respond_error(nullptr, kParseError, "message not framed: " + reason);
}

void Server::handle(std::string_view body, Clock::time_point now) {
    Json message = Json::parse(body, nullptr, false);
    if (message.is_discarded()) {
        respond_error(nullptr, kParseError, "the message is no JSON");
        return;
    }
    dispatch(message, now);
}

void Server::dispatch(const Json& message, Clock::time_point now) {
    if (!message.is_object()) {
        respond_error(nullptr, kInvalidRequest, "the message is no JSON object");
        return;
    }
    const bool has_id = message.contains("id");
    Json id = has_id ? message["id"] : Json(nullptr);
    if (has_id && !id.is_number_integer() && !id.is_string()) {
        respond_error(nullptr, kInvalidRequest, "the id is neither a number nor a string");
        return;
    }
    if (!message.contains("method")) {
        // An answer to a request of ours; the server sends none, so drop it.
        if (has_id && (message.contains("result") || message.contains("error"))) return;
        respond_error(id, kInvalidRequest, "the message has no method");
        return;
    }
    if (message.value("jsonrpc", Json()) != "2.0" || !message["method"].is_string()) {
        if (has_id) respond_error(id, kInvalidRequest, "not a JSON-RPC 2.0 request");
        return;
    }
    const std::string method = message["method"].get<std::string>();
    const Json params = message.value("params", Json::object());

    if (method == "exit") {
        exited_ = true;
        return;
    }
    if (state_ == State::kWaiting && method != "initialize") {
        if (has_id) respond_error(id, kServerNotInitialized, "initialize comes first");
        return;
    }
    if (state_ == State::kShutDown) {
        if (has_id) respond_error(id, kInvalidRequest, "the server is shut down");
        return;
    }
    try {
        if (has_id) {
            if (method == "initialize") {
                if (state_ != State::kWaiting) {
                    respond_error(id, kInvalidRequest, "initialize was already received");
                    return;
                }
                Json result = initialize(params);
                state_ = State::kRunning;
                respond(id, std::move(result));
            } else if (method == "shutdown") {
                state_ = State::kShutDown;
                shut_down_ = true;
                respond(id, nullptr);
            } else if (method == "textDocument/definition") {
                respond(id, definition(params));
            } else if (method == "textDocument/references") {
                respond(id, references(params));
            } else if (method == "textDocument/documentSymbol") {
                respond(id, document_symbols(params));
            } else {
                respond_error(id, kMethodNotFound, "no method " + method);
            }
            return;
        }
        if (method == "textDocument/didOpen")
            did_open(params, now);
        else if (method == "textDocument/didChange")
            did_change(params, now);
        else if (method == "textDocument/didSave")
            did_save(params, now);
        else if (method == "textDocument/didClose")
            did_close(params);
        // Any other notification ("initialized", "$/cancelRequest", ...) needs nothing.
    } catch (const BadParams& fault) {
        if (has_id) respond_error(id, kInvalidParams, method + ": " + fault.reason);
    } catch (const Json::exception& fault) {
        if (has_id) respond_error(id, kInvalidParams, method + ": " + fault.what());
    }
}

Json Server::initialize(const Json& params) {
    if (!params.is_object()) throw BadParams{"the parameters are no object"};
    // UTF-8 positions when the client offers them, the protocol's UTF-16 otherwise.
    const Json encodings =
        params.value("/capabilities/general/positionEncodings"_json_pointer, Json::array());
    if (encodings.is_array() &&
        std::find(encodings.begin(), encodings.end(), Json("utf-8")) != encodings.end())
        encoding_ = PositionEncoding::kUtf8;

    const Json init_options = params.value("initializationOptions", Json());
    if (init_options.is_object() && init_options.contains("hardware")) {
        hardware_ = hardware_code(init_options["hardware"]);
        if (!hardware_) throw BadParams{"initializationOptions.hardware is no code of 0 to 5"};
        hardware_source_ = "initializationOptions.hardware";
    } else {
        std::string folder;
        const Json folders = params.value("workspaceFolders", Json());
        if (folders.is_array() && !folders.empty() && folders[0].is_object() &&
            folders[0].value("uri", Json()).is_string())
            folder = path_of_uri(folders[0]["uri"].get<std::string>());
        else if (params.value("rootUri", Json()).is_string())
            folder = path_of_uri(params["rootUri"].get<std::string>());
        else if (params.value("rootPath", Json()).is_string())
            folder = params["rootPath"].get<std::string>();
        hardware_ = folder_code(folder);
        if (hardware_) hardware_source_ = "hard.cfg";
    }
    return Json{{"capabilities",
                 {{"positionEncoding", encoding_ == PositionEncoding::kUtf8 ? "utf-8" : "utf-16"},
                  {"textDocumentSync",
                   {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
                  {"definitionProvider", true},
                  {"referencesProvider", true},
                  {"documentSymbolProvider", true}}},
                {"serverInfo", {{"name", "tolmar-lsp"}, {"version", kToolkitVersion}}}};
}

Document& Server::document_of(const Json& params) {
    const std::string uri = text_member(member(params, "textDocument"), "uri");
    Document* document = documents_.find(uri);
    if (!document) throw BadParams{"the document " + uri + " is not open"};
    return *document;
}

void Server::did_open(const Json& params, Clock::time_point now) {
    const Json& item = member(params, "textDocument");
    Document document;
    document.uri = text_member(item, "uri");
    document.language_id = item.value("languageId", "");
    document.version = item.value("version", int64_t(0));
    document.text = text_member(item, "text");
    const std::string uri = document.uri;
    documents_.open(std::move(document));
    due_[uri] = now;
}

void Server::did_change(const Json& params, Clock::time_point now) {
    Document& document = document_of(params);
    const Json& changes = member(params, "contentChanges");
    if (!changes.is_array()) throw BadParams{"\"contentChanges\" is no array"};
    const Json& version = member(params, "textDocument").value("version", Json());
    // Every change is read before any is applied, so that a bad one changes nothing.
    std::vector<TextChange> edits;
    for (const Json& change : changes) {
        TextChange edit;
        edit.text = text_member(change, "text");
        if (change.contains("range")) {
            const Json& range = change["range"];
            edit.range =
                Range{position_of(member(range, "start")), position_of(member(range, "end"))};
        }
        edits.push_back(std::move(edit));
    }
    for (const TextChange& edit : edits)
        apply_change(document.text, edit, encoding_);
    if (version.is_number_integer()) document.version = version.get<int64_t>();
    document.marks.reset();
    due_[document.uri] = now + options_.debounce;
}

void Server::did_save(const Json& params, Clock::time_point now) {
    Document& document = document_of(params);
    if (params.contains("text") && params["text"].is_string()) {
        document.text = params["text"].get<std::string>();
        document.marks.reset();
    }
    due_[document.uri] = now;
}

void Server::did_close(const Json& params) {
    const std::string uri = text_member(member(params, "textDocument"), "uri");
    if (!documents_.find(uri)) return;
    documents_.close(uri);
    due_.erase(uri);
    notify("textDocument/publishDiagnostics", Json{{"uri", uri}, {"diagnostics", Json::array()}});
}

Checker Server::checker_for(const Document& document) const {
    if (hardware_) return checker_of_code(*hardware_, hardware_source_);
    return checker_of_document(document.language_id, document.uri);
}

const std::vector<Mark>& Server::marks_of(Document& document) {
    if (!document.marks) {
        const Checker checker = checker_for(document);
        document.marks = find_marks(document.text, checker.mode, checker.keywords);
    }
    return *document.marks;
}

// The text of the line that begins at the offset, without its line feed.
static std::string_view line_from(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    const size_t end = std::min(text.find('\n', offset), text.size());
    return text.substr(offset, end - offset);
}

Json Server::range_of(std::string_view text, uint32_t line, size_t first, size_t end) const {
    return Json{{"start", {{"line", line}, {"character", character_of(text, first, encoding_)}}},
                {"end", {{"line", line}, {"character", character_of(text, end, encoding_)}}}};
}

Json Server::location(const Document& document, const Mark& mark) const {
    return Json{{"uri", document.uri},
                {"range", range_of(line_from(document.text, mark.line_offset), mark.line,
                                   mark.first, mark.end)}};
}

// The mark under the request's position, or nullptr.
static const Mark* mark_under(const std::vector<Mark>& marks, const Document& document,
                              const Json& params, PositionEncoding encoding) {
    const Position position = position_of(member(params, "position"));
    const size_t column =
        column_of(line_text(document.text, position.line), position.character, encoding);
    return mark_at(marks, position.line, uint32_t(column));
}

Json Server::definition(const Json& params) {
    Document& document = document_of(params);
    const std::vector<Mark>& marks = marks_of(document);
    const Mark* under = mark_under(marks, document, params, encoding_);
    if (!under) return nullptr;
    Json found = Json::array();
    for (const Mark& mark : marks)
        if (mark.kind == Mark::Kind::kTarget && mark.name == under->name)
            found.push_back(location(document, mark));
    if (found.empty()) return nullptr;
    return found;
}

Json Server::references(const Json& params) {
    Document& document = document_of(params);
    const std::vector<Mark>& marks = marks_of(document);
    const Mark* under = mark_under(marks, document, params, encoding_);
    if (!under) return nullptr;
    const Json context = params.value("context", Json::object());
    const bool with_declaration = context.is_object() && context.value("includeDeclaration", false);
    Json found = Json::array();
    for (const Mark& mark : marks)
        if (mark.name == under->name && (mark.kind == Mark::Kind::kJump || with_declaration))
            found.push_back(location(document, mark));
    return found;
}

Json Server::document_symbols(const Json& params) {
    Document& document = document_of(params);
    const std::vector<Mark>& marks = marks_of(document);
    const bool labels = checker_for(document).mode == syntax::kZemoMode;
    // A line number is a symbol only when some jump targets it; a label always is.
    std::vector<std::string_view> jumped;
    if (!labels)
        for (const Mark& mark : marks)
            if (mark.kind == Mark::Kind::kJump) jumped.push_back(mark.name);
    std::sort(jumped.begin(), jumped.end());
    constexpr int kFunctionKind = 12;
    constexpr int kKeyKind = 20;
    Json symbols = Json::array();
    for (const Mark& mark : marks) {
        if (mark.kind != Mark::Kind::kTarget) continue;
        if (!labels && !std::binary_search(jumped.begin(), jumped.end(), mark.name)) continue;
        const std::string_view line = line_from(document.text, mark.line_offset);
        symbols.push_back(
            Json{{"name", mark.name},
                 {"kind", labels ? kKeyKind : kFunctionKind},
                 {"range", range_of(line, mark.line, 0, line.size())},
                 {"selectionRange", range_of(line, mark.line, mark.first, mark.end)}});
    }
    return symbols;
}

std::optional<Clock::time_point> Server::next_due() const {
    std::optional<Clock::time_point> next;
    for (const auto& [uri, due] : due_)
        if (!next || due < *next) next = due;
    return next;
}

void Server::run_due(Clock::time_point now) {
    for (auto it = due_.begin(); it != due_.end();) {
        if (it->second > now) {
            ++it;
            continue;
        }
        Document* document = documents_.find(it->first);
        it = due_.erase(it);
        if (document) publish(*document);
    }
}

void Server::publish(Document& document) {
    const Checker checker = checker_for(document);
    Json diagnostics = Json::array();
    auto whole_first_line = [&](int severity, const std::string& message) {
        diagnostics.push_back(Json{{"range", range_of(line_from(document.text, 0), 0, 0,
                                                      line_from(document.text, 0).size())},
                                   {"severity", severity},
                                   {"source", "tolmar-lsp"},
                                   {"message", message}});
    };
    if (checker.mode < 0) {
        whole_first_line(2, checker.source == "the document's language"
                                ? "no checker for this document: name it .BAS or .PRG, give it the "
                                  "language tolmar-duvir or tolmar-zemo, or set a hardware code"
                                : "hardware code " + std::to_string(checker.code) + " (from " +
                                      checker.source + ") has no syntax checker");
    } else {
        DocumentCheck checked = check_document(document.text, checker);
        // In line order, so that one walk through the text finds every line.
        std::stable_sort(checked.diagnostics.begin(), checked.diagnostics.end(),
                         [](const syntax::Diagnostic& a, const syntax::Diagnostic& b) {
                             return a.line < b.line;
                         });
        uint32_t walked_line = 0;
        size_t walked_offset = 0;
        for (const syntax::Diagnostic& found : checked.diagnostics) {
            const uint32_t line = found.line > 0 ? found.line - 1 : 0;
            while (walked_line < line && walked_offset < document.text.size()) {
                walked_offset =
                    std::min(document.text.find('\n', walked_offset), document.text.size()) + 1;
                ++walked_line;
            }
            std::string message = found.message;
            for (const std::string& note : found.notes)
                message += "\n" + note;
            Json diagnostic{
                {"range", range_of(line_from(document.text, walked_offset), line, found.column - 1,
                                   std::max(found.end_column, found.column + 1) - 1)},
                {"severity", severity_number(found.severity)},
                {"source", checker_name(checker)},
                {"message", message}};
            if (found.code >= 0) diagnostic["code"] = found.code;
            diagnostics.push_back(std::move(diagnostic));
        }
        if (checked.dropped > 0)
            whole_first_line(3, std::to_string(checked.dropped) + " more findings are not shown");
        if (checked.result.status != syntax::CheckStatus::kChecked)
            whole_first_line(2, std::string(syntax::check_status_text(checked.result.status)));
    }
    notify(
        "textDocument/publishDiagnostics",
        Json{{"uri", document.uri}, {"version", document.version}, {"diagnostics", diagnostics}});
}

}  // namespace tolmar::lsp

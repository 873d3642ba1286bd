// The language server's dispatcher: takes each message body, answers
// requests and follows notifications (the protocol's life cycle, the open
// documents, their checks and the navigation), and hands out every message
// it sends through the writer. It knows no stream: the caller reads and
// frames the bytes, and runs the checks that fall due (each change waits
// for the debounce delay, so that a burst of keystrokes is checked once).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/lsp/checking.h"
#include "cli/lsp/document.h"

namespace tolmar::lsp {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// The protocol's error codes.
enum ErrorCode : int {
    kParseError = -32700,
    kInvalidRequest = -32600,
    kMethodNotFound = -32601,
    kInvalidParams = -32602,
    kInternalError = -32603,
    kServerNotInitialized = -32002,
};

struct ServerOptions {
    std::chrono::milliseconds debounce{10};
};

class Server {
  public:
    // Receives each message body to send, in order.
    using Writer = std::function<void(const std::string& body)>;

    Server(ServerOptions options, Writer writer);

    // One message body as it arrived, at the given time.
    void handle(std::string_view body, Clock::time_point now);
    // A message that could not be framed: answered as a parse error.
    void handle_bad_frame(const std::string& reason);

    // When the next check falls due; none while nothing waits.
    std::optional<Clock::time_point> next_due() const;
    // Checks every document whose check is due and publishes its diagnostics.
    void run_due(Clock::time_point now);

    // True once exit was received; its status is 0 after shutdown, else 1.
    bool exited() const { return exited_; }
    int exit_status() const { return shut_down_ ? 0 : 1; }

  private:
    enum class State { kWaiting, kRunning, kShutDown };

    void dispatch(const Json& message, Clock::time_point now);
    void respond(const Json& id, Json result);
    void respond_error(const Json& id, int code, const std::string& message);
    void notify(const std::string& method, Json params);

    Json initialize(const Json& params);
    void did_open(const Json& params, Clock::time_point now);
    void did_change(const Json& params, Clock::time_point now);
    void did_save(const Json& params, Clock::time_point now);
    void did_close(const Json& params);
    Json definition(const Json& params);
    Json references(const Json& params);
    Json document_symbols(const Json& params);

    Document& document_of(const Json& params);
    Checker checker_for(const Document& document) const;
    const std::vector<Mark>& marks_of(Document& document);
    Json location(const Document& document, const Mark& mark) const;
    // A range within a line, whose text (without its line feed) is given.
    Json range_of(std::string_view line_text, uint32_t line, size_t first, size_t end) const;
    void publish(Document& document);

    ServerOptions options_;
    Writer writer_;
    State state_ = State::kWaiting;
    bool shut_down_ = false;
    bool exited_ = false;
    PositionEncoding encoding_ = PositionEncoding::kUtf16;
    std::optional<int> hardware_;  // from initializationOptions or hard.cfg
    std::string hardware_source_;
    DocumentStore documents_;
    std::map<std::string, Clock::time_point> due_;  // documents waiting for their check
};

// The local path of a file URI ("file:///a%20b" is "/a b"); empty for others.
std::string path_of_uri(std::string_view uri);

}  // namespace tolmar::lsp

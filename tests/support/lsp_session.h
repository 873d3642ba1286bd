// Drives tolmar-lsp as an editor does: the server runs as a real process
// on two pipes, and the session writes framed messages to it and reads its
// framed messages back.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tolmar::testing {

class LspSession {
  public:
    // Starts the server with the arguments, in the current directory.
    explicit LspSession(const std::vector<std::string>& args = {});
    ~LspSession();
    LspSession(const LspSession&) = delete;
    LspSession& operator=(const LspSession&) = delete;

    // Writes raw bytes, or one message framed.
    void write_raw(std::string_view bytes);
    void send(const nlohmann::json& message);
    void request(int id, const std::string& method, nlohmann::json params);
    void notify(const std::string& method, nlohmann::json params);

    // The next message the server sent, waiting up to the timeout; none
    // when the time passed or the server closed its output.
    std::optional<nlohmann::json> read(std::chrono::milliseconds timeout);
    // Reads until a message satisfies the test; the ones before it are skipped.
    std::optional<nlohmann::json> read_until(const std::function<bool(const nlohmann::json&)>& test,
                                             std::chrono::milliseconds timeout);
    // The answer to the request with the id.
    std::optional<nlohmann::json> answer(int id, std::chrono::milliseconds timeout);
    // The next diagnostics published for the URI.
    std::optional<nlohmann::json> diagnostics(const std::string& uri,
                                              std::chrono::milliseconds timeout);

    // Closes the server's input.
    void close_input();
    // Waits for the server to end; its exit code, or -1 when it did not end
    // in time (it is then killed) or not normally.
    int wait(std::chrono::milliseconds timeout);
    pid_t pid() const { return pid_; }

  private:
    bool fill(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int to_server_ = -1;
    int from_server_ = -1;
    std::string buffer_;
};

}  // namespace tolmar::testing

// The pipes and the framing of a session with tolmar-lsp.
#include "support/lsp_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace tolmar::testing {

// Starts the server as a child process on two pipes and exchanges JSON messages framed by a
// Content-Length header. Outgoing calls all end in write_raw. Incoming bytes gather in buffer_
// through fill, read cuts one message at a time from it, and answer and diagnostics are filters
// over read_until, so a message they skip is gone for later calls. Ending goes through close_input
// and then wait, which the destructor also does for a session left open.
LspSession::LspSession(const std::vector<std::string>& args) {
    int in[2], out[2];
    // The close-on-exec flag keeps the child's spare pipe ends out of the server. If it inherited
    // the write end of its own input, it would never see that input end. The copies dup2 makes do
    // not carry the flag.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    std::vector<std::string> argv_text = {TOLMAR_LSP_BINARY};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of argv_text, which must not change or go away before execv.
    for (std::string& arg : argv_text)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        // _exit skips the exit handlers and stream buffers the child copied from the test; 127 is
        // the shell's code for a command that could not be run.
        _exit(127);
    }
    // The parent drops the ends the server uses. Holding out[1] open would keep read from seeing
    // the end of output after the server is gone.
    close(in[0]);
    close(out[1]);
    to_server_ = in[1];
    from_server_ = out[0];
    // A server that has ended must fail the writes, not end the test.
    signal(SIGPIPE, SIG_IGN);
}

LspSession::~LspSession() {
    // The end of input comes first, so that the server can finish by itself before wait's 2
    // seconds run out and it is killed.
    close_input();
    if (from_server_ >= 0) close(from_server_);
    if (pid_ > 0) wait(std::chrono::milliseconds(2000));
}

void LspSession::write_raw(std::string_view bytes) {
    while (!bytes.empty()) {
        // A pipe may take only part of the bytes, so the loop goes on with the rest. An
        // interrupted write is repeated; another error ends the call without a report.
        const ssize_t n = ::write(to_server_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(size_t(n));
    }
}

void LspSession::send(const nlohmann::json& message) {
    const std::string body = message.dump();
    // The size counts the bytes of the dumped UTF-8 text, not its characters, as the header
    // demands.
    write_raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

void LspSession::request(int id, const std::string& method, nlohmann::json params) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
}

void LspSession::notify(const std::string& method, nlohmann::json params) {
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

// Adds whatever one read gives to buffer_, which may be part of a message or several. False means
// the time ran out, poll or read failed, or the server closed its output.
bool LspSession::fill(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return false;
    pollfd fd{from_server_, POLLIN, 0};
    if (poll(&fd, 1, int(left.count())) <= 0) return false;
    char chunk[65536];
    const ssize_t n = ::read(from_server_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer_.append(chunk, size_t(n));
    return true;
}

std::optional<nlohmann::json> LspSession::read(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const size_t end = buffer_.find("\r\n\r\n");
        if (end != std::string::npos) {
            const size_t field = buffer_.find("Content-Length: ");
            if (field == std::string::npos || field > end)
                throw std::runtime_error("a header without Content-Length: " + buffer_);
            // For "Content-Length: 2", a blank line and "{}", end is 17 and the digits start at
            // 16, so the message is complete at 17 + 4 + 2 = 23 bytes.
            const size_t length = std::stoul(buffer_.substr(field + 16, end - field - 16));
            if (buffer_.size() >= end + 4 + length) {
                nlohmann::json message = nlohmann::json::parse(buffer_.substr(end + 4, length));
                // Only this message is removed; the start of the next one may already be in the
                // buffer.
                buffer_.erase(0, end + 4 + length);
                return message;
            }
        }
        if (!fill(deadline)) return std::nullopt;
    }
}

std::optional<nlohmann::json> LspSession::read_until(
    const std::function<bool(const nlohmann::json&)>& test, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The wait is clamped to zero rather than given up, so messages already in the buffer are
        // still tested after the deadline.
        std::optional<nlohmann::json> message = read(std::max(left, std::chrono::milliseconds(0)));
        if (!message || test(*message)) return message;
    }
}

std::optional<nlohmann::json> LspSession::answer(int id, std::chrono::milliseconds timeout) {
    return read_until(
        [id](const nlohmann::json& m) {
            // A request from the server can carry the same id number, but it has a method and an
            // answer has none.
            return m.contains("id") && m["id"] == id && !m.contains("method");
        },
        timeout);
}

std::optional<nlohmann::json> LspSession::diagnostics(const std::string& uri,
                                                      std::chrono::milliseconds timeout) {
    return read_until(
        [&uri](const nlohmann::json& m) {
            return m.value("method", "") == "textDocument/publishDiagnostics" &&
                   m["params"]["uri"] == uri;
        },
        timeout);
}

void LspSession::close_input() {
    if (to_server_ >= 0) close(to_server_);
    // The -1 makes a second call do nothing; the number could by then belong to another open
    // descriptor.
    to_server_ = -1;
}

int LspSession::wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        // The check does not block, so the deadline can be tested between the 2 ms pauses.
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            // SIGKILL cannot be ignored, so this blocking wait collects the child. Setting pid_ to
            // -1 keeps later calls from signalling a process that reuses the number.
            waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        usleep(2000);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tolmar::testing

// tolmar-lsp: the language server of the controllers' two program
// languages. Reads the client's messages from the standard input and writes
// its answers and diagnostics to the standard output; the checks are the
// toolkit's own, of the editor's buffer, with no file written.
//
//   tolmar-lsp [--stdio] [--debounce MS]
//   tolmar-lsp --help | --version
//
// Exit status: 0 after shutdown and exit, 1 when the input ended or exit
// came without shutdown, or the output could not be written, 2 for a
// refused command line.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/common/command_line.h"
#include "cli/lsp/server.h"
#include "cli/lsp/transport.h"

namespace {

using namespace tolmar;

constexpr int kFailedStatus = 1;

constexpr const char* kUsage = "usage: tolmar-lsp [--stdio] [--debounce MS]\n";
constexpr const char* kHelp =
    "usage: tolmar-lsp [--stdio] [--debounce MS]\n"
    "The language server of the ZEMO command language and Vavuvo DUVIR: an editor\n"
    "starts it and speaks the Language Server Protocol with it on the standard\n"
    "input and output. It checks each open document as the toolkit's Syntax\n"
    "Checker does, publishes the findings, and finds jump targets, jumps and\n"
    "symbols (line numbers and labels).\n"
    "  --stdio          talk on the standard input and output (the only way; for\n"
    "                   clients that pass it)\n"
    "  --debounce MS    wait MS milliseconds after a change before the check\n"
    "                   (0 to 10000, default 10)\n"
    "  -h, --help       print this text and exit\n"
    "  -V, --version    print the version and exit\n"
    "The checker: initializationOptions.hardware (0 to 5), else hard.cfg in the\n"
    "workspace folder, else the document's language (tolmar-duvir, tolmar-zemo)\n"
    "or extension (.BAS, .PRG).\n"
    "Exit status: 0 after shutdown and exit, 1 when the input ended or exit came\n"
    "without shutdown, or the output could not be written, 2 for a refused\n"
    "command line.\n";
const cli::Program kProgram = {"tolmar-lsp", kUsage, kHelp};

enum Id {
    kStdio = cli::kLongOnly,
    kDebounce,
};

constexpr cli::Option kOptions[] = {
    {kStdio, "stdio", nullptr},
    {kDebounce, "debounce", "MS"},
};

struct Arguments {
    lsp::ServerOptions server;
};

void error(const std::string& subject, const std::string& reason) {
    cli::error(kProgram, subject, reason);
}

// Takes one option; why its value is refused, or empty.
std::string take(int id, const char* value, Arguments& arguments) {
    if (id != kDebounce) return "";  // --stdio: the only way there is
    char* end = nullptr;
    errno = 0;
    const long ms = std::strtol(value, &end, 10);
    if (*value == '\0' || *end != '\0' || errno != 0 || ms < 0 || ms > 10000)
        return std::string("not a delay of 0 to 10000 milliseconds: '") + value + "'";
    arguments.server.debounce = std::chrono::milliseconds(ms);
    return "";
}

// Writes all the bytes; false when the output is gone.
bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The poll timeout until the next check falls due: -1 while none waits.
int timeout_until(const std::optional<lsp::Clock::time_point>& due) {
    if (!due) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - lsp::Clock::now());
    return int(std::max<int64_t>(0, std::min<int64_t>(left.count(), 60000)));
}

int serve(const Arguments& arguments) {
    bool output_lost = false;
    lsp::Server server(arguments.server, [&output_lost](const std::string& body) {
        if (!output_lost && !write_all(STDOUT_FILENO, lsp::frame_message(body))) output_lost = true;
    });
    lsp::MessageReader reader;
    std::string buffer(size_t(64) << 10, '\0');
    bool input_ended = false;
    while (!input_ended && !server.exited() && !output_lost) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, timeout_until(server.next_due()));
        if (ready < 0 && errno != EINTR) {
            error("standard input", std::strerror(errno));
            return kFailedStatus;
        }
        if (ready > 0) {
            const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
            if (n < 0 && errno != EINTR && errno != EAGAIN) {
                error("standard input", std::strerror(errno));
                return kFailedStatus;
            }
            if (n == 0) {
                input_ended = true;
                reader.finish();
            } else if (n > 0) {
                reader.feed(std::string_view(buffer.data(), size_t(n)));
            }
            lsp::Frame frame;
            while (!server.exited() && reader.next(frame)) {
                if (frame.kind == lsp::Frame::Kind::kBody)
                    server.handle(frame.text, lsp::Clock::now());
                else
                    server.handle_bad_frame(frame.text);
            }
        }
        if (!input_ended && !server.exited()) server.run_due(lsp::Clock::now());
    }
    if (output_lost) {
        error("standard output", "the client is gone");
        return kFailedStatus;
    }
    return server.exited() ? server.exit_status() : kFailedStatus;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    const cli::CommandLine line = cli::read_command_line(
        kProgram, kOptions, argc, argv,
        [&arguments](int id, const char* value) { return take(id, value, arguments); });
    if (line.outcome != cli::CommandLine::Outcome::kRun) return line.exit_status();
    if (!line.operands.empty())
        return cli::usage_error(kProgram, line.operands[0], "no arguments are taken");
    // A client that goes away makes writes fail rather than end the server unannounced.
    std::signal(SIGPIPE, SIG_IGN);
    return serve(arguments);
}

// The command line of tolmar-xfer: the line and hardware options before the
// command, the command with its own options and arguments, and the defaults
// taken from the toolkit's files of the current directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/common/command_line.h"
#include "platform/serial_device.h"

namespace tolmar::xfer {

enum class Command {
    kDownload,
    kUpload,
    kParamsSave,
    kParamsRestore,
    kProfileDownload,
    kProfileSize,
    kFree,
    kSend,
};

struct Options {
    Command command = Command::kSend;
    std::string command_name;
    std::string argument;  // FILE or LINE; empty for the queries

    std::string port;             // --port: a device, COM1 or COM2; empty: port.cfg's
    std::optional<int> hardware;  // --hardware: 0 to 5; else hard.cfg's, else 0
    std::optional<int> baud;      // the line settings over port.cfg's
    std::optional<platform::LineSettings::Parity> parity;
    std::optional<int> data_bits;
    std::optional<int> stop_bits;
    std::string log_file;
    bool quiet = false;
    bool json = false;
    bool progress = false;  // a progress bar also when standard error is no terminal

    bool clear_memory = false;                // download
    bool verify = false;                      // download
    std::optional<std::string> next_address;  // upload: the first NEXT ADDRESS answer
};

extern const cli::Program kProgram;

// The options of the command line, or nothing when it asked for help or
// the version (answered) or was refused (said, with the usage); the exit
// status is then in *status.
std::optional<Options> parse_command_line(int argc, char** argv, int& status);

// The device, the line settings and the hardware code a run uses: the
// options over "port.cfg" and "hard.cfg" of the current directory (their
// defaults when missing).
struct Setup {
    std::string device;
    platform::LineSettings line;
    int hardware = 0;
};
Setup resolve_setup(const Options& options);

}  // namespace tolmar::xfer

// Option parsing with getopt_long: first the options before the command
// (parsing stops at the command's name), then the command's own.
#include "cli/xfer/options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>

#include "hardware/table/availability.h"
#include "link/port_config.h"
#include "platform/files.h"

namespace tolmar::xfer {

const char* const kUsage =
    "usage: tolmar-xfer [--port DEVICE] [--hardware N] [--baud B] [--parity P]\n"
    "                   [--data-bits 7|8] [--stop-bits 1|2] [--log FILE] [--quiet]\n"
    "                   [--progress] [--json] COMMAND [ARGUMENTS]\n";

const char* const kHelp =
    "usage: tolmar-xfer [OPTION]... COMMAND [ARGUMENTS]\n"
    "Talks to an ORVANTEK controller over its serial line, as the toolkit's\n"
    "controller utilities do, without a screen.\n"
    "\n"
    "Commands:\n"
    "  download FILE [--clear-memory] [--verify]\n"
    "                       send a program (code 3: checked first, nothing sent\n"
    "                       on errors); --verify uploads it back and compares\n"
    "  upload FILE [--next-address NNN]\n"
    "                       list the controller's program into FILE (- for\n"
    "                       standard output)\n"
    "  params-save FILE     save the drive parameters (codes 2 and 5)\n"
    "  params-restore FILE  send a drive parameter file back\n"
    "  profile-download FILE\n"
    "                       send a velocity profile (.DLD, or a .BIN made into\n"
    "                       its download records)\n"
    "  profile-size         the size of the profile stored in the controller\n"
    "  free                 the controller's free memory\n"
    "  send LINE            send one command line, print the answer\n"
    "\n"
    "Options:\n"
    "  --port DEVICE        the serial device, or COM1 / COM2 (default: the port\n"
    "                       of port.cfg, COM1 being TOLMAR_COM1 or /dev/ttyS0)\n"
    "  --hardware N         the hardware code, 0 to 5 (default: hard.cfg's)\n"
    "  --baud B             110 to 9600 as port.cfg holds them, or 19200, 38400,\n"
    "                       57600, 115200\n"
    "  --parity P           none, even or odd\n"
    "  --data-bits N        7 or 8\n"
    "  --stop-bits N        1 or 2\n"
    "  --log FILE           write every byte of the line to FILE\n"
    "  --quiet              no progress bar\n"
    "  --progress           a progress bar also when standard error is no terminal\n"
    "  --json               print the result as one JSON object\n"
    "  -h, --help           print this text and exit\n"
    "  -V, --version        print the version and exit\n"
    "\n"
    "Exit status: 0 completed; 1 refused by the controller, by the check or by\n"
    "the hardware code; 2 usage or file error; 3 line error or silent\n"
    "controller; 130 interrupted.\n";

namespace {

struct CommandName {
    const char* name;
    Command command;
    bool takes_argument;
};
constexpr CommandName kCommands[] = {
    {"download", Command::kDownload, true},
    {"upload", Command::kUpload, true},
    {"params-save", Command::kParamsSave, true},
    {"params-restore", Command::kParamsRestore, true},
    {"profile-download", Command::kProfileDownload, true},
    {"profile-size", Command::kProfileSize, false},
    {"free", Command::kFree, false},
    {"send", Command::kSend, true},
};

enum Option {
    kPort = 1000,
    kHardware,
    kBaud,
    kParity,
    kDataBits,
    kStopBits,
    kLog,
    kQuiet,
    kJson,
    kProgress,
    kClearMemory,
    kVerify,
    kNextAddress,
};

const option kGlobalOptions[] = {
    {"port", required_argument, nullptr, kPort},
    {"hardware", required_argument, nullptr, kHardware},
    {"baud", required_argument, nullptr, kBaud},
    {"parity", required_argument, nullptr, kParity},
    {"data-bits", required_argument, nullptr, kDataBits},
    {"stop-bits", required_argument, nullptr, kStopBits},
    {"log", required_argument, nullptr, kLog},
    {"quiet", no_argument, nullptr, kQuiet},
    {"json", no_argument, nullptr, kJson},
    {"progress", no_argument, nullptr, kProgress},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

const option kCommandOptions[] = {
    {"clear-memory", no_argument, nullptr, kClearMemory},
    {"verify", no_argument, nullptr, kVerify},
    {"next-address", required_argument, nullptr, kNextAddress},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A value from a small set, or nothing.
std::optional<int> one_of(std::string_view text, std::initializer_list<int> allowed) {
    const std::optional<int> value = number(text);
    if (!value || std::find(allowed.begin(), allowed.end(), *value) == allowed.end())
        return std::nullopt;
    return value;
}

std::string invalid(const char* option, const char* value) {
    return std::string("invalid value for --") + option + ": '" + value + "'";
}

// One option before the command; an error message, or empty.
std::string take_global(int id, const char* value, Options& o) {
    switch (id) {
        case kPort:
            o.port = value;
            return "";
        case kHardware:
            if (!(o.hardware = one_of(value, {0, 1, 2, 3, 4, 5})))
                return invalid("hardware", value);
            return "";
        case kBaud: {
            const std::optional<int> baud = number(value);
            if (!baud || std::find(std::begin(platform::kLineRates), std::end(platform::kLineRates),
                                   *baud) == std::end(platform::kLineRates))
                return invalid("baud", value);
            o.baud = baud;
            return "";
        }
        case kParity: {
            using Parity = platform::LineSettings::Parity;
            const std::string_view text = value;
            if (text == "none")
                o.parity = Parity::kNone;
            else if (text == "even")
                o.parity = Parity::kEven;
            else if (text == "odd")
                o.parity = Parity::kOdd;
            else
                return invalid("parity", value);
            return "";
        }
        case kDataBits:
            if (!(o.data_bits = one_of(value, {7, 8}))) return invalid("data-bits", value);
            return "";
        case kStopBits:
            if (!(o.stop_bits = one_of(value, {1, 2}))) return invalid("stop-bits", value);
            return "";
        case kLog:
            o.log_file = value;
            return "";
        case kQuiet:
            o.quiet = true;
            return "";
        case kJson:
            o.json = true;
            return "";
        case kProgress:
            o.progress = true;
            return "";
    }
    return "";
}

// The address of --next-address: one to three digits, as three.
std::optional<std::string> address(std::string_view text) {
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return std::string(3 - text.size(), '0') + std::string(text);
}

// The option getopt_long refused (':' when its value is missing), as the
// command line spelled it.
std::string refused(char** argv, int index, int id) {
    const std::string argument = index > 0 ? argv[index - 1] : "";
    return id == ':' ? "option '" + argument + "' needs a value"
                     : "unknown option '" + argument + "'";
}

}  // namespace

Parsed parse_command_line(int argc, char** argv) {
    Parsed parsed;
    Options& o = parsed.options;
    const auto usage = [&](std::string error) {
        parsed.kind = Parsed::Kind::kUsage;
        parsed.error = std::move(error);
        return parsed;
    };
    opterr = 0;
    optind = 0;
    for (int id; (id = getopt_long(argc, argv, "+:hV", kGlobalOptions, nullptr)) != -1;) {
        if (id == 'h') return parsed.kind = Parsed::Kind::kHelp, parsed;
        if (id == 'V') return parsed.kind = Parsed::Kind::kVersion, parsed;
        if (id == '?' || id == ':') return usage(refused(argv, optind, id));
        if (std::string error = take_global(id, optarg, o); !error.empty()) return usage(error);
    }
    if (optind >= argc) return usage("no command given");
    const int command_at = optind;
    o.command_name = argv[command_at];
    const CommandName* command = nullptr;
    for (const CommandName& c : kCommands)
        if (o.command_name == c.name) command = &c;
    if (!command) return usage("unknown command '" + o.command_name + "'");
    o.command = command->command;

    // The command's own options, anywhere among its arguments.
    const int sub_argc = argc - command_at;
    char** sub_argv = argv + command_at;
    optind = 0;
    for (int id; (id = getopt_long(sub_argc, sub_argv, ":hV", kCommandOptions, nullptr)) != -1;) {
        if (id == 'h') return parsed.kind = Parsed::Kind::kHelp, parsed;
        if (id == 'V') return parsed.kind = Parsed::Kind::kVersion, parsed;
        if (id == '?' || id == ':') return usage(refused(sub_argv, optind, id));
        const bool allowed =
            (id == kNextAddress && o.command == Command::kUpload) ||
            ((id == kClearMemory || id == kVerify) && o.command == Command::kDownload);
        if (!allowed)
            return usage("option '" + std::string(sub_argv[optind - 1]) + "' is not one of " +
                         o.command_name + "'s");
        if (id == kClearMemory) o.clear_memory = true;
        if (id == kVerify) o.verify = true;
        if (id == kNextAddress && !(o.next_address = address(optarg)))
            return usage(invalid("next-address", optarg));
    }
    const std::vector<std::string> arguments(sub_argv + optind, sub_argv + sub_argc);
    const size_t wanted = command->takes_argument ? 1 : 0;
    if (arguments.size() < wanted) return usage(o.command_name + " needs an argument");
    if (arguments.size() > wanted) return usage("unexpected argument '" + arguments[wanted] + "'");
    if (wanted) o.argument = arguments[0];
    return parsed;
}

Setup resolve_setup(const Options& options) {
    link::PortSettings port;
    std::vector<uint8_t> record;
    if (platform::file_read_binary(link::kPortConfigFile, record))
        port = link::port_settings_from_record(record, port);
    Setup setup;
    setup.line = platform::line_settings_of(port.line_parameters);
    if (options.baud) setup.line.baud = *options.baud;
    if (options.parity) setup.line.parity = *options.parity;
    if (options.data_bits) setup.line.data_bits = *options.data_bits;
    if (options.stop_bits) setup.line.stop_bits = *options.stop_bits;

    if (options.port.empty())
        setup.device = link::port_device(link::port_of_index(port.port_index));
    else if (options.port == "COM1" || options.port == "COM2")
        setup.device = link::port_device(link::port_of_index(options.port == "COM2" ? 1 : 0));
    else
        setup.device = options.port;

    if (options.hardware) {
        setup.hardware = *options.hardware;
    } else if (std::vector<uint8_t> hard; platform::file_read_binary("hard.cfg", hard)) {
        setup.hardware = hardware::config_code(hard, hardware::kNoHardware);
    }
    return setup;
}

}  // namespace tolmar::xfer

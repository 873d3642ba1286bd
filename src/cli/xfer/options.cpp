// The options of tolmar-xfer, read with the shared module: first the
// options before the command (reading stops at the command's name), then
// the command's own, anywhere among its arguments.
#include "cli/xfer/options.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>

#include "hardware/table/availability.h"
#include "link/port_config.h"
#include "platform/files.h"

namespace tolmar::xfer {
namespace {

// Turns the arguments into Options and, in a second step, Options into the Setup the line is
// opened with. parse_command_line runs the shared reader twice, with one table for the options
// before the command and another for the command's own. For each option the reader calls
// take_global or take_command_option, which stores the value or returns the reason it is refused.
// The command must be stored before the second reading, because take_command_option judges each
// option by it. resolve_setup then starts from the configuration files and lays the given options
// over them.
constexpr const char* kUsage =
    "usage: tolmar-xfer [--port DEVICE] [--hardware N] [--baud B] [--parity P]\n"
    "                   [--data-bits 7|8] [--stop-bits 1|2] [--log FILE] [--quiet]\n"
    "                   [--progress] [--json] COMMAND [ARGUMENTS]\n";

// Written by hand and not built from the tables below, so a new command or option needs its line
// here as well.
constexpr const char* kHelp =
    "usage: tolmar-xfer [OPTION]... COMMAND [ARGUMENTS]\n"
    "Talks to an ORVANTEK controller over its serial line, as the toolkit's\n"
    "controller utilities do, without a screen.\n"
    "\n"
    "Commands:\n"
    "  download FILE [--clear-memory] [--verify]\n"
    "                       send a program (code 3: checked first, nothing sent\n"
    "                       on errors); --verify uploads it back and compares\n"
    "                       (FILE - here and below reads standard input)\n"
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
    "  -q, --quiet          no progress bar\n"
    "  --progress           a progress bar also when standard error is no terminal\n"
    "  --json               print the result as one JSON object\n"
    "  -h, --help           print this text and exit\n"
    "  -V, --version        print the version and exit\n"
    "A value follows its option after = or as the next argument; -- ends the\n"
    "options (a LINE may then start with a dash).\n"
    "\n"
    "Exit status: 0 completed; 1 refused by the controller, by the check or by\n"
    "the hardware code; 2 usage or file error; 3 line error or silent\n"
    "controller; 130 interrupted.\n";

struct CommandName {
    const char* name;
    Command command;
    const char* argument;  // what it takes, FILE or LINE; nullptr: none
};
// The name is matched exactly. The third field settles both how many arguments the command takes,
// one or none, and the word used when the argument is missing.
constexpr CommandName kCommands[] = {
    {"download", Command::kDownload, "FILE"},
    {"upload", Command::kUpload, "FILE"},
    {"params-save", Command::kParamsSave, "FILE"},
    {"params-restore", Command::kParamsRestore, "FILE"},
    {"profile-download", Command::kProfileDownload, "FILE"},
    {"profile-size", Command::kProfileSize, nullptr},
    {"free", Command::kFree, nullptr},
    {"send", Command::kSend, "LINE"},
};

// Both option tables draw on this one enumeration, which keeps their ids distinct. kQuiet is its
// own short letter; the rest count up from kLongOnly, so kHardware is kLongOnly + 1, and they have
// no short form.
enum Id {
    kQuiet = 'q',
    kPort = cli::kLongOnly,
    kHardware,
    kBaud,
    kParity,
    kDataBits,
    kStopBits,
    kLog,
    kJson,
    kProgress,
    kClearMemory,
    kVerify,
    kNextAddress,
};

// A null third field marks an option that takes no value.
constexpr cli::Option kGlobalOptions[] = {
    {kPort, "port", "DEVICE"},
    {kHardware, "hardware", "N"},
    {kBaud, "baud", "B"},
    {kParity, "parity", "none|even|odd"},
    {kDataBits, "data-bits", "7|8"},
    {kStopBits, "stop-bits", "1|2"},
    {kLog, "log", "FILE"},
    {kQuiet, "quiet", nullptr},
    {kJson, "json", nullptr},
    {kProgress, "progress", nullptr},
};

// Holds the options of all commands together, so the reader accepts each of them after any
// command. take_command_option then refuses those that do not belong to the command given.
constexpr cli::Option kCommandOptions[] = {
    {kClearMemory, "clear-memory", nullptr},
    {kVerify, "verify", nullptr},
    {kNextAddress, "next-address", "NNN"},
};

// The whole text must be a number that fits an int: "96x" stops early, "" and "+5" do not parse,
// and a value too large reports an error, so each gives nothing. A minus sign is accepted, and the
// range is left to the caller.
std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A value from a small set, or nothing.
std::optional<int> one_of(std::string_view text, std::initializer_list<int> allowed) {
    // The values are compared as numbers, not as text, so "07" passes where 7 is allowed.
    const std::optional<int> value = number(text);
    if (!value || std::find(allowed.begin(), allowed.end(), *value) == allowed.end())
        return std::nullopt;
    return value;
}

// The reason a value is refused: what it is not, and the value.
std::string not_a(const char* what, const char* value) {
    // For example, "7 or 8" and "9" give: not 7 or 8: '9'.
    return std::string("not ") + what + ": '" + value + "'";
}

// One option before the command; an error message, or empty.
std::string take_global(int id, const char* value, Options& o) {
    switch (id) {
        case kPort:
            o.port = value;
            return "";
        case kHardware:
            // The assignment is part of the test, so a refused value also leaves the field empty.
            // The data and stop bits below work the same way.
            if (!(o.hardware = one_of(value, {0, 1, 2, 3, 4, 5})))
                return not_a("a hardware code 0 to 5", value);
            return "";
        case kBaud: {
            const std::optional<int> baud = number(value);
            // The rates come from the platform's own list, so a rate added there is accepted here
            // without a change.
            if (!baud || std::find(std::begin(platform::kLineRates), std::end(platform::kLineRates),
                                   *baud) == std::end(platform::kLineRates))
                return not_a("a baud rate of the line (see --help)", value);
            o.baud = baud;
            return "";
        }
        case kParity: {
            using Parity = platform::LineSettings::Parity;
            // As a string_view the comparisons below look at the characters; on the bare pointer
            // they would compare addresses. The words must be in small letters.
            const std::string_view text = value;
            if (text == "none")
                o.parity = Parity::kNone;
            else if (text == "even")
                o.parity = Parity::kEven;
            else if (text == "odd")
                o.parity = Parity::kOdd;
            else
                return not_a("none, even or odd", value);
            return "";
        }
        case kDataBits:
            if (!(o.data_bits = one_of(value, {7, 8}))) return not_a("7 or 8", value);
            return "";
        case kStopBits:
            if (!(o.stop_bits = one_of(value, {1, 2}))) return not_a("1 or 2", value);
            return "";
        case kLog:
            o.log_file = value;
            return "";
        case kQuiet:
            // Stored without regard to --progress; which of the two wins is settled where the
            // follower is made.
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
    // The length is tested as well as the digits, which also keeps the subtraction below from
    // going under zero.
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    // Pads with zeros on the left: "7" becomes "007", "42" becomes "042", and "123" gets no zeros.
    return std::string(3 - text.size(), '0') + std::string(text);
}

// One option of the command; an error message, or empty.
std::string take_command_option(int id, const char* value, Options& o) {
    // Ties each option to its one command: --next-address to upload, --clear-memory and --verify
    // to download. So upload --verify is refused with "not an option of upload".
    const bool allowed = (id == kNextAddress && o.command == Command::kUpload) ||
                         ((id == kClearMemory || id == kVerify) && o.command == Command::kDownload);
    if (!allowed) return "not an option of " + o.command_name;
    if (id == kClearMemory) o.clear_memory = true;
    if (id == kVerify) o.verify = true;
    if (id == kNextAddress && !(o.next_address = address(value)))
        return not_a("an address of one to three digits", value);
    return "";
}

}  // namespace

// Defined outside the unnamed namespace because tolmar-xfer.cpp uses it for its own messages.
const cli::Program kProgram = {"tolmar-xfer", kUsage, kHelp};

std::optional<Options> parse_command_line(int argc, char** argv, int& status) {
    Options o;
    const cli::CommandLine global = cli::read_command_line(
        kProgram, kGlobalOptions, argc, argv,
        [&o](int id, const char* value) { return take_global(id, value, o); }, true);
    // Taken over before the outcome is tested, so when the reader ends the run itself, the caller
    // returns the reader's own exit status.
    status = global.exit_status();
    if (global.outcome != cli::CommandLine::Outcome::kRun) return std::nullopt;
    // Set ahead of the tests below, whose returns use the comma operator: usage_error prints the
    // message, its value is dropped, and the caller finds the usage status here.
    status = cli::kUsageStatus;
    if (global.operands.empty())
        return cli::usage_error(kProgram, "COMMAND", "none given"), std::nullopt;
    o.command_name = global.operands[0];
    const CommandName* command = nullptr;
    // The loop variable must be a reference, since command keeps its address after the loop; the
    // address of a copy would dangle.
    for (const CommandName& c : kCommands)
        if (o.command_name == c.name) command = &c;
    if (!command)
        return cli::usage_error(kProgram, o.command_name, "unknown command"), std::nullopt;
    o.command = command->command;

    // The command's own options, anywhere among its arguments; its name
    // stands where a program's name would.
    const int command_at = argc - int(global.operands.size());
    // Counting back from the end finds the command, as the first reading leaves everything from
    // its name on as operands. For tolmar-xfer --json upload out.txt, argc is 4 with 2 operands,
    // so the second reading starts at argv[2] with 2 entries.
    const cli::CommandLine own = cli::read_command_line(
        kProgram, kCommandOptions, argc - command_at, argv + command_at,
        [&o](int id, const char* value) { return take_command_option(id, value, o); });
    status = own.exit_status();
    if (own.outcome != cli::CommandLine::Outcome::kRun) return std::nullopt;
    status = cli::kUsageStatus;
    const std::vector<std::string>& arguments = own.operands;
    const size_t wanted = command->argument ? 1 : 0;
    if (arguments.size() < wanted)
        return cli::usage_error(kProgram, o.command_name,
                                std::string("needs ") + command->argument),
               std::nullopt;
    // Names the first argument too many: with upload a b, one is wanted, so arguments[1], which is
    // b, is reported.
    if (arguments.size() > wanted)
        return cli::usage_error(kProgram, arguments[wanted], "unexpected argument"), std::nullopt;
    if (wanted) o.argument = arguments[0];
    // Undoes the usage status set ahead of the argument tests, now that all of them have passed.
    status = 0;
    return o;
}

Setup resolve_setup(const Options& options) {
    link::PortSettings port;
    std::vector<uint8_t> record;
    // A port.cfg that cannot be read is no error: port keeps its initial settings, and the options
    // can still replace them.
    if (platform::file_read_binary(link::kPortConfigFile, record))
        port = link::port_settings_from_record(record, port);
    Setup setup;
    setup.line = platform::line_settings_of(port.line_parameters);
    // Each option replaces one setting and leaves the others, so --baud 9600 alone keeps the
    // parity, data bits and stop bits found in port.cfg.
    if (options.baud) setup.line.baud = *options.baud;
    if (options.parity) setup.line.parity = *options.parity;
    if (options.data_bits) setup.line.data_bits = *options.data_bits;
    if (options.stop_bits) setup.line.stop_bits = *options.stop_bits;

    // Without --port the index from port.cfg picks the device. COM1 and COM2, in capitals, go
    // through the same lookup as index 0 and 1, and any other text is taken as the device itself.
    if (options.port.empty())
        setup.device = link::port_device(link::port_of_index(port.port_index));
    else if (options.port == "COM1" || options.port == "COM2")
        setup.device = link::port_device(link::port_of_index(options.port == "COM2" ? 1 : 0));
    else
        setup.device = options.port;

    // A code given as an option wins, and hard.cfg is then not read at all. When neither is
    // available, hardware keeps the value Setup starts with.
    if (options.hardware) {
        setup.hardware = *options.hardware;
    } else if (std::vector<uint8_t> hard; platform::file_read_binary("hard.cfg", hard)) {
        // kNoHardware is handed over as the fallback for a record that was read but gives no code.
        setup.hardware = hardware::config_code(hard, hardware::kNoHardware);
    }
    return setup;
}

}  // namespace tolmar::xfer

// tolmar-sim: a controller of one kind at the far end of a pseudo-terminal,
// for trying the toolkit and testing it without hardware. The first line
// of its output is the device to give the toolkit (TOLMAR_COM1).
//
// Exit status: 0 after SIGTERM, SIGINT or SIGHUP, or after closing the line
// as the fault vanish-after says; 1 when it cannot start
// (no pseudo-terminal, the link or log refused, hard.cfg not readable or
// writable), said as tolmar-sim: SUBJECT: reason; 2 with what was wrong
// and the usage for a wrong command line.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/common/command_line.h"
#include "hardware/table/controllers.h"
#include "platform/files.h"
#include "sim/kinds.h"
#include "sim/simulator.h"

namespace {

using namespace tolmar;

constexpr const char* kUsage =
    "usage: tolmar-sim (--kind tx|8610|8120|8300 | --kind-of HARD.CFG) [--link PATH]\n"
    "                  [--log FILE] [--pace auto|none|BAUD] [--faults LIST] [--seed N]\n";
constexpr const char* kHelp =
    "usage: tolmar-sim (--kind tx|8610|8120|8300 | --kind-of HARD.CFG) [--link PATH]\n"
    "                  [--log FILE] [--pace auto|none|BAUD] [--faults LIST] [--seed N]\n"
    "Plays a controller at the far end of a pseudo-terminal and prints the\n"
    "device to open (as TOLMAR_COM1) as its first line.\n"
    "  --kind KIND        tx (TX100/TX400 -S5), 8610, 8120 or 8300\n"
    "  --kind-of HARD.CFG the kind of the hardware code in HARD.CFG, which is\n"
    "                     written for tx when it does not exist\n"
    "  --link PATH        make PATH a symbolic link to the device\n"
    "  --log FILE         log every byte received and sent\n"
    "  --pace MODE        auto (the line's baud rate, the default), none, or a baud rate\n"
    "  --faults LIST      faults on the line, a comma list of: drop=P, garble=P (a byte\n"
    "                     either way lost or with a bit flipped, P from 0 to 1),\n"
    "                     stall=MS@COUNT (nothing sent for MS ms after COUNT bytes\n"
    "                     sent), nak=N (the first N profile records refused),\n"
    "                     silent-after=N (nothing answered after N bytes received),\n"
    "                     vanish-after=N (the line closed and the end after N bytes\n"
    "                     received); each fault is logged\n"
    "  --seed N           the seed of the faults' random numbers (default 1)\n"
    "  -h, --help         print this text and exit\n"
    "  -V, --version      print the version and exit\n"
    "A value follows its option after = or as the next argument.\n"
    "It ends on SIGTERM, SIGINT or SIGHUP, or as vanish-after says. Exit status:\n"
    "0 then, 1 when it could not start, 2 for a wrong command line.\n";
const cli::Program kProgram = {"tolmar-sim", kUsage, kHelp};

constexpr int kCannotStart = 1;

enum Id {
    kKind = cli::kLongOnly,
    kKindOf,
    kLink,
    kLog,
    kPace,
    kFaults,
    kSeed,
};

constexpr cli::Option kOptions[] = {
    {kKind, "kind", "tx|8610|8120|8300"},
    {kKindOf, "kind-of", "HARD.CFG"},
    {kLink, "link", "PATH"},
    {kLog, "log", "FILE"},
    {kPace, "pace", "auto|none|BAUD"},
    {kFaults, "faults", "LIST"},
    {kSeed, "seed", "N"},
};

struct Options {
    sim::SimulatorOptions simulator;
    std::optional<sim::Kind> kind;
    std::string config;  // --kind-of
};

// Takes one option; why its value is refused, or empty.
std::string take(int id, const std::string& value, Options& o) {
    switch (id) {
        case kKind:
            if (!(o.kind = sim::kind_of_name(value)))
                return "\"" + value + "\" is not tx, 8610, 8120 or 8300";
            break;
        case kKindOf:
            o.config = value;
            break;
        case kLink:
            o.simulator.link = value;
            break;
        case kLog:
            o.simulator.log_file = value;
            break;
        case kPace: {
            const std::optional<sim::Pace> pace = sim::pace_of_text(value);
            if (!pace) return "\"" + value + "\" is not auto, none or a baud rate";
            o.simulator.pace = *pace;
            break;
        }
        case kFaults: {
            std::string reason;
            const std::optional<sim::FaultPlan> plan = sim::fault_plan_of_text(value, reason);
            if (!plan) return reason;
            o.simulator.faults = *plan;
            break;
        }
        case kSeed: {
            const std::optional<uint32_t> seed = sim::seed_of_text(value);
            if (!seed) return "\"" + value + "\" is not a number from 0 to 4294967295";
            o.simulator.seed = *seed;
            break;
        }
    }
    return "";
}

// The kind of the hardware code in a hard.cfg; a missing file is written
// for the TX100/TX400 first. Codes without a simulated kind give tx.
std::optional<sim::Kind> kind_of_config(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string reason;
    std::error_code unknown;
    if (!std::filesystem::exists(path, unknown)) {
        const hardware::ConfigRecord record =
            hardware::selected_config_record(sim::controller_number(sim::Kind::kTx));
        if (!platform::file_write_binary(path, record.data(), record.size(), &reason)) {
            cli::error(kProgram, path, reason);
            return std::nullopt;
        }
    }
    if (!platform::file_read_binary(path, bytes, &reason)) {
        cli::error(kProgram, path, reason);
        return std::nullopt;
    }
    if (bytes.size() < 2) {
        cli::error(kProgram, path, "too short for a hardware code");
        return std::nullopt;
    }
    const int16_t code = int16_t(bytes[0] | (bytes[1] << 8));
    return sim::kind_of_code(code).value_or(sim::Kind::kTx);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const cli::CommandLine line = cli::read_command_line(
        kProgram, kOptions, argc, argv,
        [&options](int id, const char* value) { return take(id, value, options); });
    if (line.outcome != cli::CommandLine::Outcome::kRun) return line.exit_status();
    if (!line.operands.empty())
        return cli::usage_error(kProgram, line.operands[0], "no arguments are taken");
    if (options.kind.has_value() == !options.config.empty())
        return cli::usage_error(kProgram, "--kind", "give either --kind or --kind-of");
    if (!options.config.empty() && !(options.kind = kind_of_config(options.config)))
        return kCannotStart;
    options.simulator.kind = *options.kind;
    return sim::run_simulator(options.simulator);
}

// tolmar-sim: a controller of one kind at the far end of a pseudo-terminal,
// for trying the toolkit and testing it without hardware. The first line
// of its output is the device to give the toolkit (TOLMAR_COM1).
//
// Exit status: 0 after SIGTERM, SIGINT or SIGHUP, or after closing the line
// as the fault vanish-after says; 1 when it cannot start
// (no pseudo-terminal, the link or log refused, hard.cfg not readable or
// writable); 2 with the usage for a wrong command line.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/info_options.h"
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
    "  --help             print this text and exit\n"
    "  --version          print the version and exit\n"
    "It ends on SIGTERM, SIGINT or SIGHUP, or as vanish-after says. Exit status:\n"
    "0 then, 1 when it could not start, 2 for a wrong command line.\n";

// The kind of the hardware code in a hard.cfg; a missing file is written
// for the TX100/TX400 first. Codes without a simulated kind give tx.
std::optional<sim::Kind> kind_of_config(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!platform::file_exists(path)) {
        const hardware::ConfigRecord record =
            hardware::selected_config_record(sim::controller_number(sim::Kind::kTx));
        if (!platform::file_write_binary(path, record.data(), record.size())) {
            std::fprintf(stderr, "tolmar-sim: cannot write %s\n", path.c_str());
            return std::nullopt;
        }
    }
    if (!platform::file_read_binary(path, bytes) || bytes.size() < 2) {
        std::fprintf(stderr, "tolmar-sim: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    const int16_t code = int16_t(bytes[0] | (bytes[1] << 8));
    return sim::kind_of_code(code).value_or(sim::Kind::kTx);
}

int usage_error(const char* option, const std::string& reason) {
    std::fprintf(stderr, "%stolmar-sim: %s: %s\n", kUsage, option, reason.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (cli::answer_info_option(argc, argv, "tolmar-sim", kHelp)) return 0;
    sim::SimulatorOptions options;
    std::optional<sim::Kind> kind;
    std::string config;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--kind" && sim::kind_of_name(value)) {
            kind = sim::kind_of_name(value);
        } else if (arg == "--kind-of") {
            config = value;
        } else if (arg == "--link") {
            options.link = value;
        } else if (arg == "--log") {
            options.log_file = value;
        } else if (arg == "--pace" && sim::pace_of_text(value)) {
            options.pace = *sim::pace_of_text(value);
        } else if (arg == "--faults") {
            std::string reason;
            const std::optional<sim::FaultPlan> plan = sim::fault_plan_of_text(value, reason);
            if (!plan) return usage_error("--faults", reason);
            options.faults = *plan;
        } else if (arg == "--seed") {
            const std::optional<uint32_t> seed = sim::seed_of_text(value);
            if (!seed)
                return usage_error("--seed",
                                   "\"" + value + "\" is not a number from 0 to 4294967295");
            options.seed = *seed;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (kind.has_value() == !config.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!config.empty() && !(kind = kind_of_config(config))) return 1;
    options.kind = *kind;
    return sim::run_simulator(options);
}

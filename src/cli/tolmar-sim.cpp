// tolmar-sim: a controller of one kind at the far end of a pseudo-terminal,
// for trying the toolkit and testing it without hardware. The first line
// of its output is the device to give the toolkit (TOLMAR_COM1).
//
// Exit status: 0 after SIGTERM, SIGINT or SIGHUP; 1 when it cannot start
// (no pseudo-terminal, the link or log refused, hard.cfg not readable or
// writable); 2 with the usage for a wrong command line.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/hardware.h"
#include "platform/files.h"
#include "sim/kinds.h"
#include "sim/simulator.h"

namespace {

using namespace tolmar;

constexpr const char* kUsage =
    "usage: tolmar-sim (--kind tx|8610|8120|8300 | --kind-of HARD.CFG) [--link PATH]\n"
    "                  [--log FILE] [--pace auto|none|BAUD]\n";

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

}  // namespace

int main(int argc, char** argv) {
    sim::SimulatorOptions options;
    std::optional<sim::Kind> kind;
    std::string config;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::puts("tolmar-sim 3.20");
            return 0;
        }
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

// A soak on a bad line: for a minute, program round trips of every kind
// (tolmar-xfer download, then upload) against simulators that drop and
// change bytes at random, each with a seed of its own. Counts how the
// transfers ended; fails if any round trip reported complete while the
// file it left differs from what the program should come back as.
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/scratch_folder.h"
#include "support/simulated_controller.h"
#include "support/transfer_cases.h"

namespace {

using tolmar::testing::ProgramCase;
using tolmar::testing::ScratchFolder;
using tolmar::testing::SimulatedController;

constexpr auto kSoak = std::chrono::seconds(60);
constexpr const char* kFaults = "drop=0.001,garble=0.001";

}  // namespace

int main() {
    ScratchFolder folder(ScratchFolder::kEmpty);
    folder.enter();
    std::map<std::string, int> outcomes;
    int rounds = 0, wrong = 0;
    const auto end = std::chrono::steady_clock::now() + kSoak;
    for (unsigned seed = 1; std::chrono::steady_clock::now() < end; ++seed) {
        const ProgramCase& c = tolmar::testing::kProgramCases[seed % 3];
        folder.write(c.file, c.program);
        folder.write(c.back_file, "");
        folder.write("hard.cfg", ScratchFolder::hardware_config(c.code, c.controller_text));
        SimulatedController sim({"--kind", c.kind, "--pace", "none", "--faults", kFaults, "--seed",
                                 std::to_string(seed)});
        if (!sim.started()) {
            std::fprintf(stderr, "no simulator: %s\n", sim.error().c_str());
            return 2;
        }
        std::vector<std::string> down{"--quiet", "--port", sim.device_path(), "download", c.file};
        if (c.clear_memory) down.push_back("--clear-memory");
        const int downloaded = tolmar::testing::run_tool(TOLMAR_XFER_BINARY, down).exit_code;
        std::string ended = "download " + std::to_string(downloaded);
        if (downloaded == 0) {
            const int uploaded = tolmar::testing::run_tool(TOLMAR_XFER_BINARY,
                                                           {"--quiet", "--port", sim.device_path(),
                                                            "upload", c.back_file})
                                     .exit_code;
            ended = "upload " + std::to_string(uploaded);
            if (uploaded == 0) {
                const bool same = folder.read(c.back_file) == c.uploaded;
                ended = same ? "round trip complete" : "complete but different";
                wrong += same ? 0 : 1;
            }
        }
        ++outcomes[ended];
        ++rounds;
    }
    std::printf("Soak of %d round trips under %s:", rounds, kFaults);
    for (const auto& [ended, count] : outcomes)
        std::printf(" %s %d;", ended.c_str(), count);
    std::printf(" reported complete with a wrong file: %d (goal 0) %s\n", wrong,
                wrong == 0 ? "PASS" : "FAIL");
    return wrong == 0 ? 0 : 1;
}

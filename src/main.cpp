// Entry point of the toolkit. "-h"/"--help" or "-V"/"--version" as the
// only argument is answered on the standard output without taking the
// terminal; any other argument selects black-and-white colours.
#include "app/startup.h"
#include "cli/common/command_line.h"

namespace {

constexpr const char* kUsage = "usage: tolmar [ARGUMENT]\n";
constexpr const char* kHelp =
    "usage: tolmar [ARGUMENT]\n"
    "Runs the ORVANTEK software toolkit in this terminal (80 x 25 or larger),\n"
    "working in the current directory. Any argument selects black-and-white\n"
    "colours, except these two when given alone:\n"
    "  -h, --help     print this text and exit\n"
    "  -V, --version  print the version and exit\n";
const tolmar::cli::Program kProgram = {"tolmar", kUsage, kHelp};

}  // namespace

int main(int argc, char** argv) {
    if (tolmar::cli::answer_info_alone(kProgram, argc, argv)) return 0;
    return tolmar::app::run_toolkit(argc, argv);
}

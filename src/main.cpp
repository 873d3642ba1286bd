// Entry point of the toolkit. "--help" or "--version" as the only argument
// is answered on the standard output without taking the terminal; any other
// argument selects black-and-white colours.
#include "app/startup.h"
#include "cli/info_options.h"

namespace {

constexpr const char* kHelp =
    "usage: tolmar [ARGUMENT]\n"
    "Runs the ORVANTEK software toolkit in this terminal (80 x 25 or larger),\n"
    "working in the current directory. Any argument selects black-and-white\n"
    "colours, except these two when given alone:\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && tolmar::cli::answer_info_option(argc, argv, "tolmar", kHelp)) return 0;
    return tolmar::app::run_toolkit(argc, argv);
}

// Entry point of the toolkit: any command-line argument selects
// black-and-white colours.
#include "shell/app/startup.h"

int main(int argc, char** argv) {
    return tolmar::shell::run_toolkit(argc, argv);
}

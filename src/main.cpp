// Entry point of the toolkit: any command-line argument selects
// black-and-white colours.
#include "app/startup.h"

int main(int argc, char** argv) {
    return tolmar::app::run_toolkit(argc, argv);
}

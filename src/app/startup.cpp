// Start-up, main loop and shutdown. Later layers hook their own steps
// (serial port, hardware file, choice lists) into the order kept here.
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/menu_tree.h"
#include "hardware/hardware.h"
#include "kit/input.h"
#include "kit/kit.h"
#include "kit/window.h"
#include "platform/keys.h"
#include "serial/serial_port.h"
#include "shell/dialogs.h"
#include "shell/help_files.h"
#include "shell/help_viewer.h"
#include "shell/screen_ops.h"
#include "terminal/screen.h"
#include "terminal/terminal.h"
#include "toolkit_version.h"

namespace tolmar::app {

using namespace shell;

namespace {

// The main window's title carries the project's version.
std::string main_title() {
    return std::string(" ORVANTEK MOTION CONTROL PRODUCTS, Software Toolkit Version ") +
           kToolkitVersion + " ";
}

// The main window stays open behind every other window until shutdown
// closes all windows.
void open_main_window() {
    kit::Window* main_window = kit::window_open(0, 0, 23, 79, main_title());
    if (!main_window) kit::stop_with_output("\n Tolmar Memory Error.... Aborting !\n");
    kit::window_clear(main_window);
    char hint[96];
    std::snprintf(hint, sizeof hint, " %c,%c %s ", 24, 25,
                  "ARROWS - Choose, \x11\xD9 <Enter> - Select, F1 - Help, ESCAPE - Exit");
    print_centred(21, 1, 80, hint);
}

}  // namespace

void start_up(int argc, const char* executable_path) {
    // NO_COLOR set to anything asks for black and white, as an argument does.
    const char* no_color = std::getenv("NO_COLOR");
    if (argc > 1 || (no_color && *no_color)) kit::colour_sets_use_monochrome();
    kit::set_beep_enabled(false);
    // The interrupt key is read as key 3 by the terminal layer, never as a signal.
    std::string text_path, index_path;
    if (!locate_help_files(executable_path, text_path, index_path) ||
        open_help_files(text_path, index_path) != 0)
        kit::fatal_stop("Can not open help files");
    kit::set_help_handler(show_help);
    kit::set_help_close_key(platform::kKeyEsc);
    hardware::build_hardware_lists();
    open_main_window();
    serial::comm_open();
    hardware::read_hardware_config();
    build_menus();
}

void main_loop() {
    do {
        run_menu(main_menu());
    } while (!ask_yes_no(9, kCentred, " Exit Program ", " Are you SURE you want to exit (Y/N) ? "));
}

void shut_down() {
    close_help_files();
    kit::windows_close_all();
    platform::screen_show_cursor(true);
    move_cursor(23, 0);
    serial::comm_close();
}

int run_toolkit(int argc, char** argv) {
    if (!platform::terminal_open()) {
        std::fprintf(stderr, "tolmar: standard input and output: not a terminal\n");
        return 1;
    }
    // The program's own path finds the data files beside it when it was
    // started through PATH, where argv[0] has no folder.
    const std::string self = executable_path();
    start_up(argc, self.empty() ? argv[0] : self.c_str());
    main_loop();
    shut_down();
    platform::terminal_refresh();
    platform::terminal_close();
    return 0;
}

}  // namespace tolmar::app

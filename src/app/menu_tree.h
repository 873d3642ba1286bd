// The program's four menus, built once at start-up and kept for the whole run.
#pragma once

#include "kit/menu.h"
#include "serial/port_settings.h"

namespace tolmar::app {

// Defines the two menu styles and creates the Main, Init Serial Port, Upload
// and Download menus. Stops the program when a menu cannot be built.
void build_menus();

kit::Menu& main_menu();
kit::Menu& init_port_menu();
kit::Menu& upload_menu();
kit::Menu& download_menu();
// The Init Serial Port screen that the Init Serial Port menu's items edit.
serial::PortSetupScreen& port_setup_screen();

}  // namespace tolmar::app

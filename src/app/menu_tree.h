// The program's four menus, built once at start-up and kept for the whole run.
#pragma once

#include "platform/kit/menu.h"

namespace tolmar::app {

// Defines the two menu styles and creates the Main, Init Serial Port, Upload
// and Download menus. Stops the program when a menu cannot be built.
void build_menus();

kit::Menu& main_menu();
kit::Menu& init_port_menu();
kit::Menu& upload_menu();
kit::Menu& download_menu();

}  // namespace tolmar::app

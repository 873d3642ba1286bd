// The program's spine: start-up in its fixed order, the Main Menu loop with
// the exit question, and shutdown.
#pragma once

namespace tolmar::app {

// Runs the toolkit in the current terminal; returns the exit status.
int run_toolkit(int argc, char** argv);

// The steps between taking the terminal and the main loop, and the main
// loop itself, apart so tests can run them on the screen model.
void start_up(int argc, const char* executable_path);
void main_loop();
void shut_down();

}  // namespace tolmar::app

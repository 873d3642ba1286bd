// The Velocity Profile item of the Main Menu: one run creates a new profile
// or reopens a saved one, checks the controller's memory, lets the engineer
// draw or edit the profile on the graphics screen, offers to save it as a
// profile file and a download file, and offers to send the download file
// to the controller. With only the download file of a profile there, it
// only offers the download.
#pragma once

#include <string>

namespace tolmar::designer {

// The Main Menu action; returns 0, which the menu ignores. Every window it
// opens is closed, and the text screen is shown again as it was before the graph.
int run_profile_designer();

// The base name of a typed or picked name: up to its first "." and at most
// 8 characters.
std::string profile_base_name(const std::string& name);

}  // namespace tolmar::designer

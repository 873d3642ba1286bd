// The " Graph Parameters " window in which the engineer sets up a new
// profile: total time, minimum and maximum velocity, maximum acceleration
// and deceleration.
#pragma once

#include "profile/model.h"

namespace tolmar::designer {

// Runs the window. ENTER accepts: a positive minimum velocity becomes 0,
// and values the profile cannot take (check_parameters: a total time not
// above 0 or beyond 22.36 s, a maximum velocity not above the minimum,
// velocities beyond the encoding) are refused with a message naming the
// limit, after which the form runs again with the values typed. Returns
// true with the five values stored, or false on ESC with the parameters
// unchanged. The start time is passed through.
bool ask_graph_parameters(profile::ProfileParameters& parameters);

}  // namespace tolmar::designer

/*
 * Picks the parameter names for a hardware code and returns them as a view of constant arrays, so
 * no names are copied.
 */
#include "hardware/table/drive_parameters.h"

namespace tolmar::hardware {

// The length is part of the type: an extra name fails to compile, but a dropped one leaves an
// empty name at the end.
const std::array<std::string_view, 25> kCode2Parameters = {
    "ACCEL.RATE",  "CURR.LIMIT", "CYCLE.COUNT", "DACGAIN",       "DIR",
    "DWELL.TIME",  "ENCODER",    "FEEDBACK",    "GO.FUNC",       "HMPOS.OFFSET",
    "HOME.ACTIVE", "INDEX.DIST", "JOG.SPEED",   "MAX.DECEL",     "PLGAIN",
    "PLIGAIN",     "PREDEF.INP", "PREDEF.OUT",  "PWR.ON.ENABLE", "PWR.ON.OUTPUTS",
    "RATIO",       "RMT.START",  "RUN.SPEED",   "FFGAIN",        "WAIT.TIME"};
const std::array<std::string_view, 19> kCode5Parameters = {
    "ACCEL.RATE",   "CYCLE.COUNT", "DIR",           "DWELL.TIME",     "GO.FUNC",
    "HMPOS.OFFSET", "HOME.ACTIVE", "INDEX.DIST",    "JOG.SPEED",      "MAX.DECEL",
    "PREDEF.INP",   "PREDEF.OUT",  "PWR.ON.ENABLE", "PWR.ON.OUTPUTS", "RMT.START",
    "RUN.SPEED",    "WAIT.TIME",   "MIN.SPEED",     "STEPSIZE"};

std::span<const std::string_view> drive_parameter_names(int code) {
    switch (code) {
        case 2:
            return kCode2Parameters;
        case 5:
            return kCode5Parameters;
        default:
            // An empty span lets a caller's loop run zero times; SaveDriveParameters is refused
            // for the same codes in the availability table.
            return {};
    }
}

}  // namespace tolmar::hardware

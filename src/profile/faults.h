// What can keep a profile from being accepted, encoded or written, with the
// words the user is shown for each.
#pragma once

namespace tolmar::profile {

enum class ProfileFault {
    None,
    NotANumber,                // a parameter or point that is not a finite number
    TotalTimeNotPositive,      // a total time of 0 or less
    TotalTimeTooLong,          // the byte count would pass 16 bits
    VelocityRangeEmpty,        // a maximum velocity not above the minimum
    VelocityRangeWithoutZero,  // a range that leaves out 0, where every profile starts
    VelocityTooLarge,          // a velocity the 24-bit sample word cannot hold
    PlotTooSmall,              // a plot rectangle without width or height
    CannotWrite,               // the file could not be created or written
};

// The message text for a fault; empty for None.
const char* profile_fault_text(ProfileFault fault);

}  // namespace tolmar::profile

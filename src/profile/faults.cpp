// The message texts of the profile faults. The limits they name are the
// largest values the parameter window's two-decimal fields can hold that
// the controller's format still takes.
#include "profile/faults.h"

namespace tolmar::profile {

const char* profile_fault_text(ProfileFault fault) {
    switch (fault) {
        case ProfileFault::None:
            return "";
        case ProfileFault::NotANumber:
            return " Profile Values Are NOT Numbers ";
        case ProfileFault::TotalTimeNotPositive:
            return " Total Time Must Be Above 0 ";
        case ProfileFault::TotalTimeTooLong:
            return " Total Time Must Be 22.36 Seconds Or Less ";
        case ProfileFault::VelocityRangeEmpty:
            return " Maximum Velocity Must Be Above Minimum ";
        case ProfileFault::VelocityRangeWithoutZero:
            return " The Velocity Range Must Include 0 ";
        case ProfileFault::VelocityTooLarge:
            return " Velocities Must Lie Within -14648.43 To 14648.43 ";
        case ProfileFault::PlotTooSmall:
            return " Screen Too Small For The Profile Graph ";
        case ProfileFault::CannotWrite:
            return " Cannot Write That File ! ";
    }
    return "";
}

}  // namespace tolmar::profile

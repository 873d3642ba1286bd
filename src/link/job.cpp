// The names of the outcomes, as reports and JSON results spell them.
#include "link/job.h"

namespace tolmar::link {

std::string_view outcome_name(Outcome outcome) {
    switch (outcome) {
        case Outcome::kCompleted:
            return "completed";
        case Outcome::kAborted:
            return "aborted";
        case Outcome::kRefused:
            return "refused";
        case Outcome::kLineError:
            return "line error";
        case Outcome::kSilent:
            return "silent";
    }
    return "completed";
}

}  // namespace tolmar::link

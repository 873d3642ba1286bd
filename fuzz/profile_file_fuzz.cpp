// The profile file loader. Property: a profile file that loads saves back
// byte for byte (the parameters, the points in use and the count; the
// slots beyond the count carry no meaning and are saved as zeros), and
// loads again to the same profile. A refused file changes nothing.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "profile/profile_files.h"

using namespace tolmar;
using namespace tolmar::profile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_work_folder();
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::put_file("P.BIN", input);
    const ProfileParameters untouched{-1.0f, -2.0f, -3.0f, -4.0f, -5.0f, -6.0f};
    ProfileParameters parameters = untouched;
    PointList points;
    const ProfileLoad load = load_profile_file("P.BIN", parameters, points);
    if (load.outcome != LoadOutcome::Loaded) {
        fuzz::require(load.outcome == LoadOutcome::Refused, "a present file is loaded or refused");
        fuzz::require(std::memcmp(&parameters, &untouched, sizeof parameters) == 0,
                      "a refused file leaves the parameters");
        fuzz::require(points.count == 0, "a refused file leaves the points");
        return 0;
    }
    fuzz::require(size == kProfileFileSize, "only a 4026-byte file loads");
    fuzz::require(points.count >= 0 && points.count <= kMaxPoints, "the count is 0 to 500");
    fuzz::require(save_profile_file("Q.BIN", parameters, points) == ProfileFault::None,
                  "a loaded profile saves");
    const std::string saved = fuzz::file_bytes("Q.BIN");
    fuzz::require(saved.size() == kProfileFileSize, "the saved file has 4026 bytes");
    const size_t meaningful = 24 + 8 * size_t(points.count);
    fuzz::require(saved.compare(0, meaningful, input, 0, meaningful) == 0,
                  "the parameters and points in use save back byte for byte");
    fuzz::require(saved.compare(4024, 2, input, 4024, 2) == 0, "the count saves back");
    fuzz::require(
        saved.compare(meaningful, 4024 - meaningful, std::string(4024 - meaningful, '\0')) == 0,
        "the slots beyond the count are zeros");
    ProfileParameters again;
    PointList again_points;
    fuzz::require(load_profile_file("Q.BIN", again, again_points).outcome == LoadOutcome::Loaded,
                  "the saved file loads");
    fuzz::require(std::memcmp(&again, &parameters, sizeof again) == 0 &&
                      again_points.count == points.count &&
                      std::memcmp(again_points.points.data(), points.points.data(),
                                  sizeof(ProfilePoint) * size_t(points.count)) == 0,
                  "the saved file loads to the same profile");
    return 0;
}

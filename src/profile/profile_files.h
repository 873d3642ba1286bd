// The two files of a saved profile: the ".BIN" profile file, a 4026-byte
// little-endian image of the parameters and the point table, and the ".DLD"
// download file of Intel-HEX-style records holding the resampled profile as
// the controller receives it. Messages are returned, not shown: the caller
// puts them in a message window or prints them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profile/faults.h"
#include "profile/model.h"

namespace tolmar::profile {

constexpr size_t kProfileFileSize = 4026;

constexpr const char* kNotProfileFileText = " WARNING : This File is NOT a Tolmar .BIN  File ! ";
constexpr const char* kFileMissingText = " File DOES NOT Exist ";
// The largest pixel coordinate, either way, of any screen a profile is drawn on.
constexpr float kLargestScreenCoordinate = 32767.0f;

// Writes the six parameters, the points in use in the first slots (zeros in
// the others) and the count. Returns CannotWrite when the file could not be
// created or written whole; an old file of that name is then left as it was.
ProfileFault save_profile_file(const std::string& name, const ProfileParameters& parameters,
                               const PointList& points);

enum class LoadOutcome {
    Loaded,        // the parameters and points were filled from the profile file
    DownloadOnly,  // no profile file, but its download file exists
    Refused,       // nothing was filled; the message says why
};

struct ProfileLoad {
    LoadOutcome outcome = LoadOutcome::Refused;
    uint16_t download_byte_count = 0;  // DownloadOnly: the count of the download file
    // Refused: the message window, titled with the profile file's name.
    std::string message_title;
    std::string message_text;
    // Refused or DownloadOnly for want of a profile file that can be read:
    // the system's reason ("No such file or directory", "Is a directory").
    std::string reason;
};

// Loads a ".BIN" profile file into parameters and points. A file of any
// size but 4026 bytes, or one whose count is outside 0 to 500, whose total
// time is not above 0, whose maximum velocity is not above the minimum, or
// whose parameters or points in use are not finite numbers, is refused with
// kNotProfileFileText; one with a point in use beyond kLargestScreenCoordinate
// either way with " WARNING : Point N Lies Outside Any Screen ! "; a missing file without a
// download file with kFileMissingText. Only Loaded changes parameters and points.
ProfileLoad load_profile_file(const std::string& name, ProfileParameters& parameters,
                              PointList& points);
// Loads the bytes of a profile file read elsewhere (the standard input) as
// load_profile_file loads a file's; name titles a refusal.
ProfileLoad load_profile_image(const std::string& name, const std::vector<uint8_t>& image,
                               ProfileParameters& parameters, PointList& points);

// The download file's name for a profile file's, in the same folder: the
// extension of its last name replaced by ".DLD", or ".DLD" appended when
// that name has none ("sub/P" gives "sub/P.DLD", "MOVE.BIN" "MOVE.DLD").
std::string download_file_name(const std::string& profile_file_name);

struct DownloadRecords {
    ProfileFault fault = ProfileFault::None;
    std::vector<std::string> records;  // none when there is a fault
};

// The records of the download file, without line ends: the count record,
// the data records of up to 5 samples, the end-of-profile record and the
// end-of-file record. A fault instead when the plot rectangle has no size,
// the total time fails check_total_time or a sample is not encodable.
DownloadRecords download_records(const ProfileParameters& parameters, const PointList& points,
                                 const PlotRectangle& plot);
// The download file's bytes: the records with CR LF line ends.
std::string download_file_text(const DownloadRecords& records);
// Writes the records with CR LF line ends. Returns the fault of
// download_records (the file then is not touched), or CannotWrite (an old
// file of that name is then left as it was).
ProfileFault write_download_file(const std::string& name, const ProfileParameters& parameters,
                                 const PointList& points, const PlotRectangle& plot);

// Empty when the text (as read in text mode) is a download file the
// controller can take: every line a record of hexadecimal pairs whose
// length byte matches its data and whose checksum is right, the count
// record first, at least one data record, the end-of-profile and
// end-of-file records last. Otherwise what is wrong, as a sentence.
std::string download_text_fault(std::string_view text);

// The hexadecimal number of characters 10 to 13 of the download file's first
// line, ended early by any other character; 0 when the file cannot be read.
uint16_t read_download_byte_count(const std::string& name);

// The negated sum, modulo 256, of the bytes that the hexadecimal digit pairs
// after the leading ":" spell; a character that is no hexadecimal digit
// (or a missing last digit) counts as 0.
uint8_t record_checksum(std::string_view line);

}  // namespace tolmar::profile

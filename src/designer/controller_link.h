// The designer's dialogue with the controller on the toolkit's port: the
// queries of "ULP" and "FREE" and the download of a profile file, with
// their messages. The dialogue itself is the controller link's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/profile_link.h"

namespace tolmar::designer {

using link::free_memory_from_reply;
using link::kRecordRefused;
using link::kReplyLineLength;
using link::profile_size_from_reply;

constexpr const char* kTransmissionErrorTitle = " Tranmission Error ";

// The profile size stored in the controller, or -1 (a controller that does
// not know "ULP", or a silent one).
int query_profile_size();
// The controller's free memory (0 from a silent controller).
long query_free_memory();

// Programs the port afresh and sends the download file after "DLP", each
// CR LF line end as LF, showing the record count in a notice. A refused
// record is sent once more ("  RETransmitting Line %4d"); refused again, or
// no byte within 3 seconds, and the download stops with " Tranmission Error ".
// True when every record went; the messages (" Cannot Find That File ! ",
// the completion or the abort) have been shown.
bool download_profile(const std::string& file_name);

}  // namespace tolmar::designer

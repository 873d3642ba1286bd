// The designer's dialogue with the controller over the serial link: "ULP"
// for the size of the profile stored in it, "FREE" for its free memory,
// and "DLP" with a download file sent record by record. Every wait is
// bounded: a reply line ends at LF, at its 83rd character or after a second
// of silence; the byte after each record's ":" is awaited at most 3 seconds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolmar::designer {

// The longest reply line kept (the reply buffers hold 84 bytes with the NUL).
constexpr size_t kReplyLineLength = 83;
// The reply byte with which a controller refuses a record (ASCII NAK).
constexpr uint8_t kRecordRefused = 0x15;

constexpr const char* kTransmissionErrorTitle = " Tranmission Error ";

// The stored profile's size from the two reply lines to "ULP": -1 when the
// first occurs within "syntax error 17" (an empty line does), else the
// hexadecimal number of the second line's characters 10 to 13 (any other
// character counts as 0; missing ones too).
int profile_size_from_reply(std::string_view first_line, std::string_view second_line);
// The free memory from the reply to "FREE": the text after the first ","
// (all of it without one), leading blanks dropped, up to the next blank,
// as a signed decimal number ended by the first other character; 0 when
// there is no number.
long free_memory_from_reply(std::string_view reply);

// Sends "ULP" and reads its two reply lines; the profile size or -1 (a
// silent controller gives -1).
int query_profile_size();
// Sends "FREE" and reads its reply until a second of silence; the free memory.
long query_free_memory();

// Sends the download file after "DLP", each CR LF line end as LF, waiting
// after every ":" but the first for the controller's byte about the record
// before it. A refused record is sent once more ("  RETransmitting Line
// %4d"); refused again, or no byte within 3 seconds, and the download stops
// with " Tranmission Error ". True when every record went; the messages
// (" Cannot Find That File ! ", the completion or the abort) have been shown.
bool download_profile(const std::string& file_name);

}  // namespace tolmar::designer

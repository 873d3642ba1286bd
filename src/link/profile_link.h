// The velocity profile's dialogue with the controller: "ULP" for the size
// of the profile stored in it, "FREE" for its free memory, and "DLP" with a
// download file sent record by record. Every wait is bounded: a reply line
// ends at LF, at its 83rd character or after a second of silence; the byte
// after each record's ":" is awaited at most 3 seconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "link/job.h"
#include "link/line.h"
#include "platform/ascii.h"

namespace tolmar::link {

// The longest reply line kept (the reply buffers hold 84 bytes with the NUL).
constexpr size_t kReplyLineLength = 83;
// The reply bytes with which a controller takes a record (ASCII ACK) and
// refuses one (ASCII NAK); any other reply is a refusal too.
constexpr uint8_t kRecordTaken = ascii::kAck;
constexpr uint8_t kRecordRefused = ascii::kNak;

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

// A query's number, and whether the controller said anything: kSilent when
// not a byte came (value is then what an empty reply gives: -1 for the
// size, 0 for the free memory), kRefused when it does not know "ULP"
// (value -1), kLineError.
struct QueryResult : JobResult {
    long value = 0;
};
// Sends "ULP" and reads its two reply lines.
QueryResult query_profile_size(Line& line);
// Sends "FREE" and reads its reply until a second of silence.
QueryResult query_free_memory(Line& line);

// Sends the download file's text (as read in text mode: each line end one
// LF) after "DLP", waiting after every ":" but the first for the
// controller's byte about the record before it; each record taken (0x06)
// goes to the observer. A record answered otherwise is sent once more;
// refused again it ends the download as kRefused, and no byte within 3
// seconds as kSilent. kAborted when the observer asked (between bytes).
// A download that ends so sends 0x03, which makes the controller leave
// DLP. taken counts the records taken after the first: the file held
// taken + 1 records when it completed.
struct ProfileResult : JobResult {
    int taken = 0;
};
ProfileResult download_profile(Line& line, std::string_view text, Observer& observer);

}  // namespace tolmar::link

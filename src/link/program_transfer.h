// Program download and upload, by the protocol of the hardware code: the
// command-language protocol of code 1 (with its pauses), the Vavuvo DUVIR
// protocol of codes 2 and 5, and the 8120/8140 protocol of code 3, which
// sends the program image of a ZEMO check and lists the program in
// portions. The jobs take and give text; reading and writing files, and
// the check, belong to their callers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/job.h"
#include "link/line.h"

namespace tolmar::link {

// The pauses of the code 1 protocol after every byte of the program (the
// long one also after each of its two opening commands); the long is ten
// times the short.
constexpr int64_t kShortPauseMs = 5;
constexpr int64_t kLongPauseMs = 10 * kShortPauseMs;
// The waits of the code 3 protocol after each line, in clock ticks.
constexpr uint16_t kLineTicks = 2;
constexpr size_t kUploadBlockSize = 500;
// The Vavuvo DUVIR listing ends with "OK" CR LF on disk, which the upload takes off.
constexpr size_t kListingTail = 4;

// Shows what has been read from the line so far, sends the byte and shows
// its echo (a CR echo is followed by one more byte, the LF), waiting 3
// seconds for each, then shows what came with it. Bytes the controller
// sent unasked since the last read come in first, and the first of them
// counts as the echo. False when nothing came.
bool send_show_echo(Line& line, uint8_t byte, Observer& observer);

// Sends the program: for codes 1, 2 and 5 the file's text as read in text
// mode (line ends LF), each LF going out as CR; for code 3 the checked
// program image. A last line without its LF gets one. Each byte waits for its echo (3 seconds, and
// 3 more for the byte after a CR echo), which goes to the observer with whatever else the
// controller sent. Codes 2 and 5 first send 0x03 twice and, when the observer agrees, "new"; codes
// 1 and 3 open program entry first and end it with ESC CR, also after an abort, and codes 2 and 5
// end a stopped download with 0x03, which abandons the line typed so far. Results: kCompleted;
// kAborted when the observer asked (nothing more of the program is sent); kSilent when an echo did
// not come (the download stops there); kLineError; kRefused for a code without a download (nothing
// sent). done counts the program's bytes sent, of total.
//
// Each echo is compared with the byte sent (CR for LF): differed counts the
// echoes that were another byte, first_difference the number of the first
// such byte (from 1, the opening commands included). At the start of each
// line, and once the program is sent until the line has been quiet for
// half a second, the controller may answer lines with a message (a line
// ended by LF before the next echo): answer_count counts them, answers
// keeps the first hundred (CRs dropped, 80 characters each). A download
// that completed with differences or answers is still kCompleted: the
// controller may have taken every byte.
struct DownloadResult : JobResult {
    size_t done = 0;
    size_t total = 0;
    size_t differed = 0;
    size_t first_difference = 0;
    size_t answer_count = 0;
    std::vector<std::string> answers;
};
DownloadResult download_program(Line& line, int16_t code, std::string_view program,
                                Observer& observer);

// What a block of a command-language listing (codes 1 and 3) leaves: the
// text to keep, the partial line carried into the next block, and whether
// the upload ends here.
struct BlockCut {
    std::string written;
    std::string carried;
    bool ends = false;
};

// Cuts a block (CRs already removed). A block that ended because the line
// went quiet loses its last line (the controller's closing line) and what
// follows its last LF; with fewer than two LFs, or the second-to-last LF as
// its first byte, nothing is written and the upload ends. A block that
// filled up before the controller paused keeps every complete line and
// carries its partial line on (a full block without any LF is written
// whole). An empty block ends the upload.
BlockCut cut_listing_block(std::string_view block, bool filled);

// The address that a portion's closing line "NEXT nnn" names (its three
// characters), or "" when the block has none.
std::string next_address_named(std::string_view block);

// Lists the controller's program: the list command, then blocks until the
// line is quiet for 2 seconds (500 bytes at most each), each handed to the
// observer as it is cut; for code 3 the listing goes on at the address the
// observer gives after each portion. Ends with 0x03 to the controller.
// listing holds what was kept (LF line ends, no CR), as the observer got
// it. Results: kCompleted; kSilent when no byte came at all, or no line of
// a listing ("nothing listed"); kAborted when
// the observer asked or refused a block (0x03 then goes without its wait,
// unless nothing had come); kLineError; kRefused for a code without an
// upload (nothing sent).
struct UploadResult : JobResult {
    std::string listing;
    bool received = false;  // a byte of the listing came
};
UploadResult upload_program(Line& line, int16_t code, Observer& observer);

// A listing as a text-mode file holds it: each LF as CR LF.
std::string listing_on_disk(std::string_view listing);
// The file of a finished upload, as the Upload Menu leaves it: codes 2 and
// 5 lose the last 4 bytes on disk (the controller's "OK" line; a shorter
// file stays as it is), codes 1 and 3 are turned back into source (of the
// listing up to a Ctrl-Z, as a text-mode read of the file would give it).
struct FinishedListing {
    std::string on_disk;
};
FinishedListing finish_listing(int16_t code, std::string_view listing);

}  // namespace tolmar::link

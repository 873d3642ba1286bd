// The toolkit's serial port: the one line to the controller that the menus
// share for the whole run, opened from the port settings, and the send and
// receive operations of the utilities on it, with their time-outs. COM1 is
// the device named by TOLMAR_COM1 (default /dev/ttyS0), COM2 the one named
// by TOLMAR_COM2 (/dev/ttyS1). A line that cannot be opened or goes away is
// reported in a " SERIAL PORT ERROR " window and the port stays closed:
// sends are then dropped and receives time out, as with a silent controller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "link/line.h"
#include "link/port_config.h"

namespace tolmar::serial {

// The port's line, for the controller jobs the menus run on it.
link::Line& comm_line();
// Says in the " SERIAL PORT ERROR " window that the line went away, when it
// did since the last look; false then.
bool comm_check_line();

// Reads "port.cfg" (defaults and a message when it is missing) into the
// port's settings, opens the device of its port or reprograms the one
// already open, and empties the ring. A device that cannot be used leaves
// the port closed, after the message.
void comm_open();
// The settings that comm_open read last, held for the whole run.
const link::PortSettings& port_settings();
// Stops the receiver and gives the device back. Bytes still in the ring stay.
void comm_close();
// Whether a line is open now.
bool comm_is_open();

// The next byte of the ring, or nothing when it is empty; never waits.
std::optional<uint8_t> comm_read_byte();
// Bytes waiting unread in the ring.
size_t comm_bytes_waiting();
// Sleeps until a byte waits in the ring or ms milliseconds have passed;
// true when a byte waits.
bool comm_wait_for_input(int64_t ms);
// Sleeps until a byte waits in the ring, a key waits at the keyboard, or ms
// milliseconds have passed (negative: no limit); true when a byte waits.
bool comm_wait_for_input_or_key(int ms);

// Sends a byte, waiting without limit until the line takes it (dropped when
// the port is closed), and keeps the typed-column count.
void comm_send_byte(uint8_t byte);
// The typed-column count: +1 for a byte 0x20 to 0x7E, 0 after CR, -1 for BS.
int16_t comm_typed_columns();

// The first non-zero byte received within the time, sign-widened (0xFF
// gives -1), or 0 when the time ran out. The time counts in whole seconds
// of the clock, so it lasts between seconds and seconds + 1.
int16_t comm_receive(uint16_t seconds);
// comm_send_byte, then comm_receive(2).
int16_t comm_send_wait_reply(uint8_t byte);

// Shows the byte at the current window's cursor in white on black (LF and
// 0x00 are not shown; other control bytes show as their glyphs).
void comm_show_byte(uint8_t byte);
// Shows the bytes of the ring until it is empty or a 0x00 was taken.
void comm_show_pending();
// Drops the bytes of the ring until it is empty or a 0x00 was taken.
void comm_flush_input();
// Shows what waits, sends the byte and shows its echo (a CR echo is
// followed by one more byte, the LF), waiting 3 seconds for each.
void comm_send_show_echo(uint8_t byte);

// Returns 30 hundredths of a second of the time of day later.
void comm_pause();

}  // namespace tolmar::serial

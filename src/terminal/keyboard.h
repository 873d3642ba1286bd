// Where keys come from: the terminal (decoded escape sequences) or, in
// tests, a script. The kit's key reader sits on top of this.
#pragma once

#include "platform/clock.h"

#include <functional>

namespace tolmar::platform {

// Reads one key, waiting at most timeout_ms (negative: no limit).
// Returns the key code or kNoKey when the time ran out.
using KeySource = std::function<int(int timeout_ms)>;

void keyboard_set_source(KeySource source);

// Blocking read of the next key; kNoKey when timeout_ms >= 0 ran out,
// there is no key source, or (the terminal's source) a resize cleared the
// picture shown in place of the text screen.
int keyboard_read(int timeout_ms = -1);

// True when a key is waiting; never blocks. A key found is kept for the next
// read. With show_first false, what was drawn is not shown first (a loop that
// tests for keys between received bytes shows its drawing at its own pace).
bool keyboard_key_waiting(bool show_first = true);

// Sleeps until a key is waiting, fd (when >= 0) is readable, or timeout_ms
// has passed (negative: no limit); true when a key waits (it is kept for the
// next read). A key source that cannot watch fd waits for its keys alone.
bool keyboard_wait_key_or_readable(int fd, int timeout_ms);
// The descriptor that a key source's wait also ends on, with no key; -1 for none.
int keyboard_watched_fd();

// True when Shift was held for the last key read (Shift+arrows).
bool keyboard_shift_held();
void keyboard_set_shift_held(bool held);

}  // namespace tolmar::platform

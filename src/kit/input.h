// The kit's key reader: the key-ahead queue first, then the keyboard; F1
// opens help and F2 moves the current window inside the reader.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tolmar::kit {

constexpr int kKeyQueueSize = 99;

// Blocking read of one key. F1 runs the help handler when a topic is set
// and is never returned, except while help shows: the viewer closes on it.
int read_key();
// Reads one key as read_key does, but when it was a key the kit handled
// itself (F1, F2) returns kNoKey instead of waiting for another, so that a
// loop polling the keyboard and something else goes on with the other.
int take_key();
// A key is waiting in the queue or at the keyboard; never blocks. With
// show_first false, what was drawn is not shown before the keyboard is asked.
bool key_waiting(bool show_first = true);
// Puts a key at the end of the queue; false when the queue is full.
bool push_key(int key);
void clear_key_queue();

// The current help topic; empty means none.
void set_help_topic(std::string_view topic);
const std::string& help_topic();
// The program's F1 handler, run with the current topic set.
void set_help_handler(std::function<void()> handler);
void set_help_close_key(int key);
int help_close_key();

// Whether read_key takes F2 to move or resize the current window (not a
// menu: the arrows move it, End switches to resizing, Enter or ESC ends); a
// reader that has a use of its own for F2 (the editor types it) switches it
// off while it reads.
void set_move_key_enabled(bool enabled);

}  // namespace tolmar::kit

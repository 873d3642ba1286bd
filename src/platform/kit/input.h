// The kit's key reader: the key-ahead queue first, then the keyboard; F1
// opens help and F2 moves the current window inside the reader, so neither
// key ever reaches the caller.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tolmar::kit {

constexpr int kKeyQueueSize = 99;

// Blocking read of one key.
int read_key();
// A key is waiting in the queue or at the keyboard; never blocks.
bool key_waiting();
// Puts a key at the end of the queue; false when the queue is full.
bool push_key(int key);
void clear_key_queue();

// The current help topic; empty means none.
void set_help_topic(std::string_view topic);
const std::string& help_topic();
// The program's F1 handler, run with the current topic set.
void set_help_handler(std::function<void()> handler);
bool help_showing();
void set_help_close_key(int key);
int help_close_key();

// F2 on the current window (not a menu): move with the arrows, End switches
// to resizing, Enter or ESC ends.
void move_resize_current_window();
// Whether read_key takes F2 for the move; a reader that has a use of its own
// for F2 (the editor types it) switches it off while it reads.
void set_move_key_enabled(bool enabled);

}  // namespace tolmar::kit

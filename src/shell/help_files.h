// The help files: the index of topic words read whole at start-up, and the
// help text file kept open from start-up to shutdown and positioned at a
// topic's text for the help viewer.
#pragma once

#include <string>

#include "platform/files.h"

namespace tolmar::shell {

// Opens the text file and keeps it open, then reads the whole index file.
// Returns 0, -1 when the text file cannot be opened, -2 when the index file
// cannot be opened, -3 when closing the index file fails. On failure no help
// file stays open.
int open_help_files(const std::string& text_file, const std::string& index_file);
void close_help_files();

// Upper-cases the topic in place and looks it up; on success the help text
// file is positioned at the topic's text and the result is 1, else 0.
int find_help_topic(std::string& topic);

// The open help text file, from which the viewer reads a topic's lines.
platform::TextReader& help_text_file();

// Finds the folder holding both "tolmar.hlp" and "tolmar.ndx": the current
// directory, the executable's folder, its "share" subfolder, then the
// installed data folder. False when none holds both.
bool locate_help_files(const std::string& executable_path, std::string& text_path,
                       std::string& index_path);

}  // namespace tolmar::shell

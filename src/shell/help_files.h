// The help files: the index of topic words read whole at start-up, and the
// help text file kept open from start-up to shutdown and positioned at a
// topic's text for the help viewer.
#pragma once

#include <string>
#include <vector>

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

// The running program's own path, or "" when the system does not say.
std::string executable_path();

// The folders searched for the toolkit's data files, in order: the current
// directory, the executable's folder, its "share" subfolder (the build
// tree), then the data folder of an installation seen from the executable
// ("../share/tolmar/" beside "bin"). Each is empty or ends in "/"; an
// executable path without a folder gives the current directory alone.
std::vector<std::string> data_folders(const std::string& executable_path);

// The first of the data folders that holds the file, joined with its name;
// the bare name when none does.
std::string locate_data_file(const std::string& name);

// Finds the first data folder holding both "tolmar.hlp" and "tolmar.ndx".
// False when none holds both.
bool locate_help_files(const std::string& executable_path, std::string& text_path,
                       std::string& index_path);

}  // namespace tolmar::shell

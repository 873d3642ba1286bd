// Asking for a file name: the " ENTER FILENAME " window with its entry
// field and the "Files" list of the current directory, and the Delete File
// utility built on it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/kit/picklist.h"

namespace tolmar::shell {

// The name buffer holds 79 blanks and a NUL when the picker starts; it is
// larger than that so a long Linux name picked from the list stays whole.
constexpr size_t kNameBufferSize = 256;
// Most names the list holds (all a pick list takes); a larger directory
// lists its first names.
constexpr size_t kFileListCapacity = kit::kPickListCapacity;

// True when the name, upper-cased, contains one of the texts of files that
// are never controller programs (".EXE", ".CFG", ".HLP", ".BAT", ".COM",
// ".BAK", ".OBJ", ".NDX", ".LST", ".C", ".ASM").
bool is_excluded_file(std::string_view name);

// Runs the picker. Returns the name buffer (the typed or picked name,
// blank-padded), or nullptr when the user pressed ESC or the directory has
// no file at all.
const char* pick_file_name();

// The name in a picker buffer: its text up to the NUL. A name picked from
// the list is exactly the directory's; a typed one loses its trailing blanks.
std::string entered_name(const char* buffer);

// The Delete File utility: asks for names and deletes each after a
// confirmation, until the picker returns no name. Returns 0.
int run_delete_file();

}  // namespace tolmar::shell

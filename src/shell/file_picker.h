// Asking for a file name: the " ENTER FILENAME " window with its entry
// field and the "Files" list of the current directory, and the Delete File
// utility built on it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "kit/picklist.h"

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

// What the picker gave: its name field as the user left it, and whether
// that is exactly a name of the list (typed or picked from it).
struct PickedName {
    // A typed name is blank-padded to 79 characters; a picked one is the
    // directory's name, trailing blanks and all.
    std::string field;
    bool listed = false;
    // The file's name: a listed one whole, a typed one without its trailing
    // blanks (which a Linux file name may have, but a typed one never means).
    std::string name() const;
};

// Runs the picker. Nothing when the user pressed ESC or the directory has no
// file at all.
std::optional<PickedName> pick_file_name();
// Runs the picker and gives the name of what it picked; "" when it picked
// nothing or an empty name was typed.
std::string ask_file_name();

// The text of an entry field's buffer up to its NUL, without trailing blanks.
std::string entered_name(const char* buffer);

// The Delete File utility: asks for names and deletes each after a
// confirmation, until the picker returns no name. Returns 0.
int run_delete_file();

}  // namespace tolmar::shell

// Data-entry forms: text fields with "X" pictures, numeric fields with "9"
// and "#" pictures, and fields with an attached pick list. A form runs in a
// window and returns the key that ended it (27 for ESC).
#pragma once

#include <string>
#include <vector>

#include "kit/picklist.h"
#include "kit/window.h"

namespace tolmar::kit {

struct FormField {
    int row = 0;  // inside position in the form's window
    int col = 0;
    std::string picture;             // "XXXX" or "###.##", "-999"
    char* text = nullptr;            // text field: NUL-terminated fixed buffer
    size_t text_size = 0;            //   its size in bytes, NUL included
    double* number = nullptr;        // numeric field
    const PickList* list = nullptr;  // attached list (text fields only)
    bool list_only = false;          // only the list changes the buffer
};

struct Form {
    std::vector<FormField> fields;
};

// A text field on buffer (size bytes, NUL included) showing as many
// characters as the picture has. Picture "X" takes any character, "9" a
// digit, "#" a digit or a blank; other picture characters are shown and
// skipped. Typing overwrites; a field that opens holding text has it
// replaced whole by a first key that is a character it takes, while an
// editing key first (arrows, Home, End, Backspace, Delete) keeps the text
// to edit it. From the buffer's first NUL on the field shows
// and edits blanks, and the buffer is written only when the field changed.
// A field wider than the window scrolls sideways. With a list, the list
// opens as soon as the field is entered: Enter copies the picked value
// string and its NUL into the buffer (cut to the buffer), ESC ends the form,
// an ordinary character closes the list and starts typing in the field.
void form_add_text(Form& form, int row, int col, char* buffer, size_t size, std::string picture,
                   const PickList* list = nullptr);
// A pick-list field: the list opens when the field is entered, Enter copies
// the picked value string and its NUL into the buffer, ESC ends the form;
// other keys are refused while the list is open. With an empty list the
// field cannot be entered and ends the form with 27.
void form_add_choice(Form& form, int row, int col, char* buffer, size_t size, std::string picture,
                     const PickList* list);
// A numeric field editing *value with a "9"/"#" picture ("-" and "." where
// the picture has them). The value shows right-aligned, with as many
// decimals as the picture has after its "."; the first key typed replaces
// it. *value changes only when something was typed.
void form_add_number(Form& form, int row, int col, double* value, std::string picture);

// Runs the form in window: Up, Down, Tab and Enter move between fields;
// Enter on the last field, ESC, or a list pick on a one-field form ends it.
// Returns the key that ended it (27 for ESC, 13 for Enter). What was typed
// stays in the buffers and values on ESC too. A form without fields or
// without a window ends at once with 27.
int form_run(Form& form, Window* window);

}  // namespace tolmar::kit

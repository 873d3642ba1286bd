// The file picker and Delete File. The name table keeps every listed name
// whole for as long as the picker runs; the list shows what its window holds.
#include "shell/file_picker.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "kit/form.h"
#include "kit/input.h"
#include "kit/picklist.h"
#include "kit/window.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "shell/dialogs.h"
#include "shell/key_legend.h"
#include "terminal/screen.h"

namespace tolmar::shell {

using namespace platform;

namespace {

constexpr size_t kPaddedLength = 79;
constexpr size_t kDisplayNameLength = 12;
const std::string kQuestionStart = " Are you SURE you Want to Delete ";
const std::string kQuestionEnd = " (Y/N) ?! ";

// The picker's list: the names of the current directory that may be programs.
kit::PickList list_of_files(const std::vector<std::string>& names) {
    kit::PickList list;
    kit::picklist_from_header(list, "1 65 19 1 Files");
    // Long names are shortened so the list keeps its column, right of the
    // ENTER FILENAME box, instead of moving left over it.
    list.label_width = size_t(kScreenCols - list.col - 2);
    list.keys = kit::kArrowPickKeys;
    for (const std::string& name : names) {
        if (is_excluded_file(name)) continue;
        if (!kit::picklist_add(list, name, name)) break;  // the list is full
    }
    return list;
}

}  // namespace

bool is_excluded_file(std::string_view name) {
    static constexpr const char* kExcluded[] = {".EXE", ".CFG", ".HLP", ".BAT", ".COM", ".BAK",
                                                ".OBJ", ".NDX", ".LST", ".C",   ".ASM"};
    std::string upper(name);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return std::any_of(std::begin(kExcluded), std::end(kExcluded),
                       [&](const char* text) { return upper.find(text) != std::string::npos; });
}

std::string PickedName::name() const {
    return listed ? field : entered_name(field.c_str());
}

std::optional<PickedName> pick_file_name() {
    const std::vector<std::string> names = directory_normal_files(".");
    if (names.empty()) return std::nullopt;
    const kit::PickList list = list_of_files(names);
    // 79 blanks, then NULs to the end: a picked name longer than that fits.
    std::vector<char> buffer(kNameBufferSize, '\0');
    std::fill_n(buffer.begin(), kPaddedLength, ' ');
    const kit::ScopedWindow notice =
        open_notice(kDefaultRow, kCentred, " ENTER FILENAME ", "Filename :              ");
    kit::Form form;
    kit::form_add_text(form, 1, 14, buffer.data(), buffer.size(), std::string(40, 'X'), &list);
    const int key = kit::form_run(form, kit::window_current());
    if (key == kKeyEsc) return std::nullopt;
    // A typed name is blank-padded to the field's length, a picked one ends
    // where the listed name does.
    PickedName picked{buffer.data(), false};
    picked.listed = std::any_of(list.entries.begin(), list.entries.end(),
                                [&](const auto& entry) { return entry.value == picked.field; });
    return picked;
}

std::string ask_file_name() {
    const std::optional<PickedName> picked = pick_file_name();
    return picked ? picked->name() : std::string();
}

std::string entered_name(const char* buffer) {
    std::string name(buffer);
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

int run_delete_file() {
    kit::set_help_topic("DELETE");
    const kit::ScopedWindow window(0, 0, 23, 79, "ORVANTEK Delete File Utility");
    kit::window_clear(window);
    key_definitions_box();
    while (const std::optional<PickedName> picked = pick_file_name()) {
        const std::string name = picked->name();
        // The field's first 12 characters, or the whole name when it is
        // longer, so that two names never look the same; cut only where the
        // dialog could not widen any further.
        const std::string display =
            picked->field.substr(0, std::max(kDisplayNameLength, name.size()));
        const std::string title = kit::shortened(display, kWidestDialogText);
        const std::string question =
            kQuestionStart +
            kit::shortened(display,
                           kWidestDialogText - kQuestionStart.size() - kQuestionEnd.size()) +
            kQuestionEnd;
        if (!file_exists(name)) {
            show_message(8, kCentred, title, " File does NOT exist ! ");
        } else if (ask_yes_no(8, kCentred, " Verify File Deletion ", question)) {
            file_delete(name);
        } else {
            show_message(8, kCentred, title, " File was NOT deleted. ");
        }
    }
    return 0;
}

}  // namespace tolmar::shell

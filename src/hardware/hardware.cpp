// Hardware selection: the code and the two text buffers held for the whole
// run, their 82-byte file, the Select Hardware screen, and the refusal of a
// utility that the availability table does not allow.
#include "hardware/hardware.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "kit/form.h"
#include "kit/input.h"
#include "kit/picklist.h"
#include "kit/window.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "shell/dialogs.h"
#include "shell/key_legend.h"

namespace tolmar::hardware {

namespace {

constexpr char kConfigFile[] = "hard.cfg";

// The code and the controller text are stored separately and can disagree: at start-up the text
// already names the first list entry while the code is still kNoHardware.
struct Selection {
    int16_t code = kNoHardware;
    char controller[kTextSize] = {};
    char package[kTextSize] = {};
    kit::PickList controllers;
    kit::PickList packages;
} g_selection;

constexpr size_t kNumberOffset = 16;  // where the controller number is read from

// The controller number written in the controller text from offset 16, blanks skipped.
int controller_number() {
    // Both loops stop at the buffer's NUL at the latest, so the last byte of controller has to
    // stay NUL.
    const char* p = g_selection.controller + kNumberOffset;
    while (*p == ' ')
        ++p;
    int number = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        number = number * 10 + (*p++ - '0');
    // A text without digits here gives 0 as well, the same as the first controller.
    return number < 4 ? number : 0;
}

}  // namespace

int16_t hardware_code() {
    return g_selection.code;
}

const char* controller_text() {
    return g_selection.controller;
}
const char* package_text() {
    return g_selection.package;
}

void build_hardware_lists() {
    kit::PickList& controllers = g_selection.controllers;
    // Starting from an empty list keeps a second call from adding the entries twice.
    controllers = {};
    kit::picklist_from_header(controllers, "2 2 8 Controller");
    controllers.keys = kit::kArrowPickKeys;
    for (const ListEntry& entry : controller_entries())
        kit::picklist_add(controllers, entry.label, entry.value);
    kit::PickList& packages = g_selection.packages;
    packages = {};
    kit::picklist_from_header(packages, "2 2 5 Software Packages");
    packages.keys = kit::kArrowPickKeys;
    for (const ListEntry& entry : package_entries())
        kit::picklist_add(packages, entry.label, entry.value);
    g_selection.code = kNoHardware;
    fill_text_buffer(g_selection.controller, controller_entries().front().value);
    fill_text_buffer(g_selection.package, package_entries().front().value);
}

bool read_hardware_config() {
    std::vector<uint8_t> bytes;
    if (!platform::file_read_binary(kConfigFile, bytes)) {
        shell::show_message(shell::kDefaultRow, shell::kCentred, " CONFIGURATION ERROR ",
                            "Cannot open Hardware Configuration File. Use Select Hardware.");
        return false;
    }
    // Bytes the file lacks keep their values; bytes past the 82 are ignored.
    uint8_t record[kConfigSize];
    // The current texts go in first, at 2 and 42, so that a file of 10 bytes replaces the code and
    // eight controller characters and leaves the rest.
    std::memcpy(record + 2, g_selection.controller, kTextSize);
    std::memcpy(record + 2 + kTextSize, g_selection.package, kTextSize);
    std::copy_n(bytes.begin(), std::min(bytes.size(), kConfigSize), record);
    // Taken from bytes, not record, whose first two bytes are unset when the file is shorter than
    // that.
    g_selection.code = config_code(bytes, g_selection.code);
    std::memcpy(g_selection.controller, record + 2, kTextSize);
    std::memcpy(g_selection.package, record + 2 + kTextSize, kTextSize);
    // Keep both texts NUL-terminated whatever the file held.
    g_selection.controller[kTextSize - 1] = g_selection.package[kTextSize - 1] = '\0';
    return true;
}

bool write_hardware_config() {
    const ConfigRecord record =
        config_record(g_selection.code, g_selection.controller, g_selection.package);
    if (platform::file_write_binary(kConfigFile, record.data(), record.size())) return true;
    shell::show_message(shell::kDefaultRow, shell::kCentred, " CONFIGURATION ERROR ",
                        "Cannot write Hardware Configuration File hard.cfg.");
    return false;
}

int run_select_hardware() {
    kit::set_help_topic("HARDWARE");
    const kit::ScopedWindow window(1, 1, 22, 78, "Select hardware");
    kit::window_clear(window);
    shell::key_definitions_box();
    // A failed read does not end the screen: after the message the form opens on the selection
    // already held.
    read_hardware_config();
    kit::window_print(window, 10, 1,
                      std::string(g_selection.controller, strnlen(g_selection.controller, 16)));
    kit::Form form;
    kit::form_add_choice(form, 10, 1, g_selection.controller, kTextSize, std::string(17, 'X'),
                         &g_selection.controllers);
    // Must come before form_run, which opens the list at once; read_key serves queued keys ahead
    // of the keyboard. Controller 2 in the text queues two Down presses.
    for (int i = controller_number(); i > 0; --i)
        kit::push_key(platform::kKeyDown);
    const int key = kit::form_run(form, window);
    if (key != platform::kKeyEsc) {
        // By now the form has copied the picked value string into the controller buffer, so the
        // number is read again from there. It is not the hardware code: the 8300 Series is number
        // 2 but code 1.
        const int number = controller_number();
        g_selection.code = controller_code(number);
        // The new code stays in force for this run even when the write fails.
        write_hardware_config();
    }
    return 0;
}

bool available_or_refuse(Utility utility, Availability& result) {
    // Filled in both cases, so after true the caller can branch on result.handling.
    result = availability(utility, g_selection.code);
    if (result.handling != Handling::Refused) return true;
    shell::show_message(8, shell::kCentred, result.title, result.text);
    return false;
}

}  // namespace tolmar::hardware

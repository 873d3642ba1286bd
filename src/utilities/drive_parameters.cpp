// The drive parameter save and restore of the menus: the file and the
// windows around the jobs of the controller link.
#include "utilities/drive_parameters.h"

#include <cstdio>
#include <span>

#include "hardware/hardware.h"
#include "hardware/table/drive_parameters.h"
#include "kit/form.h"
#include "kit/window.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "serial/serial_port.h"
#include "shell/dialogs.h"
#include "shell/file_picker.h"
#include "utilities/transfer.h"

namespace tolmar::utilities {

namespace {

constexpr std::string_view kNoAnswerTitle = " No answer from the controller ";

// Each answer in a "Debug" message, as it comes; ESC then Y stops the save.
class DebugMessages : public EscapeAborts {
  public:
    void parameter(std::string_view, std::string_view value) override {
        shell::show_message(shell::kDefaultRow, shell::kCentred, "Debug", value);
    }
};

// How a job on the port ended: true when it completed; a silent controller
// is said with the file's name, a line that went away by the port.
bool ended_well(const link::JobResult& result, const std::string& name) {
    serial::comm_check_line();
    if (result.outcome == link::Outcome::kSilent)
        shell::show_message(shell::kDefaultRow, shell::kCentred, kNoAnswerTitle, name);
    return result.completed();
}

}  // namespace

int ask_configuration_file_name(ConfigurationFileName& file) {
    char field[ConfigurationFileName::kLength + 1];
    std::snprintf(field, sizeof field, "%-12.12s", file.name.c_str());
    const int key =
        shell::with_notice(shell::kDefaultRow, shell::kCentred, " ENTER CONFIGURATION FILENAME ",
                           "Filename:                   ", [&] {
                               kit::Form form;
                               kit::form_add_text(form, 1, 13, field, sizeof field,
                                                  std::string(ConfigurationFileName::kLength, 'X'));
                               return kit::form_run(form, kit::window_current());
                           });
    file.name = shell::entered_name(field);
    return key == platform::kKeyEsc ? 0 : 1;
}

int save_drive_parameters(const ConfigurationFileName& file) {
    if (file.name.find_first_not_of(' ') == std::string::npos) return 1;
    hardware::Availability handling;
    if (!hardware::available_or_refuse(hardware::Utility::SaveDriveParameters, handling)) return 0;
    // The new file replaces an old one only once it is whole.
    platform::AtomicFile out;
    if (!out.open(file.name)) {
        shell::show_message(shell::kDefaultRow, shell::kCentred,
                            " Error Creating Configuration File ", file.name);
        return 1;
    }
    const link::ParametersResult saved = shell::with_notice(
        shell::kDefaultRow, shell::kCentred, " Saving Configuration ", file.name, [] {
            DebugMessages debug;
            return link::save_drive_parameters(serial::comm_line(), hardware::hardware_code(),
                                               debug);
        });
    if (!ended_well(saved, file.name)) return 1;
    // Empty values would replace saved ones: only when the user says so.
    if (const size_t missing = link::unanswered(saved).size();
        missing > 0 &&
        !shell::ask_yes_no(
            shell::kDefaultRow, shell::kCentred, " Saving Configuration ",
            std::to_string(missing) + " Parameter(s) got no answer. Save anyway (Y/N) ? ")) {
        out.abandon();
        return 1;
    }
    out.write(link::parameter_file_text(saved));
    if (!out.commit()) {
        shell::show_message(shell::kDefaultRow, shell::kCentred,
                            " Error Writing Configuration File ", file.name);
        return 1;
    }
    return 0;
}

int restore_drive_parameters(const ConfigurationFileName& file) {
    hardware::Availability handling;
    if (!hardware::available_or_refuse(hardware::Utility::RestoreDriveParameters, handling))
        return 0;
    platform::TextReader in;
    if (!in.open(file.name)) {
        shell::show_message(shell::kDefaultRow, shell::kCentred,
                            " Configuration File does NOT exist ", file.name);
        return 1;
    }
    std::string text;
    for (int byte; (byte = in.get()) != EOF;)
        text += char(byte);
    in.close();
    const link::RestoreResult restored = shell::with_notice(
        shell::kDefaultRow, shell::kCentred, " Restoring Configuration ", file.name, [&] {
            link::Observer quiet;
            return link::restore_drive_parameters(serial::comm_line(), hardware::hardware_code(),
                                                  text, quiet);
        });
    return ended_well(restored, file.name) ? 0 : 1;
}

}  // namespace tolmar::utilities

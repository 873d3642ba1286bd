// The Download Menu's program download: the file, the check of an
// 8120/8140 program and the windows around the download job of the
// controller link, which shows its echo in the progress window.
#include "utilities/download.h"

#include "hardware/hardware.h"
#include "kit/input.h"
#include "kit/menu.h"
#include "kit/window.h"
#include "link/program_transfer.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "serial/serial_port.h"
#include "shell/dialogs.h"
#include "shell/file_picker.h"
#include "shell/key_legend.h"
#include "shell/screen_ops.h"
#include "syntax/front_end.h"
#include "syntax/screen/syntax_screen.h"
#include "syntax/zemo/program_image.h"
#include "utilities/transfer.h"

namespace tolmar::utilities {

namespace {

using hardware::Handling;

constexpr std::string_view kErrorTitle = " DOWNLOAD ERROR ";
constexpr std::string_view kTitle = " DOWNLOAD UTILITY ";
constexpr std::string_view kWarningTitle = " DOWNLOAD WARNING ";

// The download's windows: the clear-memory question, the progress window in
// which the echo shows, and the ESC-then-Y abort question.
class DownloadWindows : public link::Observer {
  public:
    explicit DownloadWindows(const std::string& name) : name_(name) {}

    void show(uint8_t byte) override { serial::comm_show_byte(byte); }
    // ESC then Y stops the download; any other key is thrown away.
    bool abort_requested() override {
        if (kit::key_waiting())
            aborted_ = escape_abort_requested(" DOWNLOAD ABORT ",
                                              "Abort Downloading Process (Y/N) ? ") == 1;
        return aborted_;
    }
    bool may_abort() const override { return true; }
    bool clear_memory() override {
        return shell::ask_yes_no(shell::kDefaultRow, shell::kCentred, kTitle,
                                 "Clear memory on Position Controller before Downloading (Y/N) ? ");
    }
    void sending() override {
        if (!progress_)
            progress_ = open_progress_window(" Downloading ", name_,
                                             " Press ESCAPE to Abort the Download ");
    }

  private:
    const std::string& name_;
    kit::ScopedWindow progress_;  // opened when the sending starts
    bool aborted_ = false;
};

// The file as a text-mode read gives it: CR LF as LF, up to a Ctrl-Z.
std::string program_text(platform::TextReader& file) {
    std::string text;
    for (int byte; (byte = file.get()) != EOF;)
        text += char(byte);
    file.close();
    return text;
}

// The longest text a message window shows whole.
constexpr size_t kLongestText = 72;

// What the controller said besides its echoes, and echoes that were other
// bytes, each in a warning before the completion.
void say_what_differed(const link::DownloadResult& result) {
    if (result.answer_count > 0)
        shell::show_message(shell::kDefaultRow, shell::kCentred, kWarningTitle,
                            ("The controller answered " + std::to_string(result.answer_count) +
                             " line(s), the first: " + result.answers.front())
                                .substr(0, kLongestText));
    if (result.differed > 0)
        shell::show_message(shell::kDefaultRow, shell::kCentred, kWarningTitle,
                            std::to_string(result.differed) +
                                " echo(es) differed from the bytes sent, the first at byte " +
                                std::to_string(result.first_difference) + ".");
}

// The message after a download that ran.
void say_how_it_ended(const link::DownloadResult& result) {
    switch (result.outcome) {
        case link::Outcome::kCompleted:
            say_what_differed(result);
            shell::show_message(shell::kDefaultRow, shell::kCentred, kTitle,
                                " The Download is Completed ! ");
            break;
        case link::Outcome::kAborted:
            shell::show_message(shell::kDefaultRow, shell::kCentred, kTitle,
                                " The Download has been ABORTED !");
            break;
        case link::Outcome::kSilent:
            shell::show_message(shell::kDefaultRow, shell::kCentred, kErrorTitle,
                                "The controller did not answer: " + std::to_string(result.done) +
                                    " of " + std::to_string(result.total) + " bytes sent.");
            break;
        default:  // a line that went away has been said by the port
            break;
    }
}

}  // namespace

std::optional<std::string> checked_program_image(const std::string& name) {
    const syntax::FileCheck check = syntax::check_file_shown(
        name, syntax::kZemoMode, syntax::keyword_table(hardware::hardware_code()));
    // The first test catches a check that could not run, the second a program with errors. The
    // closing RESOLVE marks the image valid only at an error count of 0, and an undefined label
    // found in that same step is already counted by then.
    if (check.result.status != syntax::CheckStatus::kChecked ||
        !zemo::zemo_image_valid(check.image))
        return std::nullopt;
    return std::string(zemo::zemo_image_text(check.image));
}

void download_program() {
    kit::set_help_topic("DOWNLOAD");
    hardware::Availability availability;
    if (!hardware::available_or_refuse(hardware::Utility::DownloadProgram, availability)) return;

    const kit::ScopedWindow utility(0, 0, 23, 79, "ORVANTEK Download Utility");
    kit::window_clear(utility);
    shell::key_definitions_box();
    kit::window_print(utility, 19, 10, "<ESCAPE>   Return to Main Menu.");
    const std::string name = shell::ask_file_name();
    if (name.find_first_not_of(' ') == std::string::npos) return;
    kit::window_clear(utility);
    platform::TextReader file;
    if (!file.open(name)) {
        shell::show_message(shell::kDefaultRow, shell::kCentred, kErrorTitle,
                            "File Does Not Exist.");
        return;
    }
    std::string program = program_text(file);
    kit::window_set_current(utility);
    {
        DownloadWindows windows(name);
        std::optional<std::string> image;
        if (availability.handling == Handling::ZemoProtocol) {
            // The check shows over the progress window; its image is what goes.
            windows.sending();
            image = checked_program_image(name);
            if (!image)
                shell::show_message(
                    shell::kDefaultRow, shell::kCentred, kErrorTitle,
                    "The program has syntax errors: see " + syntax::listing_file_name(name));
        }
        if (image || availability.handling != Handling::ZemoProtocol) {
            if (image) program = std::move(*image);
            const link::DownloadResult result = link::download_program(
                serial::comm_line(), hardware::hardware_code(), program, windows);
            serial::comm_check_line();
            say_how_it_ended(result);
        }
    }
    kit::push_key(platform::kKeyUp);
    kit::push_key(platform::kKeyUp);
}

uint16_t run_download_menu(kit::Menu& download_menu) {
    return kit::run_menu(download_menu);
}

uint16_t download_menu_action(kit::Menu& menu, ConfigurationFileName& file) {
    const int value = menu.chosen_argument();
    if (value == 1)
        download_program();
    else if (value == 2) {
        // ESC makes the question return 0 and skips the restore, yet the edited name stays in file
        // for the next time.
        if (ask_configuration_file_name(file)) restore_drive_parameters(file);
    } else
        return uint16_t(value);
    return 0;
}

}  // namespace tolmar::utilities

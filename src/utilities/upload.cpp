// The Upload Menu's program upload: the file and the windows around the
// upload job of the controller link. The file is written in text mode (each
// LF as CR LF) as the blocks come.
#include "utilities/upload.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "hardware/hardware.h"
#include "kit/form.h"
#include "kit/input.h"
#include "kit/menu.h"
#include "kit/window.h"
#include "link/program_transfer.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "serial/serial_port.h"
#include "shell/dialogs.h"
#include "shell/file_picker.h"
#include "shell/screen_ops.h"
#include "syntax/zemo/convert_listing.h"
#include "utilities/transfer.h"

namespace tolmar::utilities {

namespace {

using hardware::Handling;

constexpr int kEarlyExit = 256;

// The upload's windows and its file: the listing shows in the progress
// window and each block goes to the file as the job cuts it.
class UploadWindows : public link::Observer {
  public:
    explicit UploadWindows(platform::AtomicFile& file) : file_(file) {}

    void show(uint8_t byte) override { serial::comm_show_byte(byte); }
    bool abort_requested() override {
        if (kit::key_waiting())
            aborted_ =
                escape_abort_requested(" UPLOAD ABORT ", "Abort Uploading Process (Y/N) ? ") == 1;
        return aborted_;
    }
    bool may_abort() const override { return true; }
    bool take_block(std::string_view text) override {
        const std::string on_disk = link::listing_on_disk(text);
        if (file_.write(on_disk) && file_.flush()) return true;
        shell::show_message(shell::kDefaultRow, shell::kCentred, " UPLOAD ERROR ",
                            "Error while writing to disk file.");
        write_failed_ = true;
        return false;
    }
    std::optional<std::string> next_address(std::string_view suggested) override {
        return ask_next_address(suggested);
    }
    bool write_failed() const { return write_failed_; }

  private:
    platform::AtomicFile& file_;
    bool aborted_ = false;
    bool write_failed_ = false;
};

// Codes 1 and 3: the listing turned back into source; a file that cannot be
// converted is said and stays as uploaded.
void convert_listing(Handling protocol, const std::string& name) {
    const zemo::ConversionResult result = protocol == Handling::Code1Protocol
                                              ? zemo::convert_listing_code1(name)
                                              : zemo::convert_listing_code3(name);
    if (!result.converted && !result.message.empty())
        shell::show_message(shell::kDefaultRow, shell::kCentred, zemo::kConversionErrorTitle,
                            result.message);
}

// Codes 2 and 5: the listing's last 4 bytes on disk go; a shorter file stays.
void shorten_listing(const std::string& name) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(name, error);
    if (!error && size >= link::kListingTail)
        std::filesystem::resize_file(name, size - link::kListingTail, error);
}

// The end of an upload whose file was replaced, or kept where nothing came
// to replace it: the message and the conversion or shortening by hardware code.
void finish_upload(const link::UploadResult& upload, Handling protocol, const std::string& name) {
    // A line that went away has been said by the port; the old file stays.
    if (upload.outcome == link::Outcome::kLineError) {
        shell::show_message(shell::kDefaultRow, shell::kCentred, " UPLOAD ERROR ",
                            "Upload incomplete: " + name + " left as it was.");
        return;
    }
    if (!upload.received) {
        shell::show_message(shell::kDefaultRow, shell::kCentred, " UPLOAD UTILITY ERROR ",
                            "Upload timeout (no data read)");
        return;
    }
    const bool aborted = upload.outcome == link::Outcome::kAborted;
    if (upload.listing.empty() && !aborted) {
        shell::show_message(shell::kDefaultRow, shell::kCentred, " UPLOAD UTILITY ERROR ",
                            "Nothing was listed: " + name + " left as it was.");
        return;
    }
    shell::show_message(shell::kDefaultRow, shell::kCentred, " UPLOAD UTILITY ",
                        aborted ? "Upload Aborted." : "Upload completed");
    // An upload stopped before its first line left the old file as it was.
    if (upload.listing.empty()) return;
    if (protocol == Handling::VavuvoProtocol)
        shorten_listing(name);
    else
        convert_listing(protocol, name);
}

}  // namespace

std::optional<std::string> ask_next_address(std::string_view suggested) {
    char field[4] = "   ";
    suggested.copy(field, std::min<size_t>(suggested.size(), 3));
    const kit::ScopedWindow window(2, 1, 4, 78, "");
    kit::window_clear(window);
    kit::window_print(window, 0, 2,
                      "NEXT ADDRESS:      Enter address to continue upload, or ESC to exit");
    kit::Form form;
    kit::form_add_text(form, 0, 16, field, sizeof field, "999");
    const int key = kit::form_run(form, window);
    if (key == platform::kKeyEsc || std::string_view(field) == "   ") return std::nullopt;
    return std::string(field);
}

int upload_program() {
    hardware::Availability availability;
    if (!hardware::available_or_refuse(hardware::Utility::UploadProgram, availability))
        return kEarlyExit;
    const kit::ScopedWindow utility(0, 0, 23, 79, "ORVANTEK Upload utility");
    kit::window_clear(utility);
    shell::print_centred(21, 1, 80, "\x11\xD9 <Enter> = Select,  ESCAPE = Exit");
    kit::set_help_topic("UPLOAD");
    const std::string name = shell::ask_file_name();
    if (name.find_first_not_of(' ') == std::string::npos) return kEarlyExit;
    kit::window_clear(utility);
    if (platform::file_exists(name) &&
        !shell::ask_yes_no(shell::kDefaultRow, shell::kCentred, " UPLOAD FILE WARNING ",
                           name + " Aready Exists! OK to Overwrite this file (Y/N) ? "))
        return kEarlyExit;
    // The file is replaced only once the upload has a listing to put in its
    // place and it was written whole.
    platform::AtomicFile file;
    if (!file.open(name)) {
        shell::show_message(shell::kDefaultRow, shell::kCentred, " UPLOAD ERROR ",
                            "File could not be opened.");
        return kEarlyExit;
    }
    const kit::ScopedWindow progress =
        open_progress_window(" Uploading ", name, " Press ESCAPE to Abort the Upload ");

    UploadWindows windows(file);
    const link::UploadResult upload =
        link::upload_program(serial::comm_line(), hardware::hardware_code(), windows);
    serial::comm_check_line();
    bool written = !windows.write_failed();
    if (!written || upload.listing.empty() || upload.outcome == link::Outcome::kLineError) {
        file.abandon();
    } else if (!file.commit()) {
        // A write that fails only when the file is closed is a write error too.
        shell::show_message(shell::kDefaultRow, shell::kCentred, " UPLOAD ERROR ",
                            "Error while writing to disk file.");
        written = false;
    }
    if (written) finish_upload(upload, availability.handling, name);
    return written ? 0 : kEarlyExit;
}

uint16_t run_upload_menu(kit::Menu& upload_menu) {
    return kit::run_menu(upload_menu);
}

uint16_t upload_menu_action(kit::Menu& menu, ConfigurationFileName& file) {
    // upload_program's result is dropped, so the menu gets 0 after an early exit too.
    const int value = menu.chosen_argument();
    if (value == 1)
        upload_program();
    else if (value == 2) {
        if (ask_configuration_file_name(file)) save_drive_parameters(file);
    } else
        return uint16_t(value);
    return 0;
}

}  // namespace tolmar::utilities

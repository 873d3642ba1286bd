// The program download. The abort flag lives in the Download object of one
// download; the controller's echo is shown in the progress window.
#include "utilities/download.h"

#include "hardware/hardware.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/kit/input.h"
#include "platform/kit/menu.h"
#include "platform/kit/window.h"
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
using serial::comm_send_show_echo;
using serial::comm_send_wait_reply;

// Sends a picked file to the controller byte by byte, in one of three protocol forms.
// download_program deals with the user, the windows and the opening of the file, then hands the
// reader to a Download object, whose transmit picks the send loop. Two loops read the file in
// blocks; the code 3 loop leaves the reader alone and sends the image that checked_program_image
// builds from the file's name. The loops poll for an abort before each byte and share one flag,
// which download_program reads afterwards to choose its closing message.
constexpr uint8_t kInterrupt = 0x03;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kEscape = 0x1B;
constexpr size_t kBlockSize = 500;
constexpr uint16_t kLineTicks = 2;

constexpr std::string_view kErrorTitle = " DOWNLOAD ERROR ";
constexpr std::string_view kTitle = " DOWNLOAD UTILITY ";

class Download {
  public:
    Download(Handling protocol, platform::TextReader& file) : protocol_(protocol), file_(file) {}

    // Sends by the protocol; false when nothing may be sent (code 3 with
    // errors, after its message).
    bool transmit(const std::string& name);
    bool aborted() const { return aborted_; }

  private:
    // ESC then Y sets the flag; any other key is thrown away.
    bool abort_requested() {
        // The flag is rewritten whenever a key is waiting, so a later key without a Y would turn a
        // set flag back to false. The send loops therefore leave through aborted_ instead of
        // polling again.
        if (kit::key_waiting())
            aborted_ = escape_abort_requested(" DOWNLOAD ABORT ",
                                              "Abort Downloading Process (Y/N) ? ") == 1;
        return aborted_;
    }
    // The next block of the file, up to 500 bytes; empty at its end.
    std::string read_block();
    void send_code1();
    void send_vavuvo();
    bool send_code3(const std::string& name);

    Handling protocol_;
    platform::TextReader& file_;
    bool aborted_ = false;
};

void echo_each(std::string_view bytes) {
    for (char byte : bytes)
        comm_send_show_echo(uint8_t(byte));
}

std::string Download::read_block() {
    std::string block;
    // The size is tested before the read, so the byte after a full block stays in the reader for
    // the next call instead of being taken and lost.
    for (int byte; block.size() < kBlockSize && (byte = file_.get()) != EOF;)
        block += char(byte);
    return block;
}

void Download::send_code1() {
    echo_each("AC\r");
    platform::clock_sleep_ms(kLongPauseMs);
    echo_each("e\r");
    platform::clock_sleep_ms(kLongPauseMs);
    // At the end of the file the empty block ends the loop before the keyboard is polled, so a key
    // pressed after the last byte no longer aborts.
    for (std::string block; !(block = read_block()).empty() && !abort_requested();) {
        for (char byte : block) {
            if (abort_requested()) break;
            comm_send_show_echo(byte == kLineFeed ? kCarriageReturn : uint8_t(byte));
            // Both pauses run for each byte, 5 + 50 = 55 ms, so a full block of 500 bytes takes at
            // least 27.5 seconds. Polling per byte keeps an abort from waiting that long.
            platform::clock_sleep_ms(kShortPauseMs);
            platform::clock_sleep_ms(kLongPauseMs);
        }
        if (aborted_) break;
    }
    // The closing ESC and carriage return go out after an abort too, since the loops merely break.
    comm_send_wait_reply(kEscape);
    comm_send_wait_reply(kCarriageReturn);
}

void Download::send_vavuvo() {
    // Drops what arrived earlier, such as replies to the interrupt bytes, before the program goes
    // out. This form has no opening commands and no closing ESC.
    serial::comm_flush_input();
    for (std::string block; !(block = read_block()).empty() && !abort_requested();) {
        for (char byte : block) {
            if (abort_requested()) break;
            comm_send_show_echo(byte == kLineFeed ? kCarriageReturn : uint8_t(byte));
        }
        if (aborted_) break;
    }
}

bool Download::send_code3(const std::string& name) {
    // The check runs before the first byte is sent, so a refused program sends nothing at all.
    const std::optional<std::string> image = checked_program_image(name);
    if (!image) {
        shell::show_message(
            shell::kDefaultRow, shell::kCentred, kErrorTitle,
            "The program has syntax errors: see " + syntax::listing_file_name(name));
        return false;
    }
    echo_each("A1\r");
    shell::wait_ticks(kLineTicks);
    echo_each("e\r");
    shell::wait_ticks(kLineTicks);
    for (char byte : *image) {
        if (abort_requested()) break;
        if (byte == kLineFeed) {
            comm_send_show_echo(kCarriageReturn);
            shell::wait_ticks(kLineTicks);
        } else {
            comm_send_show_echo(uint8_t(byte));
        }
    }
    comm_send_wait_reply(kEscape);
    comm_send_wait_reply(kCarriageReturn);
    return true;
}

// Only the code 3 branch can return false; an aborted send still returns true and shows in
// aborted().
bool Download::transmit(const std::string& name) {
    switch (protocol_) {
        case Handling::Code1Protocol:
            send_code1();
            return true;
        case Handling::VavuvoProtocol:
            send_vavuvo();
            return true;
        case Handling::ZemoProtocol:
            return send_code3(name);
        default:
            return true;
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

    kit::Window* utility = kit::window_open(0, 0, 23, 79, "ORVANTEK Download Utility");
    kit::window_clear(utility);
    shell::key_definitions_box();
    kit::window_print(utility, 19, 10, "<ESCAPE>   Return to Main Menu.");
    const char* picked = shell::pick_file_name();
    const std::string name = picked ? shell::entered_name(picked) : std::string();
    if (name.find_first_not_of(' ') == std::string::npos) {
        kit::window_close(utility);
        return;
    }
    kit::window_clear(utility);
    platform::TextReader file;
    // Opened for code 3 as well, so a missing file is reported here, before the check runs or the
    // port is used.
    if (!file.open(name)) {
        shell::show_message(shell::kDefaultRow, shell::kCentred, kErrorTitle,
                            "File Does Not Exist.");
        kit::window_close(utility);
        return;
    }
    kit::window_set_current(utility);
    serial::comm_flush_input();
    if (availability.handling == Handling::VavuvoProtocol) {
        serial::comm_send_byte(kInterrupt);
        serial::comm_send_byte(kInterrupt);
        // The two interrupt bytes have gone out whatever the answer is. Yes adds the four bytes of
        // the new command, each waiting for its reply.
        if (shell::ask_yes_no(shell::kDefaultRow, shell::kCentred, kTitle,
                              "Clear memory on Position Controller before Downloading (Y/N) ? "))
            for (char byte : std::string_view("new\r"))
                comm_send_wait_reply(uint8_t(byte));
    }
    kit::Window* progress =
        open_progress_window(" Downloading ", name, " Press ESCAPE to Abort the Download ");

    Download download(availability.handling, file);
    // False means that the code 3 refusal has already been shown, so no closing message follows;
    // the file and both windows are closed either way.
    const bool sent = download.transmit(name);
    if (sent) shell::wait_ticks(kLineTicks);
    file.close();
    if (sent)
        shell::show_message(shell::kDefaultRow, shell::kCentred, kTitle,
                            download.aborted() ? " The Download has been ABORTED !"
                                               : " The Download is Completed ! ");
    kit::window_close(progress);
    kit::window_close(utility);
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

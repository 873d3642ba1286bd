// The program upload. The file is written in text mode (each LF as CR LF)
// as the blocks come; one Upload object holds the state of one upload.
#include "utilities/upload.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "hardware/hardware.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/kit/form.h"
#include "platform/kit/input.h"
#include "platform/kit/menu.h"
#include "platform/kit/window.h"
#include "serial/serial_port.h"
#include "shell/dialogs.h"
#include "shell/file_picker.h"
#include "shell/screen_ops.h"
#include "syntax/zemo/convert_listing.h"
#include "utilities/transfer.h"

namespace tolmar::utilities {

namespace {

using hardware::Handling;

// Sends the controller its list command and stores the answer in a disk file that the user picks.
// upload_program opens the file and the windows and hands the file to an Upload, whose run loop
// alternates between collect, which fills a block from the serial line, and append, which writes
// it out. Vavuvo blocks go to disk whole; for the other protocols cut_listing_block decides what
// is written, what is carried over and when to stop. finish_upload runs only after the file is
// closed, because the conversion and the shortening work on it by name.
constexpr uint8_t kInterrupt = 0x03;
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr uint16_t kQuietSeconds = 2;
// The Vavuvo DUVIR listing ends with "OK" CR LF, which the upload takes off.
constexpr uintmax_t kListingTail = 4;
constexpr int kEarlyExit = 256;

// The FILE is borrowed: upload_program opens it and closes it once run has returned. received_ is
// never set back, and run stops as soon as aborted_ is true, so finish_upload can read both flags
// afterwards.
class Upload {
  public:
    Upload(Handling protocol, std::FILE* file) : protocol_(protocol), file_(file) {}

    // The list command, then blocks until the listing ends, the user aborts
    // or a write fails (false, after its message).
    bool run();
    bool received() const { return received_; }
    bool aborted() const { return aborted_; }

  private:
    // Does not block while no key waits; after ESC the question holds up the transfer until it is
    // answered.
    bool abort_requested() {
        if (kit::key_waiting())
            aborted_ =
                escape_abort_requested(" UPLOAD ABORT ", "Abort Uploading Process (Y/N) ? ") == 1;
        return aborted_;
    }
    void send_list_command();
    // Bytes until the block is full or the line was quiet for 2 seconds;
    // true when it filled up.
    bool collect(std::string& block);
    bool append(std::string_view text);

    Handling protocol_;
    std::FILE* file_;
    bool received_ = false;
    bool aborted_ = false;
};

void send_waiting_each(std::string_view bytes) {
    for (char byte : bytes)
        serial::comm_send_wait_reply(uint8_t(byte));
}

void Upload::send_list_command() {
    if (protocol_ == Handling::VavuvoProtocol) {
        // Input is flushed before the command and again after one received byte, whose value is
        // ignored, so what arrived up to then stays out of the first block.
        serial::comm_flush_input();
        send_waiting_each("list\r");
        serial::comm_receive(kQuietSeconds);
        serial::comm_flush_input();
    } else {
        send_waiting_each("L\r");
    }
}

bool Upload::collect(std::string& block) {
    while (block.size() < kUploadBlockSize) {
        if (abort_requested()) return false;
        const int16_t byte = serial::comm_receive(kQuietSeconds);
        // Zero counts as a quiet line. run gets false here as it does for an abort, and tells the
        // two apart by aborted_.
        if (byte == 0) return false;
        // Set before the CR test, so even a lone CR counts as data and finish_upload does not
        // report a timeout.
        received_ = true;
        serial::comm_show_byte(uint8_t(byte));
        // append puts a CR before each LF, so a CR kept here would be doubled on disk. Dropped CRs
        // do not count towards the 500 characters of a block.
        if (char(byte) != kCarriageReturn) block += char(byte);
    }
    return true;
}

bool Upload::append(std::string_view text) {
    std::string on_disk;
    for (char byte : text) {
        if (byte == kLineFeed) on_disk += kCarriageReturn;
        on_disk += byte;
    }
    // Flushing each piece brings a write error to light here, while the transfer can still be
    // stopped, and not only at fclose.
    if (std::fwrite(on_disk.data(), 1, on_disk.size(), file_) == on_disk.size() &&
        std::fflush(file_) == 0)
        return true;
    shell::show_message(shell::kDefaultRow, shell::kCentred, " UPLOAD ERROR ",
                        "Error while writing to disk file.");
    return false;
}

bool Upload::run() {
    send_list_command();
    std::string carried;
    for (;;) {
        if (abort_requested()) return true;
        // The partial line from the last cut heads the new block and counts towards its size: with
        // 120 characters carried, collect adds at most 380. A moved-from string has an unspecified
        // value, hence the clear.
        std::string block = std::move(carried);
        carried.clear();
        const bool filled = collect(block);
        if (aborted_) return true;
        if (protocol_ == Handling::VavuvoProtocol) {
            // A short block does not end this protocol, only one that stays empty does: 1,200
            // characters without a pause come as 500, 500 and 200, and the next, empty block ends
            // the loop after 2 quiet seconds.
            if (block.empty()) return true;
            if (!append(block)) return false;
            continue;
        }
        BlockCut cut = cut_listing_block(block, filled);
        if (!cut.written.empty() && !append(cut.written)) return false;
        if (cut.ends) return true;
        carried = std::move(cut.carried);
        // A full block means that more may follow at once. After a pause Zemo gets a new command,
        // L120 and CR for the address 120, while the other protocol listens once more and ends if
        // nothing comes.
        if (filled || protocol_ != Handling::ZemoProtocol) continue;
        const std::optional<std::string> address = ask_next_address();
        if (!address) return true;
        serial::comm_send_wait_reply('L');
        send_waiting_each(*address);
        serial::comm_send_wait_reply(uint8_t(kCarriageReturn));
    }
}

// Codes 1 and 3: the listing turned back into source; a file that cannot be
// converted is said and stays as uploaded.
void convert_listing(Handling protocol, const std::string& name) {
    auto image = std::make_unique<zemo::ProgramImage>();
    const zemo::ConversionResult result = protocol == Handling::Code1Protocol
                                              ? zemo::convert_listing_code1(name, *image)
                                              : zemo::convert_listing_code3(name, *image);
    if (!result.converted && !result.message.empty())
        shell::show_message(shell::kDefaultRow, shell::kCentred, zemo::kConversionErrorTitle,
                            result.message);
}

// Codes 2 and 5: the listing's last 4 bytes on disk go; a shorter file stays.
void shorten_listing(const std::string& name) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(name, error);
    // The size test also keeps the unsigned subtraction from wrapping: 1,204 bytes become 1,200,
    // exactly 4 become an empty file, and 3 are left alone.
    if (!error && size >= kListingTail)
        std::filesystem::resize_file(name, size - kListingTail, error);
}

// The end of an upload whose file was written and closed: the message, the
// interrupt, and the conversion or shortening by hardware code.
int finish_upload(const Upload& upload, Handling protocol, const std::string& name,
                  kit::Window* progress, kit::Window* utility) {
    if (!upload.received()) {
        shell::show_message(shell::kDefaultRow, shell::kCentred, " UPLOAD UTILITY ERROR ",
                            "Upload timeout (no data read)");
        serial::comm_send_wait_reply(kInterrupt);
    } else {
        if (upload.aborted()) {
            shell::show_message(shell::kDefaultRow, shell::kCentred, " UPLOAD UTILITY ",
                                "Upload Aborted.");
            serial::comm_send_byte(kInterrupt);
        } else {
            shell::show_message(shell::kDefaultRow, shell::kCentred, " UPLOAD UTILITY ",
                                "Upload completed");
            serial::comm_send_wait_reply(kInterrupt);
        }
        if (protocol == Handling::VavuvoProtocol)
            shorten_listing(name);
        else
            convert_listing(protocol, name);
    }
    kit::window_close(progress);
    kit::window_close(utility);
    return 0;
}

}  // namespace

// A full block "10 A" LF "20 B" writes the first line with its LF and carries "20 B". When the
// line went quiet after "10 A" LF "20 B" LF ">", the second-to-last LF is at index 4, so only the
// first line is written.
BlockCut cut_listing_block(std::string_view block, bool filled) {
    BlockCut cut;
    if (block.empty()) {
        cut.ends = true;
        return cut;
    }
    const size_t last = block.rfind(kLineFeed);
    if (filled) {
        if (last == std::string_view::npos) {
            cut.written = block;
            return cut;
        }
        cut.written = block.substr(0, last + 1);
        cut.carried = block.substr(last + 1);
        return cut;
    }
    // With the last LF at index 0, last - 1 would wrap to npos and the search would find that same
    // LF again.
    const size_t second = last == std::string_view::npos || last == 0
                              ? std::string_view::npos
                              : block.rfind(kLineFeed, last - 1);
    if (second == std::string_view::npos || second == 0) {
        cut.ends = true;
        return cut;
    }
    cut.written = block.substr(0, second + 1);
    return cut;
}

std::optional<std::string> ask_next_address() {
    char field[4] = "   ";
    kit::Window* window = kit::window_open(2, 1, 4, 78, "");
    kit::window_clear(window);
    kit::window_print(window, 0, 2,
                      "NEXT ADDRESS:      Enter address to continue upload, or ESC to exit");
    kit::Form form;
    // The prompt starts at column 2 and leaves columns 15 to 20 blank, so the three characters
    // from column 16 fall into that gap.
    kit::form_add_text(form, 0, 16, field, sizeof field, "999");
    const int key = kit::form_run(form, window);
    kit::window_close(window);
    if (key == platform::kKeyEsc || std::string_view(field) == "   ") return std::nullopt;
    return std::string(field);
}

int upload_program() {
    hardware::Availability availability;
    if (!hardware::available_or_refuse(hardware::Utility::UploadProgram, availability))
        return kEarlyExit;
    kit::Window* utility = kit::window_open(0, 0, 23, 79, "ORVANTEK Upload utility");
    kit::window_clear(utility);
    shell::print_centred(21, 1, 80, "\x11\xD9 <Enter> = Select,  ESCAPE = Exit");
    kit::set_help_topic("UPLOAD");
    const char* picked = shell::pick_file_name();
    // A null pick becomes an empty name, which the blank test below treats as a cancelled choice.
    const std::string name = picked ? shell::entered_name(picked) : std::string();
    if (name.find_first_not_of(' ') == std::string::npos) {
        kit::window_close(utility);
        return kEarlyExit;
    }
    kit::window_clear(utility);
    // The question has to come before fopen, because mode "wb" empties an existing file at once.
    if (platform::file_exists(name) &&
        !shell::ask_yes_no(shell::kDefaultRow, shell::kCentred, " UPLOAD FILE WARNING ",
                           name + " Aready Exists! OK to Overwrite this file (Y/N) ? ")) {
        kit::window_close(utility);
        return kEarlyExit;
    }
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file) {
        shell::show_message(shell::kDefaultRow, shell::kCentred, " UPLOAD ERROR ",
                            "File could not be opened.");
        kit::window_close(utility);
        return kEarlyExit;
    }
    kit::Window* progress =
        open_progress_window(" Uploading ", name, " Press ESCAPE to Abort the Upload ");
    // The first block must not begin with bytes left from earlier traffic; only the Vavuvo command
    // flushes again by itself.
    serial::comm_flush_input();

    Upload upload(availability.handling, file);
    const bool written = upload.run();
    // A write that fails only when the file is closed is a write error too.
    if (std::fclose(file) != 0 && written)
        shell::show_message(shell::kDefaultRow, shell::kCentred, " UPLOAD ERROR ",
                            "Error while writing to disk file.");
    else if (written)
        return finish_upload(upload, availability.handling, name, progress, utility);
    // The controller is still told to stop listing, as after every list command.
    serial::comm_send_byte(kInterrupt);
    kit::window_close(progress);
    kit::window_close(utility);
    return kEarlyExit;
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

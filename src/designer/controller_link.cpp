// The designer's controller queries and profile download: the profile jobs
// of the controller link on the toolkit's port, with the notice and the
// messages of the designer.
#include "designer/controller_link.h"

#include <cstdio>
#include <string>

#include "kit/input.h"
#include "kit/window.h"
#include "platform/files.h"
#include "profile/profile_files.h"
#include "serial/serial_port.h"
#include "shell/dialogs.h"

namespace tolmar::designer {
namespace {

using shell::kCentred;
using shell::kDefaultRow;

template <class... Args>
std::string format(const char* pattern, Args... args) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// The record count in the notice window, over 32 blanks; ESC then Y stops
// the download, as it stops a program download.
class RecordNotice : public link::Observer {
  public:
    explicit RecordNotice(kit::Window* notice) : notice_(notice) {}
    bool may_abort() const override { return true; }
    bool abort_requested() override {
        return kit::key_waiting() &&
               shell::escape_abort_requested(" ABORT ", " Abort (Y/N) ? ") == 1;
    }
    void record(int number, bool again) override {
        kit::window_print(notice_, 2, 1, std::string(32, ' '));
        kit::window_print(
            notice_, 2, 1,
            format(again ? "  RETransmitting Line %4d" : "  Transmitting Line %4d", number));
    }

  private:
    kit::Window* notice_;
};

}  // namespace

int query_profile_size() {
    const link::QueryResult size = link::query_profile_size(serial::comm_line());
    serial::comm_check_line();
    return int(size.value);
}

long query_free_memory() {
    const link::QueryResult free = link::query_free_memory(serial::comm_line());
    serial::comm_check_line();
    return free.value;
}

bool download_profile(const std::string& file_name) {
    serial::comm_open();
    std::string text;
    if (!platform::file_read_text(file_name, text)) {
        shell::show_message(kDefaultRow, kCentred, file_name, " Cannot Find That File ! ");
        return false;
    }
    // A file cut short or not a download file at all is refused before
    // the controller is told to take a profile.
    if (const std::string fault = profile::download_text_fault(text); !fault.empty()) {
        shell::show_message(kDefaultRow, kCentred, file_name, " " + fault + " ");
        return false;
    }
    const link::ProfileResult sent = shell::with_notice(
        kDefaultRow, kCentred, file_name, " Downloading Profile to Controller ", [&] {
            RecordNotice notice(kit::window_current());
            return link::download_profile(serial::comm_line(), text, notice);
        });
    serial::comm_check_line();
    if (!sent.completed()) {
        shell::show_message(kDefaultRow, kCentred, kTransmissionErrorTitle,
                            format("Aborting Download, %d Lines Transmitted !", sent.taken));
        return false;
    }
    shell::show_message(
        kDefaultRow, kCentred, file_name,
        format(" Profile Download Is Completed, %d Lines of Data Transmitted ", sent.taken + 1));
    return true;
}

}  // namespace tolmar::designer

// The designer's flow for one run, with its state in one object: the
// parameters and points, the base name, and the loaded, modified and
// download-only flags.
#include "designer/profile_designer.h"

#include <cstdio>
#include <memory>

#include "designer/controller_link.h"
#include "designer/graph_parameters.h"
#include "designer/graph_screen.h"
#include "kit/form.h"
#include "kit/window.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "profile/controller_format.h"
#include "profile/graph/profile_editor.h"
#include "profile/graph/profile_graph.h"
#include "profile/model.h"
#include "profile/profile_files.h"
#include "shell/dialogs.h"
#include "shell/file_picker.h"
#include "shell/help_files.h"
#include "shell/screen_ops.h"
#include "terminal/keyboard.h"
#include "terminal/screen.h"
#include "terminal/terminal.h"

namespace tolmar::designer {

using namespace profile;
using shell::ask_yes_no;
using shell::kCentred;
using shell::kDefaultRow;
using shell::show_message;

namespace {

constexpr size_t kBaseNameLength = 8;
constexpr size_t kSaveFieldWidth = 12;
constexpr int kSaveFieldColumn = 24;
constexpr int kBytesPerSecond = 2930;  // the memory estimate's rate, for the warning's figure

constexpr const char* kDownloadTitle = " Download ";
constexpr const char* kDownloadQuestion = " Download To Controller (y/n) ?";

class DesignerRun {
  public:
    void run();

  private:
    ProfileParameters parameters_;
    PointList points_;
    PlotRectangle plot_;
    std::string base_name_;
    std::string profile_file_;
    bool loaded_ = false;
    bool modified_ = false;
    bool download_only_ = false;
    uint16_t download_byte_count_ = 0;
    long available_ = 0;

    bool open_profile();
    void check_memory();
    void warn_memory(long needed);
    bool edit_on_graph();
    bool save_dialog();
    enum class Offer { Declined, NoMemory, Attempted };
    Offer offer_download(bool refuse_without_memory);
    std::string download_file() const { return base_name_ + ".DLD"; }
};

// Step 2: a new profile's parameters, or a saved profile's files.
bool DesignerRun::open_profile() {
    if (ask_yes_no(kDefaultRow, kCentred, " Velocity Profile ", " Create NEW Profile (y/n) ? "))
        return ask_graph_parameters(parameters_);
    const std::string name = shell::ask_file_name();
    if (name.empty()) return false;
    base_name_ = profile_base_name(name);
    profile_file_ = base_name_ + ".BIN";
    const ProfileLoad load = load_profile_file(profile_file_, parameters_, points_);
    if (load.outcome == LoadOutcome::Refused) {
        show_message(kDefaultRow, kCentred, load.message_title, load.message_text);
        return false;
    }
    download_only_ = load.outcome == LoadOutcome::DownloadOnly;
    download_byte_count_ = load.download_byte_count;
    loaded_ = true;
    return true;
}

void DesignerRun::warn_memory(long needed) {
    show_message(kDefaultRow, kCentred, " WARNING ",
                 " The Controller Does NOT Have enough Memory ");
    char text[96];
    std::snprintf(text, sizeof text,
                  "Profile Will Take %6li Bytes, Controller Has %6li Bytes Free.", needed,
                  available_);
    show_message(kDefaultRow, kCentred, " WARNING ", text);
}

// Steps 3 and 4: what the controller has room for, with the warnings.
void DesignerRun::check_memory() {
    available_ = shell::with_notice(kDefaultRow, kCentred, " Memory Check ",
                                    " Checking Controller Memory ...", [] {
                                        const long size = query_profile_size();
                                        return size < 0 ? size : size + query_free_memory();
                                    });
    if (available_ < 0)
        show_message(kDefaultRow, kCentred, " WARNING ",
                     " The Controller Does NOT Support Velocity Profiles ");
    else if (!download_only_ && profile_memory_needed(parameters_.total_time) > double(available_))
        warn_memory(long(parameters_.total_time * float(kBytesPerSecond)));
    else if (download_only_ && available_ < long(download_byte_count_))
        warn_memory(download_byte_count_);
}

// Steps 6 to 9: the graph and the editor, then the text screen as it was.
bool DesignerRun::edit_on_graph() {
    kit::Window* text_window = kit::window_current();
    std::unique_ptr<GraphScreen> graph_screen =
        choose_graph_mode(shell::data_folders(shell::executable_path()));
    if (!graph_screen) {
        show_message(kDefaultRow, kCentred, " WARNING ", " NO Graph Mode Possible ");
        if (platform::screen_video_mode() == platform::kVideoModeMono)
            show_message(kDefaultRow, kCentred, " WARNING ", " Run MSHERC.COM and Try Again. ");
        return false;
    }
    graphics::Framebuffer& screen = *graph_screen->screen;
    plot_ = *plot_rectangle(screen.width(), screen.height());
    ProfileGraph graph(screen, plot_);
    graph.draw_frame(int(available_));
    graph_terminal::GraphDisplay& display = *graph_screen->display;
    const EditorIo io{[&] {
                          // The key wait ends without a key when a resize
                          // cleared the terminal: the picture is sent again.
                          for (;;) {
                              display.present(screen, graph.text());
                              // A terminal that is gone ends the editor as ESC would.
                              if (!platform::terminal_is_open())
                                  return EditorKey{platform::kKeyEsc, false};
                              const int key = platform::keyboard_read();
                              if (key == platform::kNoKey) continue;
                              // Not acted on while the user cannot see the graph.
                              if (!display.showing()) {
                                  platform::terminal_beep();
                                  continue;
                              }
                              return EditorKey{key, platform::keyboard_shift_held()};
                          }
                      },
                      [] { platform::terminal_beep(); }};
    edit_profile(graph, parameters_, points_, modified_, io);
    graph_screen.reset();
    shell::hide_cursor();
    kit::window_set_current(text_window);
    return true;
}

// The save dialog: true when both files were written. A save that fails
// (no such folder, a full disk) asks for a name again, so the drawing is
// never lost to it; ESC or a blank name gives up.
bool DesignerRun::save_dialog() {
    for (;;) {
        std::string entry = base_name_;
        entry.resize(kSaveFieldWidth, ' ');
        char field[kSaveFieldWidth + 1] = {};
        entry.copy(field, kSaveFieldWidth);
        const int key = shell::with_notice(
            kDefaultRow, kCentred, " Save File ", "Save to the Filename:                ", [&] {
                kit::Form form;
                kit::form_add_text(form, 1, kSaveFieldColumn, field, sizeof field,
                                   std::string(40, 'X'));
                return kit::form_run(form, kit::window_current());
            });
        const std::string name = shell::entered_name(field);
        if (name.empty() || key == platform::kKeyEsc) return false;
        base_name_ = profile_base_name(name);
        const std::string download = download_file();
        if (platform::file_exists(download) &&
            !ask_yes_no(kDefaultRow, kCentred, download, " OK To OverWrite This File (y/n) ?"))
            return false;

        const ProfileFault download_fault = shell::with_notice(
            kDefaultRow, kCentred, " Saving DownLoad File ", download,
            [&] { return write_download_file(download, parameters_, points_, plot_); });
        if (download_fault != ProfileFault::None)
            show_message(kDefaultRow, kCentred, download, profile_fault_text(download_fault));

        // The profile file is written even when the download file could not
        // be, so the drawing is kept wherever one of them can go.
        profile_file_ = base_name_ + ".BIN";
        const ProfileFault profile_fault = shell::with_notice(
            kDefaultRow, kCentred, " Saving Graphics File ", profile_file_,
            [&] { return save_profile_file(profile_file_, parameters_, points_); });
        if (profile_fault != ProfileFault::None)
            show_message(kDefaultRow, kCentred, profile_file_, profile_fault_text(profile_fault));
        if (download_fault == ProfileFault::None && profile_fault == ProfileFault::None)
            return true;
    }
}

// The download question; on yes the memory test (when asked for) and the
// download, with the completion message when it succeeded.
DesignerRun::Offer DesignerRun::offer_download(bool refuse_without_memory) {
    if (!ask_yes_no(kDefaultRow, kCentred, kDownloadTitle, kDownloadQuestion))
        return Offer::Declined;
    if (refuse_without_memory &&
        profile_memory_needed(parameters_.total_time) > double(available_)) {
        show_message(kDefaultRow, kCentred, " ERROR ", " Not Enough Memory For Download ");
        return Offer::NoMemory;
    }
    if (download_profile(download_file()))
        show_message(kDefaultRow, kCentred, " Download Complete ",
                     " Profile Download Completed ! ");
    return Offer::Attempted;
}

void DesignerRun::run() {
    if (!open_profile()) return;
    check_memory();
    if (download_only_) {
        offer_download(false);
        return;
    }
    if (!edit_on_graph()) return;
    if (profile_file_.empty() || !platform::file_exists(profile_file_)) modified_ = true;
    if (modified_ &&
        ask_yes_no(kDefaultRow, kCentred, " Exiting Velocity Profile ", " Save To Disk (y/n) ? ") &&
        save_dialog()) {
        if (available_ < 0) return;
        const Offer offer = offer_download(true);
        if (offer == Offer::NoMemory) return;
        if (offer == Offer::Attempted) loaded_ = false;
    }
    if (loaded_) offer_download(true);
}

}  // namespace

std::string profile_base_name(const std::string& name) {
    return name.substr(0, std::min(name.find('.'), kBaseNameLength));
}

int run_profile_designer() {
    DesignerRun().run();
    return 0;
}

}  // namespace tolmar::designer

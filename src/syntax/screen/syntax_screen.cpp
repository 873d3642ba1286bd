// The toolkit's Syntax Checker: opens the checking window when the check
// starts, keeps what the window would show of the listing as the core
// writes it, and draws that and the line number on row 18 whenever the
// screen is due to be shown, and once more at the end; then come the
// core's messages. A large listing thus costs the screen a few byte
// operations a byte, not a window's worth of cells a line.
#include "syntax/screen/syntax_screen.h"

#include <cstdio>
#include <optional>

#include "hardware/hardware.h"
#include "kit/input.h"
#include "kit/scrolling_text.h"
#include "kit/window.h"
#include "platform/clock.h"
#include "shell/dialogs.h"
#include "shell/file_picker.h"
#include "shell/key_legend.h"
#include "shell/screen_ops.h"
#include "terminal/keyboard.h"

namespace tolmar::syntax {
namespace {

constexpr int kLineNumberRow = 18;
constexpr int kErrorTotalRow = 2;  // over the checking window, which stays in view
// The screen shows the check's progress this often; the clock is read once
// in so many lines, since reading it costs more than checking a short line.
constexpr int64_t kShowEveryMs = 100;
constexpr unsigned kLinesPerClockReading = 256;

void tell(std::string_view title, std::string_view text) {
    shell::show_message(shell::kDefaultRow, shell::kCentred, title, text);
}

void show_line_number(uint16_t line_number) {
    char text[48];
    std::snprintf(text, sizeof text, " Syntax Checking Line Number %i ", int(line_number));
    shell::put_text_centred(kLineNumberRow, 1, 80, text, 'R');
}

// Says when the check's progress is due to be shown again.
class ShowPace {
  public:
    bool due() {
        if (++lines_ % kLinesPerClockReading != 0) return false;
        if (platform::elapsed_ms_since(shown_at_) < kShowEveryMs) return false;
        shown_at_ = platform::clock_ms_since_midnight();
        return true;
    }

  private:
    unsigned lines_ = 0;
    int64_t shown_at_ = platform::clock_ms_since_midnight();
};

// The checking window and what it shows: the listing so far and the
// number of the line last checked.
struct CheckingScreen {
    kit::ScopedWindow window;
    std::optional<kit::ScrollingText> listing;
    uint16_t line_number = 0;  // 0: no line checked yet

    // Draws both into the screen model.
    void draw() const {
        if (listing) listing->show(window);
        if (line_number != 0) show_line_number(line_number);
    }
};

// The end of a check: a listing grown too large, or else the error total,
// said over the checking window, which still shows the listing, and then
// the window closed; or the window closed and then the message that there
// were no errors.
void show_summary(const CheckResult& result, kit::ScopedWindow& window) {
    if (result.status == CheckStatus::kListingTooLarge)
        shell::show_message(kErrorTotalRow, shell::kCentred, " SYNTAX CHECKER ERROR ",
                            check_status_text(result.status));
    else if (result.errors != 0)
        shell::show_message(kErrorTotalRow, shell::kCentred, " SYNTAX CHECKER ERROR ",
                            error_total_text(result.errors));
    window.close();
    if (result.status != CheckStatus::kListingTooLarge && result.errors == 0)
        tell(" SYNTAX CHECKER ", kNoErrorsText);
}

}  // namespace

FileCheck check_file_shown(const std::string& name, int mode, basic::KeywordTable keywords,
                           uintmax_t listing_limit) {
    CheckingScreen screen;
    ShowPace pace;
    CheckProgress progress;
    progress.started = [&screen] {
        screen.window = kit::ScopedWindow(3, 1, 17, 78, "Checking");
        if (screen.window)
            screen.listing.emplace(kit::window_rows(screen.window),
                                   kit::window_cols(screen.window));
    };
    progress.listed = [&screen](std::string_view bytes) {
        if (screen.listing) screen.listing->write(bytes);
    };
    progress.line_checked = [&screen, &pace](uint16_t line_number) {
        screen.line_number = line_number;
        if (!pace.due()) return;
        screen.draw();
        platform::platform_before_wait();  // shows the screen model on the terminal
    };
    const FileCheck done = check_file(name, mode, keywords, progress, listing_limit);
    const CheckStatus status = done.result.status;
    screen.draw();
    if (screen.window) show_summary(done.result, screen.window);
    if (status != CheckStatus::kChecked && status != CheckStatus::kListingTooLarge)
        tell(" SYNTAX CHECKER ERROR ", check_status_text(status));
    return done;
}

int run_syntax_checker() {
    hardware::Availability availability;
    if (!hardware::available_or_refuse(hardware::Utility::SyntaxChecker, availability)) return 1;
    const kit::ScopedWindow window(0, 0, 23, 79, "ORVANTEK Syntax Checker");
    kit::window_clear(window);
    shell::key_definitions_box();
    kit::set_help_topic("SYNTAX");
    const std::string name = shell::ask_file_name();
    if (name.empty()) return 0;
    kit::window_clear(window);
    const int code = hardware::hardware_code();
    check_file_shown(name, checker_mode(code), keyword_table(code));
    return 0;
}

}  // namespace tolmar::syntax

// The toolkit's Syntax Checker: opens the checking window when the check
// starts, shows the listing in it as the core writes it, puts the line
// number on row 18 after every line, and ends with the core's messages.
#include "syntax/screen/syntax_screen.h"

#include <cstdio>

#include "hardware/hardware.h"
#include "kit/input.h"
#include "kit/window.h"
#include "shell/dialogs.h"
#include "shell/file_picker.h"
#include "shell/key_legend.h"
#include "shell/screen_ops.h"

namespace tolmar::syntax {
namespace {

constexpr int kLineNumberRow = 18;
constexpr int kErrorTotalRow = 2;  // over the checking window, which stays in view

void tell(std::string_view title, std::string_view text) {
    shell::show_message(shell::kDefaultRow, shell::kCentred, title, text);
}

void show_line_number(uint16_t line_number) {
    char text[48];
    std::snprintf(text, sizeof text, " Syntax Checking Line Number %i ", int(line_number));
    shell::put_text_centred(kLineNumberRow, 1, 80, text, 'R');
}

// The end of a check: a listing grown too large, or else the error total,
// said over the checking window, which still shows the listing, and then
// the window closed; or the window closed and then the message that there
// were no errors.
void show_summary(const CheckResult& result, kit::Window* window) {
    if (result.status == CheckStatus::kListingTooLarge) {
        shell::show_message(kErrorTotalRow, shell::kCentred, " SYNTAX CHECKER ERROR ",
                            check_status_text(result.status));
        kit::window_close(window);
    } else if (result.errors != 0) {
        shell::show_message(kErrorTotalRow, shell::kCentred, " SYNTAX CHECKER ERROR ",
                            error_total_text(result.errors));
        kit::window_close(window);
    } else {
        kit::window_close(window);
        tell(" SYNTAX CHECKER ", kNoErrorsText);
    }
}

}  // namespace

FileCheck check_file_shown(const std::string& name, int mode, basic::KeywordTable keywords,
                           uintmax_t listing_limit) {
    kit::Window* window = nullptr;
    CheckProgress progress;
    progress.started = [&window] {
        window = kit::window_open(3, 1, 17, 78, "Checking");
        kit::window_set_cursor(window, 0, 0);
    };
    progress.listed = [](std::string_view bytes) {
        kit::window_write_scrolling(kit::window_current(), bytes);
    };
    progress.line_checked = show_line_number;
    const FileCheck done = check_file(name, mode, keywords, progress, listing_limit);
    const CheckStatus status = done.result.status;
    if (window) show_summary(done.result, window);
    if (status != CheckStatus::kChecked && status != CheckStatus::kListingTooLarge)
        tell(" SYNTAX CHECKER ERROR ", check_status_text(status));
    return done;
}

int run_syntax_checker() {
    hardware::Availability availability;
    if (!hardware::available_or_refuse(hardware::Utility::SyntaxChecker, availability)) return 1;
    kit::Window* window = kit::window_open(0, 0, 23, 79, "ORVANTEK Syntax Checker");
    kit::window_clear(window);
    shell::key_definitions_box();
    kit::set_help_topic("SYNTAX");
    const std::string name = shell::ask_file_name();
    if (name.empty()) {
        kit::window_close(window);
        return 0;
    }
    kit::window_clear(window);
    const int code = hardware::hardware_code();
    check_file_shown(name, checker_mode(code), keyword_table(code));
    kit::window_close(window);
    return 0;
}

}  // namespace tolmar::syntax

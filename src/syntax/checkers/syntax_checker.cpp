// The one place that knows both checkers: it picks the checker for a mode,
// and the mode for the selected hardware.
#include "syntax/checkers/syntax_checker.h"

#include "hardware/hardware.h"
#include "platform/kit/input.h"
#include "platform/kit/window.h"
#include "shell/file_picker.h"
#include "shell/key_legend.h"
#include "syntax/basic/basic_checker.h"
#include "syntax/zemo/zemo_checker.h"

namespace tolmar::syntax {
namespace {

int mode_of(hardware::Handling handling) {
    switch (handling) {
        case hardware::Handling::VavuvoChecker:
            return kVavuvoMode;
        case hardware::Handling::ZemoChecker:
            return kZemoMode;
        default:
            return -1;
    }
}

}  // namespace

int checker_mode(int code) {
    return mode_of(hardware::availability(hardware::Utility::SyntaxChecker, code).handling);
}

CheckStatus check_file(const std::string& name, int mode) {
    return check_file_with(name,
                           mode == kVavuvoMode ? basic::basic_checker() : zemo::zemo_checker());
}

int run_syntax_checker() {
    hardware::Availability availability;
    if (!hardware::available_or_refuse(hardware::Utility::SyntaxChecker, availability)) return 1;
    kit::Window* window = kit::window_open(0, 0, 23, 79, "ORVANTEK Syntax Checker");
    kit::window_clear(window);
    shell::key_definitions_box();
    kit::set_help_topic("SYNTAX");
    const char* picked = shell::pick_file_name();
    const std::string name = picked ? shell::entered_name(picked) : "";
    if (name.empty()) {
        kit::window_close(window);
        return 0;
    }
    set_error_count(0);
    kit::window_clear(window);
    check_file(name, mode_of(availability.handling));
    kit::window_close(window);
    return 0;
}

}  // namespace tolmar::syntax

/*
 * Runs the parameter window as a loop of two stages: the form edits local copies of the five
 * values, then a separate key wait accepts or abandons them. Accepted values go into a copy of the
 * caller's parameters, which is checked as a whole and stored only when it passes. A refusal shows
 * its message and returns to the form.
 */
#include "designer/graph_parameters.h"

#include <string>

#include "kit/form.h"
#include "kit/input.h"
#include "kit/window.h"
#include "platform/keys.h"
#include "profile/controller_format.h"
#include "shell/dialogs.h"

namespace tolmar::designer {

using namespace platform;

namespace {

constexpr int kFieldColumn = 25;

// The window's rows 6 to 8 for the form, or for the last ENTER or ESC.
void show_form_hint(kit::Window* window) {
    kit::window_print(window, 6, 2, " Press ESCAPE to Continue ...");
    kit::window_print(window, 7, 2, std::string(26, ' '));
    kit::window_print(window, 8, 2, std::string(26, ' '));
}

// Row 6 is blanked over 29 columns, the length of the form's hint, which would otherwise stay
// visible beside the new text.
void show_enter_hint(kit::Window* window) {
    kit::window_print(window, 6, 2, std::string(29, ' '));
    kit::window_print(window, 7, 2, " Press ENTER to Continue ");
    kit::window_print(window, 8, 2, "       ESCAPE to Abort ");
}

}  // namespace

bool ask_graph_parameters(profile::ProfileParameters& parameters) {
    const kit::ScopedWindow window(5, 20, 15, 58, " Graph Parameters ");
    if (window == nullptr) return false;
    kit::window_print(window, 1, 1, " Total Time : ");
    kit::window_print(window, 2, 1, " Minimum Velocity : ");
    kit::window_print(window, 3, 1, " Maximum Velocity : ");
    kit::window_print(window, 4, 1, " Maximum Accel.:");
    kit::window_print(window, 5, 1, " Maximum Decel.:");
    // The form edits these through the pointers given below, so they must outlive it. Declared
    // outside the loop, they keep what was typed after a refusal. Their order is the one read back
    // by index further down.
    double values[] = {parameters.total_time, parameters.min_velocity, parameters.max_velocity,
                       parameters.max_acceleration, parameters.max_deceleration};
    kit::Form form;
    kit::form_add_number(form, 1, kFieldColumn, &values[0], "######.##");
    kit::form_add_number(form, 2, kFieldColumn, &values[1], "-######.##");
    kit::form_add_number(form, 3, kFieldColumn, &values[2], "-######.##");
    kit::form_add_number(form, 4, kFieldColumn, &values[3], "######.##");
    kit::form_add_number(form, 5, kFieldColumn, &values[4], "######.##");
    for (;;) {
        show_form_hint(window);
        kit::form_run(form, window);
        show_enter_hint(window);
        // The form's own result is not used: leaving it with ESC still leads here, and only this
        // second key decides.
        int key = 0;
        while (key != kKeyEnter && key != kKeyEsc)
            key = kit::read_key();
        if (key == kKeyEsc) break;
        // Starting from a copy carries the start time through and leaves parameters unchanged if
        // the check fails.
        profile::ProfileParameters entered = parameters;
        entered.total_time = float(values[0]);
        // Done before the check, so a minimum of 3 with a maximum of 2 is checked as 0 and 2,
        // while -5 stays -5.
        entered.min_velocity = values[1] > 0.0 ? 0.0f : float(values[1]);
        entered.max_velocity = float(values[2]);
        entered.max_acceleration = float(values[3]);
        entered.max_deceleration = float(values[4]);
        const profile::ProfileFault fault = profile::check_parameters(entered);
        if (fault == profile::ProfileFault::None) {
            parameters = entered;
            return true;
        }
        shell::show_message(shell::kDefaultRow, shell::kCentred, " ERROR ",
                            profile::profile_fault_text(fault));
    }
    return false;
}

}  // namespace tolmar::designer

// The " Graph Parameters " window on the screen model, driven by keys: what
// it shows, what ENTER stores, what it refuses and what ESC leaves alone.
#include "designer/graph_parameters.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "support/headless.h"

namespace tolmar::designer {
namespace {

using namespace platform;
using testing::Headless;

// The whole script of keys and checks is queued before ask_graph_parameters runs, because that
// call holds control until the window closes. Each check sits between the keys it belongs to, so
// it sees the screen as it stands at that point of the dialogue.
TEST(GraphParameters, ShowsTheFiveValuesAndStoresWhatIsTypedWithAPositiveMinimumAsZero) {
    Headless h;
    profile::ProfileParameters parameters;
    h.check([] {
        EXPECT_EQ(Headless::text(5, 30, 18), " Graph Parameters ");
        EXPECT_EQ(Headless::text(7, 22, 14), " Total Time : ");
        EXPECT_EQ(Headless::text(11, 22, 16), " Maximum Decel.:");
        EXPECT_EQ(Headless::text(12, 23, 29), " Press ESCAPE to Continue ...");
        EXPECT_TRUE(Headless::shows("      1.00"));
        EXPECT_TRUE(Headless::shows("   1000.00"));
    });
    h.type("2");
    h.keys({kKeyDown});
    h.type("50");
    h.keys({kKeyDown});
    h.type("3000");
    h.keys({kKeyEsc});
    // The first ESC ends the typing without closing the window: the 29 columns of the earlier
    // prompt must be blank, and the choice between ENTER and ESCAPE appears on the two rows below.
    h.check([] {
        EXPECT_EQ(Headless::text(12, 23, 29), std::string(29, ' '));
        EXPECT_EQ(Headless::text(13, 23, 25), " Press ENTER to Continue ");
        EXPECT_EQ(Headless::text(14, 23, 23), "       ESCAPE to Abort ");
    });
    h.keys({kKeyEnter});
    ASSERT_TRUE(ask_graph_parameters(parameters));
    EXPECT_EQ(parameters.total_time, 2.0f);
    // 50 was typed, yet 0 is stored: a positive minimum is accepted without a message and lowered
    // to zero.
    EXPECT_EQ(parameters.min_velocity, 0.0f);
    EXPECT_EQ(parameters.max_velocity, 3000.0f);
    // The script never reaches this field, so it keeps the value it had.
    EXPECT_EQ(parameters.max_acceleration, 10000.0f);
    EXPECT_FALSE(Headless::shows("Graph Parameters"));
}

TEST(GraphParameters, ValuesTheProfileCannotTakeAreRefusedWithTheirLimit) {
    // Each row breaks one rule. A maximum of 0 equals the untouched minimum of 0, so equality is
    // refused too; -1000 to -500 is in order and within the limits, but leaves out 0.
    const struct {
        const char* total_time;
        const char* min_velocity;  // empty: left as it is
        const char* max_velocity;
        const char* message;
    } cases[] = {{"0", "", "1000", " Total Time Must Be Above 0 "},
                 {"30", "", "1000", " Total Time Must Be 22.36 Seconds Or Less "},
                 {"1", "", "0", " Maximum Velocity Must Be Above Minimum "},
                 {"1", "", "20000", " Velocities Must Lie Within -14648.43 To 14648.43 "},
                 {"1", "-1000", "-500", " The Velocity Range Must Include 0 "}};
    for (const auto& c : cases) {
        Headless h;
        profile::ProfileParameters parameters;
        h.type(c.total_time);
        h.keys({kKeyDown});
        h.type(c.min_velocity);
        h.keys({kKeyDown});
        h.type(c.max_velocity);
        h.keys({kKeyEsc, kKeyEnter});
        h.check([&] { EXPECT_TRUE(Headless::shows(c.message)) << c.message; });
        // The message closes, the form runs again; ESC twice aborts.
        h.keys({kKeyEnter, kKeyEsc, kKeyEsc});
        EXPECT_FALSE(ask_graph_parameters(parameters)) << c.message;
        // The refused entries must not have reached the caller's parameters, which still hold
        // their starting values.
        EXPECT_EQ(parameters.total_time, 1.0f) << c.message;
        EXPECT_EQ(parameters.min_velocity, 0.0f) << c.message;
        EXPECT_EQ(parameters.max_velocity, 1000.0f) << c.message;
    }
}

TEST(GraphParameters, EscapeLeavesEveryParameterAsItWas) {
    Headless h;
    profile::ProfileParameters parameters;
    // Set before the call, so the check at the end covers a value the caller supplied as well as
    // the default total time that the typed 7 would replace.
    parameters.start_time = 0.5f;
    h.type("7");
    h.keys({kKeyEsc, kKeyEsc});
    EXPECT_FALSE(ask_graph_parameters(parameters));
    EXPECT_EQ(parameters.total_time, 1.0f);
    EXPECT_EQ(parameters.start_time, 0.5f);
}

}  // namespace
}  // namespace tolmar::designer

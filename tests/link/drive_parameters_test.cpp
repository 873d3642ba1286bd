// The drive parameter save and restore jobs on a real serial line, a test
// controller answering: the values in order and the file made of them, and
// how a controller that falls silent or hangs up ends each job.
#include "link/drive_parameters.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "hardware/hardware.h"
#include "hardware/table/drive_parameters.h"
#include "link/link_test.h"
#include "support/controller_peer.h"

namespace tolmar::link {
namespace {

using testing::ControllerPeer;

const std::span<const std::string_view> kNames =
    hardware::drive_parameter_names(hardware::kCode8610);

// The value a drive holds for the parameter at a place of the list: each
// its own, some negative or with a fraction.
std::string value_at(size_t place) {
    return (place % 3 == 1 ? "-" : "") + std::to_string(place * 10) + (place % 2 ? ".5" : "");
}

// A drive: PRINT of a name answers its value on a new line.
ControllerPeer::Reply drive(const std::string& line) {
    for (size_t place = 0; place < kNames.size(); ++place)
        if (line == "PRINT " + std::string(kNames[place]))
            return ControllerPeer::Reply("\n" + value_at(place) + "\r\n");
    return "\n";
}

// What the save sends for the parameters before the one at place.
std::string questions_before(size_t place) {
    std::string sent = "\x03\x03";
    for (size_t i = 0; i < place; ++i)
        sent += "PRINT " + std::string(kNames[i]) + "\r";
    return sent;
}

class DriveParameterJobs : public LinkTest {
  protected:
    std::unique_ptr<ControllerPeer> controller;

    ~DriveParameterJobs() override { controller.reset(); }
    void answer(ControllerPeer::Rule rule) {
        controller = std::make_unique<ControllerPeer>(peer, std::move(rule));
    }
};

TEST_F(DriveParameterJobs, ASaveKeepsEveryValueInOrderAndMakesTheFileOfThem) {
    answer(drive);
    const ParametersResult saved = save_drive_parameters(line, hardware::kCode8610, observer);
    EXPECT_EQ(saved.outcome, Outcome::kCompleted) << saved.reason;
    ASSERT_EQ(saved.values.size(), kNames.size());
    std::string file;
    for (size_t place = 0; place < kNames.size(); ++place) {
        EXPECT_EQ(saved.values[place].first, kNames[place]);
        EXPECT_EQ(saved.values[place].second, value_at(place));
        file += std::string(kNames[place]) + " = " + value_at(place) + "\r\n";
    }
    EXPECT_EQ(observer.parameters, saved.values);
    EXPECT_EQ(parameter_file_text(saved), file);
    EXPECT_NE(file.find("CYCLE.COUNT = -10.5\r\nDIR = 20\r\n"), std::string::npos);
    EXPECT_EQ(controller->received(), questions_before(kNames.size()));
}

TEST_F(DriveParameterJobs, ASaveStopsAtTheFirstEchoThatDoesNotCome) {
    // Silent from the start, and from the second parameter's "PRINT" on.
    for (const size_t answered : {size_t(0), size_t(1)}) {
        SCOPED_TRACE(answered);
        answer(drive);
        const std::string asked = answered == 0 ? "" : questions_before(answered);
        controller->echo_only(ControllerPeer::first(asked.size()));
        RecordingObserver silent;
        const ParametersResult saved = save_drive_parameters(line, hardware::kCode8610, silent);
        EXPECT_EQ(saved.outcome, Outcome::kSilent);
        EXPECT_EQ(saved.values.size(), answered);
        EXPECT_EQ(silent.parameters, saved.values);
        const std::string sent = questions_before(answered) + "P";
        EXPECT_TRUE(controller->wait_received(sent.size(), 1000));
        EXPECT_EQ(controller->received(), sent);
        controller.reset();
    }
}

TEST_F(DriveParameterJobs, ALineThatGoesAwayDuringTheLastAnswerEndsTheSaveAsALineError) {
    const std::string last = "PRINT " + std::string(kNames.back());
    answer([last](const std::string& line) {
        if (line == last) return ControllerPeer::hang_up_after(30, "\n7");
        return drive(line);
    });
    const ParametersResult saved = save_drive_parameters(line, hardware::kCode8610, observer);
    EXPECT_EQ(saved.outcome, Outcome::kLineError);
    EXPECT_EQ(saved.reason, "device disconnected");
    EXPECT_EQ(saved.values.size(), kNames.size() - 1);
    EXPECT_EQ(observer.parameters, saved.values);
}

TEST_F(DriveParameterJobs, ARestoreNeedsNoLineFeedEchoAndStopsAtTheFirstOtherThatDoesNotCome) {
    const std::string text = "DIR = -1\nRATIO = 1.5\n";
    const struct {
        ControllerPeer::Echoes echoes;
        Outcome outcome;
        size_t done;
        std::string sent;
    } cases[] = {
        {[](size_t, char byte) { return byte != '\n'; }, Outcome::kCompleted, text.size(),
         "DIR = -1\n\rRATIO = 1.5\n\r\r"},
        {ControllerPeer::first(3), Outcome::kSilent, 3, "DIR "},
        {ControllerPeer::first(9), Outcome::kSilent, 9, "DIR = -1\n\r"},  // the line's CR
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        answer([](const std::string&) { return ""; });
        controller->echo_only(c.echoes);
        RecordingObserver restoring;
        const RestoreResult restored =
            restore_drive_parameters(line, hardware::kCodeTxVavuvo, text, restoring);
        EXPECT_EQ(restored.outcome, c.outcome) << restored.reason;
        EXPECT_EQ(restored.done, c.done);
        ASSERT_FALSE(restoring.progressed.empty());
        EXPECT_EQ(restoring.progressed.back(), std::make_pair(c.done, text.size()));
        EXPECT_EQ(controller->received(), c.sent);
        controller.reset();
    }
}

TEST_F(DriveParameterJobs, CodesWithoutDriveParametersAreRefusedWithNothingSent) {
    for (int16_t code : {hardware::kNoHardware, hardware::kCode8300, hardware::kCode8120,
                         hardware::kCodeTxIndexer}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(save_drive_parameters(line, code, observer).outcome, Outcome::kRefused);
        EXPECT_EQ(restore_drive_parameters(line, code, "DIR = 1\n", observer).outcome,
                  Outcome::kRefused);
    }
    EXPECT_EQ(line.bytes_sent(), 0u);
    EXPECT_TRUE(observer.parameters.empty());
    EXPECT_TRUE(observer.progressed.empty());
}

// A controller that floods its answer cannot hold the save, and the
// parameters that got no number are named.
TEST_F(DriveParameterJobs, AFloodedAnswerEndsAndUnansweredParametersAreNamed) {
    answer([](const std::string& line) -> ControllerPeer::Reply {
        if (line == "PRINT " + std::string(kNames[0])) return "\n" + std::string(3000, '7');
        if (line == "PRINT " + std::string(kNames[1])) return "\nno such thing\r\n";
        return drive(line);
    });
    const ParametersResult saved = save_drive_parameters(line, hardware::kCode8610, observer);
    EXPECT_EQ(saved.outcome, Outcome::kCompleted) << saved.reason;
    ASSERT_EQ(saved.values.size(), kNames.size());
    EXPECT_EQ(saved.values[0].second, std::string(ParameterAnswer::kCapacity, '7'));
    EXPECT_EQ(unanswered(saved), std::vector<std::string>{std::string(kNames[1])});
}

}  // namespace
}  // namespace tolmar::link

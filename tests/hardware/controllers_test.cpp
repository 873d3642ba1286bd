// The controller choices of the hardware table: the code each gives and
// the hard.cfg record that choosing it writes.
#include "hardware/table/controllers.h"

#include <gtest/gtest.h>

#include <string>

namespace tolmar::hardware {
namespace {

TEST(Controllers, EachChoiceGivesTheCodeOfItsPackage) {
    const struct {
        int number;
        int16_t code;
    } cases[] = {{0, 2}, {1, 3}, {2, 1}, {3, 5}, {-1, 0}, {4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(controller_code(c.number), c.code) << "controller " << c.number;
}

TEST(Controllers, TheRecordOfAChoiceIsWhatSelectHardwareWrites) {
    const ConfigRecord record = selected_config_record(3);
    const std::string bytes(record.begin(), record.end());
    EXPECT_EQ(bytes.substr(0, 2), std::string("\x05\x00", 2));
    EXPECT_EQ(bytes.substr(2, 40), std::string("8610/8710 Series  3\0", 20) + std::string(19, ' ') +
                                       std::string(1, '\0'));
    EXPECT_EQ(bytes.substr(42, 40), std::string("-S1 Discrete Speed Control 0\0", 29) +
                                        std::string(10, ' ') + std::string(1, '\0'));
}

}  // namespace
}  // namespace tolmar::hardware

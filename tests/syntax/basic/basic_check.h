// A test folder for the Vavuvo DUVIR checker: selects the hardware through a
// real "hard.cfg", checks a source file with the real front end and reads
// its listing back. The hardware selection the process had is put back
// afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "hardware/hardware.h"
#include "support/scratch_folder.h"
#include "syntax/basic/basic_checker.h"
#include "syntax/front_end.h"

namespace tolmar::basic {

// What the checker writes before the first line.
inline const std::string kBanner = "\r\n\n\nZEMO BASIC SYNTAX CHECKER ver 1.0\r\n\n";

class BasicCheck : public ::testing::Test {
  protected:
    testing::ScratchFolder folder{testing::ScratchFolder::kEmpty};

    BasicCheck() {
        const int16_t code = hardware::hardware_code();
        std::memcpy(saved_, &code, 2);
        std::memcpy(saved_ + 2, hardware::controller_text(), hardware::kTextSize);
        std::memcpy(saved_ + 2 + hardware::kTextSize, hardware::package_text(),
                    hardware::kTextSize);
        folder.enter();
        syntax::set_check_shown(false);
        select_hardware(hardware::kCodeTxVavuvo);
    }
    ~BasicCheck() override {
        folder.write("hard.cfg", std::string_view(saved_, sizeof saved_));
        hardware::read_hardware_config();
        syntax::set_check_shown(true);
    }

    void select_hardware(int code) {
        folder.write("hard.cfg", testing::ScratchFolder::hardware_config(
                                     code, code == hardware::kCode8610 ? "8610/8710 Series  3"
                                                                       : "TX100/TX400       0"));
        ASSERT_TRUE(hardware::read_hardware_config());
        ASSERT_EQ(hardware::hardware_code(), code);
    }

    // The listing file of a check of the source, byte for byte.
    std::string listing_of(std::string_view source) {
        folder.write("PROG.BAS", source);
        EXPECT_EQ(syntax::check_file_with("PROG.BAS", basic_checker()),
                  syntax::CheckStatus::kChecked);
        return folder.read("PROG.LST");
    }

    // The listing as the checker wrote it: the listing file stores each line
    // feed as CR LF.
    std::string check(std::string_view source) {
        std::string text = listing_of(source);
        for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; ++at)
            text.erase(at, 1);
        return text;
    }

  private:
    char saved_[hardware::kConfigSize];
};

// The end of a listing with errors, and of one without.
inline std::string error_total(int count) {
    return syntax::error_total_text(int16_t(count)) + "\n";
}
inline const std::string kNoErrors = "run\nNO ERRORS FOUND\n";

}  // namespace tolmar::basic

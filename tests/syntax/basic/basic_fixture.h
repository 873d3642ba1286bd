// A test folder for the Vavuvo DUVIR checker: checks a source file with the
// real front end, in a check of its own under the keyword table of the
// chosen hardware code, and reads its listing back. The check last run is
// kept for a look at its state.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "hardware/hardware.h"
#include "support/scratch_folder.h"
#include "syntax/basic/basic_checker.h"
#include "syntax/checkers/syntax_checker.h"
#include "syntax/front_end.h"

namespace tolmar::basic {

// What the checker writes before the first line.
inline const std::string kBanner = "\r\n\n\nZEMO BASIC SYNTAX CHECKER ver 1.0\r\n\n";

class BasicCheckTest : public ::testing::Test {
  protected:
    testing::ScratchFolder folder{testing::ScratchFolder::kEmpty};
    KeywordTable keywords = KeywordTable::kA;
    std::unique_ptr<BasicCheck> checked;  // the check last run

    BasicCheckTest() { folder.enter(); }

    // Checks from now on take the keyword table the toolkit takes for the code.
    void select_hardware(int code) { keywords = syntax::keyword_table(code); }

    // The listing file of a check of the source, byte for byte.
    std::string listing_of(std::string_view source) {
        folder.write("PROG.BAS", source);
        checked = std::make_unique<BasicCheck>(keywords);
        EXPECT_EQ(syntax::check_file_with("PROG.BAS", *checked).status,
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
};

// The end of a listing with errors, and of one without.
inline std::string error_total(int count) {
    return syntax::error_total_text(int16_t(count)) + "\n";
}
inline const std::string kNoErrors = "run\nNO ERRORS FOUND\n";

}  // namespace tolmar::basic

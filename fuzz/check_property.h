// The property every checker target checks: a check of any source ends,
// and its listing ends with the line that states its error count ("There
// were N Syntax Errors(s) that were Detected." with N the count returned,
// or "NO ERRORS FOUND" when it is 0), unless the listing reached its limit,
// which it then holds exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "syntax/check.h"
#include "syntax/front_end.h"

namespace tolmar::fuzz {

// Small enough that a source which lists its store again and again reaches
// it within one run.
constexpr uintmax_t kFuzzListingLimit = uintmax_t(1) << 20;

inline void require_check_property(std::string_view source, syntax::Check& check) {
    put_file("PROG.TXT", source);
    const syntax::CheckResult result =
        syntax::check_file_with("PROG.TXT", check, {}, kFuzzListingLimit);
    const std::string listing = file_bytes("PROG.LST");
    if (result.status == syntax::CheckStatus::kListingTooLarge) {
        require(listing.size() == kFuzzListingLimit, "a listing cut at its limit holds the limit");
        return;
    }
    require(result.status == syntax::CheckStatus::kChecked, "a readable source is checked");
    require(result.errors >= 0, "the error count is never negative");
    const std::string last_line = result.errors == 0
                                      ? std::string("NO ERRORS FOUND\r\n")
                                      : syntax::error_total_text(result.errors) + "\r\n";
    require(listing.ends_with(last_line), "the listing's last line states the error count");
}

}  // namespace tolmar::fuzz

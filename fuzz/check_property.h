// The property every checker target checks: a check of any source ends,
// and its listing ends with the line that states its error count ("There
// were N Syntax Errors(s) that were Detected." with N the count returned,
// or "NO ERRORS FOUND" when it is 0), unless the listing reached its limit,
// which it then holds exactly. The check of the same bytes in memory gives
// the same listing and count, and each of its diagnostics lies in the
// source, an error diagnostic for each error counted (START, which sets
// the count to 0, aside).
#pragma once

#include <algorithm>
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

// The check of the bytes in memory with a fresh check gives what the file did.
inline void require_same_check_of_text(std::string_view source, syntax::Check& check,
                                       const syntax::CheckResult& from_file,
                                       const std::string& listing) {
    const syntax::TextCheck text = syntax::check_text_with(source, check, kFuzzListingLimit);
    require(text.listing == listing, "a buffer lists as a file of its bytes");
    require(text.result.status == from_file.status && text.result.errors == from_file.errors,
            "a buffer checks as a file of its bytes");
    const long lines = long(std::count(source.begin(), source.end(), '\n')) + 1;
    long errors = 0;
    for (const syntax::Diagnostic& d : text.diagnostics) {
        require(d.line >= 1 && long(d.line) <= lines, "a diagnostic lies on a line of the source");
        require(d.column >= 1 && d.column < d.end_column, "a diagnostic covers a byte or more");
        if (d.severity == syntax::Severity::kError) ++errors;
    }
    if (text.result.status == syntax::CheckStatus::kChecked && text.result.errors < INT16_MAX)
        require(errors >= text.result.errors, "an error diagnostic for each error counted");
}

// Checks the source as a file with check, and as bytes in memory with
// fresh, a check made as check was.
inline void require_check_property(std::string_view source, syntax::Check& check,
                                   syntax::Check& fresh) {
    put_file("PROG.TXT", source);
    const syntax::CheckResult result =
        syntax::check_file_with("PROG.TXT", check, {}, kFuzzListingLimit);
    const std::string listing = file_bytes("PROG.LST");
    require_same_check_of_text(source, fresh, result, listing);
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

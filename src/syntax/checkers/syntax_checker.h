// The one place that knows both checkers: the checker and keyword table of
// a hardware code, and the check of a file with the checker of a mode. No
// screen: the toolkit's screen side (syntax/screen) shows what it returns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "syntax/basic/keywords.h"
#include "syntax/front_end.h"
#include "syntax/zemo/program_image.h"

namespace tolmar::syntax {

// kVavuvoMode for hardware codes 2 and 5, kZemoMode for 0 and 3; -1 for
// the codes that have no syntax checker (1 and 4).
int checker_mode(int code);

// The Vavuvo DUVIR keyword table of a hardware code: A for code 2, B for
// every other (a code outside 0 to 5 counts as 0).
basic::KeywordTable keyword_table(int code);

// What a check of a file hands back: how far it got with its error count,
// and the program image that the ZEMO checker built (not valid after a
// Vavuvo DUVIR check, or after any error), which the 8120/8140 download sends.
struct FileCheck {
    CheckResult result;
    zemo::ProgramImage image;
};

// Checks the file with the Vavuvo DUVIR checker under the keyword table
// (kVavuvoMode) or with the ZEMO checker (kZemoMode), in a check of its own;
// see check_file_with for the results, what progress is told and where the
// listing stops.
FileCheck check_file(const std::string& name, int mode, basic::KeywordTable keywords,
                     const CheckProgress& progress = {}, uintmax_t listing_limit = kListingLimit);

// Checks the source with the checker of the mode, writing its listing to
// the file at listing (none when empty), each diagnostic going to
// options.diagnostics as it is made; see check_into_listing for the results.
FileCheck check_source_with_mode(SourceReader& source, int mode, basic::KeywordTable keywords,
                                 const std::string& listing, const CheckOptions& options = {});

// What a check of text hands back: as FileCheck, with every diagnostic and
// the listing the file check would have written.
struct TextResult {
    CheckResult result;
    std::vector<Diagnostic> diagnostics;
    std::string listing;
    zemo::ProgramImage image;
};

// Checks the bytes with the checker of the mode exactly as check_file
// checks a file holding them, with no file at all (an editor's buffer).
TextResult check_text(std::string_view text, int mode, basic::KeywordTable keywords,
                      uintmax_t listing_limit = kListingLimit);

}  // namespace tolmar::syntax

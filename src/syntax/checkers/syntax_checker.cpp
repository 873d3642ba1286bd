// The choice between the two checkers, by the availability table of the
// hardware codes, and one check object per file.
#include "syntax/checkers/syntax_checker.h"

#include <memory>

#include "hardware/table/availability.h"
#include "syntax/basic/basic_checker.h"
#include "syntax/zemo/zemo_checker.h"

namespace tolmar::syntax {

// The availability table alone decides which checker a code gets, so the pairing of codes and
// checkers changes there and not in this switch.
int checker_mode(int code) {
    switch (hardware::availability(hardware::Utility::SyntaxChecker, code).handling) {
        case hardware::Handling::VavuvoChecker:
            return kVavuvoMode;
        case hardware::Handling::ZemoChecker:
            return kZemoMode;
        default:
            return -1;
    }
}

basic::KeywordTable keyword_table(int code) {
    const hardware::Handling table =
        hardware::availability(hardware::Utility::KeywordTable, code).handling;
    // There is no failure value: code 1 gets table B although checker_mode gives -1 for it, so
    // only checker_mode tells whether a code can be checked.
    return table == hardware::Handling::TableA ? basic::KeywordTable::kA : basic::KeywordTable::kB;
}

// The check objects hold their tables whole, so they live on the heap.
FileCheck check_file(const std::string& name, int mode, basic::KeywordTable keywords,
                     const CheckProgress& progress, uintmax_t listing_limit) {
    FileCheck done;
    // Every mode but kVavuvoMode takes the ZEMO branch, -1 included, so a caller must turn away -1
    // from checker_mode first.
    if (mode == kVavuvoMode) {
        const auto check = std::make_unique<basic::BasicCheck>(keywords);
        // This overload names the listing after the source, "JOB.SRC" giving "JOB.LST", and passes
        // no diagnostics sink.
        done.result = check_file_with(name, *check, progress, listing_limit);
    } else {
        const auto check = std::make_unique<zemo::ZemoCheck>();
        done.result = check_file_with(name, *check, progress, listing_limit);
        // The image belongs to the check object, which ends with this branch, so it is copied out
        // here, whatever the status or error count.
        done.image = check->image;
    }
    return done;
}

// The source is read onward from where it stands and never rewound, so a second check needs a
// fresh reader.
FileCheck check_source_with_mode(SourceReader& source, int mode, basic::KeywordTable keywords,
                                 const std::string& listing, const CheckOptions& options) {
    FileCheck done;
    if (mode == kVavuvoMode) {
        const auto check = std::make_unique<basic::BasicCheck>(keywords);
        done.result = check_into_listing(source, *check, listing, options);
    } else {
        const auto check = std::make_unique<zemo::ZemoCheck>();
        done.result = check_into_listing(source, *check, listing, options);
        done.image = check->image;
    }
    return done;
}

TextResult check_text(std::string_view text, int mode, basic::KeywordTable keywords,
                      uintmax_t listing_limit) {
    TextResult done;
    // Declared outside the branches because it must outlive the check object; it has no image,
    // which goes straight into done.
    TextCheck checked;
    if (mode == kVavuvoMode) {
        const auto check = std::make_unique<basic::BasicCheck>(keywords);
        checked = check_text_with(text, *check, listing_limit);
    } else {
        const auto check = std::make_unique<zemo::ZemoCheck>();
        checked = check_text_with(text, *check, listing_limit);
        done.image = check->image;
    }
    done.result = checked.result;
    // Moved, since a listing may hold up to listing_limit bytes and checked is not used again.
    done.diagnostics = std::move(checked.diagnostics);
    done.listing = std::move(checked.listing);
    return done;
}

}  // namespace tolmar::syntax

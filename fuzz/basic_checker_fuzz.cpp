// The Vavuvo DUVIR checker on any source, under keyword table A and under
// table B. Property: each check ends and its error count is the one its
// listing's last line states.
#include "fuzz/check_property.h"
#include "syntax/basic/basic_checker.h"

using namespace tolmar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_work_folder();
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    for (const basic::KeywordTable table : {basic::KeywordTable::kA, basic::KeywordTable::kB}) {
        basic::BasicCheck check(table);
        basic::BasicCheck fresh(table);
        fuzz::require_check_property(source, check, fresh);
    }
    return 0;
}

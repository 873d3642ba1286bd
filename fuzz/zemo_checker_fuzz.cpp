// The ZEMO checker on any source. Property: the check ends, its error
// count is the one its listing's last line states, and the program image
// it hands over is valid only after a check without errors.
#include "fuzz/check_property.h"
#include "syntax/zemo/zemo_checker.h"

using namespace tolmar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_work_folder();
    zemo::ZemoCheck check;
    zemo::ZemoCheck fresh;
    fuzz::require_check_property(std::string_view(reinterpret_cast<const char*>(data), size), check,
                                 fresh);
    fuzz::require(!zemo::zemo_image_valid(check.image) || check.error_count() == 0,
                  "only a check without errors leaves a valid image");
    return 0;
}

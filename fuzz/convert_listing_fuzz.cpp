// The conversions of uploaded command-language listings (8120/8140 and
// 8300 Series) on any file. Property: a conversion ends; when it says it
// converted, the file holds exactly the image's text (in text mode), which
// fits the image; when it says it did not, it gives a message and the file
// is as uploaded, byte for byte.
#include "fuzz/fuzz_support.h"
#include "syntax/zemo/convert_listing.h"

using namespace tolmar;

namespace {

using Conversion = zemo::ConversionResult (*)(const std::string&, zemo::ProgramImage&);

void require_conversion_property(std::string_view upload, Conversion convert) {
    fuzz::put_file("UPLOAD.TXT", upload);
    zemo::ProgramImage work;
    const zemo::ConversionResult result = convert("UPLOAD.TXT", work);
    const std::string file = fuzz::file_bytes("UPLOAD.TXT");
    if (!result.converted) {
        fuzz::require(!result.message.empty(), "a conversion that did not happen says why");
        fuzz::require(file == upload, "a file not converted stays as uploaded");
        return;
    }
    const std::string_view text = zemo::zemo_image_text(work);
    fuzz::require(text.size() < zemo::kImageSize, "the converted text fits the image");
    fuzz::require(fuzz::dos_text(file) == text, "the file holds the converted text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_work_folder();
    const std::string_view upload(reinterpret_cast<const char*>(data), size);
    require_conversion_property(upload, zemo::convert_listing_code3);
    require_conversion_property(upload, zemo::convert_listing_code1);
    return 0;
}

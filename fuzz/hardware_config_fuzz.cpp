// The hard.cfg reader. Properties: whatever the file holds, the hardware
// code read is one of 0 to 5 and both texts end within their 40 bytes; the
// file written back holds the file's own bytes where the reader took them
// (the code, where valid, and every text byte but the two closing NULs) and
// reads back to the same selection.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "hardware/hardware.h"

using namespace tolmar;
using namespace tolmar::hardware;

namespace {

struct Selection {
    int code;
    std::string controller;
    std::string package;
    bool operator==(const Selection&) const = default;
};

Selection selection() {
    return {hardware_code(), std::string(controller_text(), strnlen(controller_text(), kTextSize)),
            std::string(package_text(), strnlen(package_text(), kTextSize))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_work_folder();
    build_hardware_lists();
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::put_file("hard.cfg", input);
    fuzz::require(read_hardware_config(), "a hard.cfg that exists is read");
    const Selection read = selection();
    fuzz::require(read.code >= kNoHardware && read.code <= kCode8610, "the code is 0 to 5");
    fuzz::require(read.controller.size() < kTextSize && read.package.size() < kTextSize,
                  "both texts end within their buffers");

    fuzz::require(write_hardware_config(), "the selection is written");
    const std::string written = fuzz::file_bytes("hard.cfg");
    fuzz::require(written.size() == kConfigSize, "hard.cfg has 82 bytes");
    const int stored_code = size >= 2 ? int16_t(data[0] | (data[1] << 8)) : -1;
    if (stored_code >= kNoHardware && stored_code <= kCode8610)
        fuzz::require(read.code == stored_code, "a valid code is taken as stored");
    for (size_t i = 2; i < std::min(size, kConfigSize); ++i)
        if (i != 1 + kTextSize && i != 1 + 2 * kTextSize)
            fuzz::require(written[i] == input[i], "the text bytes are kept as stored");
    fuzz::require(read_hardware_config() && selection() == read,
                  "the written file reads back to the same selection");
    return 0;
}

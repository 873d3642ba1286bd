// The download file's byte-count reader. Property: the count is the
// hexadecimal number that characters 10 to 13 of the first text-mode line
// spell, ended early by any other character, computed here apart from the
// reader; reading never changes the file.
#include "fuzz/fuzz_support.h"
#include "profile/profile_files.h"

using namespace tolmar;

namespace {

uint16_t expected_count(std::string_view bytes) {
    const std::string text = fuzz::dos_text(bytes);
    const std::string first_line = text.substr(0, text.find('\n'));
    uint16_t count = 0;
    for (size_t i = 9; i < 13 && i < first_line.size(); ++i) {
        const char c = first_line[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0) break;
        count = uint16_t(count * 16 + digit);
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_work_folder();
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::put_file("P.DLD", input);
    fuzz::require(profile::read_download_byte_count("P.DLD") == expected_count(input),
                  "the count is the number of characters 10 to 13 of the first line");
    fuzz::require(fuzz::file_bytes("P.DLD") == input, "reading leaves the file");
    return 0;
}

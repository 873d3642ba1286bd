/*
 * Turns a controller number into a hardware code and packs that code with two text buffers into a
 * record, whose first two bytes config_code can read back. selected_config_record joins the steps:
 * it fills both buffers from the constant lists, looks up the code and passes all three to
 * config_record. The controller list and the code table share one numbering, so their rows must be
 * reordered together.
 */
#include "hardware/table/controllers.h"

#include <algorithm>
#include <cstring>

namespace tolmar::hardware {
namespace {

constexpr ListEntry kControllers[kControllerCount] = {
    {"TX100/TX400      ", "TX100/TX400       0"},
    {"8120/8140 Series ", "8120/8140 Series  1"},
    {"8300 Series      ", "8300 Series       2"},
    {"8610/8710 Series ", "8610/8710 Series  3"},
};
constexpr ListEntry kPackages[] = {
    {"-S1 Discrete Speed Control", "-S1 Discrete Speed Control 0"},
    {"-S2 Indexer               ", "-S2 Indexer                1"},
    {"-S3 Motion Language       ", "-S3 Motion Language        2"},
    {"-S5 Orvtek Vavuvo DUVIR   ", "-S5 Orvtek Vavuvo DUVIR    3"},
};

// Hardware code by controller number and software package (-S1, -S2, -S3, -S5).
constexpr int16_t kCodeTable[4][4] = {{4, 4, 1, 2}, {3, 0, 0, 0}, {1, 0, 0, 0}, {5, 0, 0, 0}};
// Columns of kCodeTable, which are also positions in kPackages.
constexpr int kPackageS5 = 3;
constexpr int kPackageS1 = 0;

bool valid_number(int number) {
    return number >= 0 && number < kControllerCount;
}

}  // namespace

std::span<const ListEntry> controller_entries() {
    return kControllers;
}

std::span<const ListEntry> package_entries() {
    return kPackages;
}

int16_t controller_code(int number) {
    if (!valid_number(number)) return kNoHardware;
    // Number 0 reads column 3 of {4, 4, 1, 2} and gives 2; number 3 reads column 0 of its row and
    // gives 5.
    return kCodeTable[number][number == 0 ? kPackageS5 : kPackageS1];
}

ConfigRecord config_record(int16_t code, const char* controller, const char* package) {
    ConfigRecord record{};
    record[0] = uint8_t(code & 0xFF);
    record[1] = uint8_t((code >> 8) & 0xFF);
    // Copies all 40 bytes whatever the text's length, so both pointers need kTextSize readable
    // bytes. The parts fill the record exactly: 2 + 40 + 40 = 82.
    std::memcpy(record.data() + 2, controller, kTextSize);
    std::memcpy(record.data() + 2 + kTextSize, package, kTextSize);
    return record;
}

void fill_text_buffer(char* buffer, std::string_view value) {
    std::memset(buffer, ' ', kTextSize - 1);
    buffer[kTextSize - 1] = '\0';
    // At most 38 characters, so the NUL after them stays inside the buffer. A 19-character value
    // puts it at offset 19 and leaves blanks at 20 to 38.
    const size_t size = std::min(value.size(), kTextSize - 2);
    std::memcpy(buffer, value.data(), size);
    buffer[size] = '\0';
}

ConfigRecord selected_config_record(int number) {
    char controller[kTextSize];
    char package[kTextSize];
    fill_text_buffer(controller, kControllers[valid_number(number) ? number : 0].value);
    fill_text_buffer(package, kPackages[0].value);
    return config_record(controller_code(number), controller, package);
}

}  // namespace tolmar::hardware

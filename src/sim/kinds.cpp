// Kind names and their controllers; the codes are read from the hardware table.
#include "sim/kinds.h"

#include "hardware/table/controllers.h"

namespace tolmar::sim {
namespace {

struct KindEntry {
    Kind kind;
    std::string_view name;
    int controller;  // number in the hardware selection list
};

constexpr KindEntry kKinds[] = {
    {Kind::kTx, "tx", 0},
    {Kind::k8120, "8120", 1},
    {Kind::k8300, "8300", 2},
    {Kind::k8610, "8610", 3},
};

// A kind without a row in kKinds falls back to the first, "tx", so a new enumerator needs its own
// row or it takes that controller's number.
const KindEntry& entry_of(Kind kind) {
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind) return entry;
    return kKinds[0];
}

}  // namespace

std::optional<Kind> kind_of_name(std::string_view name) {
    for (const KindEntry& entry : kKinds)
        if (entry.name == name) return entry.kind;
    return std::nullopt;
}

int controller_number(Kind kind) {
    return entry_of(kind).controller;
}

int16_t kind_hardware_code(Kind kind) {
    return hardware::controller_code(controller_number(kind));
}

// Looks up each kind's code in table order, and the first match wins. The test against kNoHardware
// keeps that value from matching a kind even if the lookup returned it for one.
std::optional<Kind> kind_of_code(int16_t code) {
    for (const KindEntry& entry : kKinds)
        if (code != hardware::kNoHardware && kind_hardware_code(entry.kind) == code)
            return entry.kind;
    return std::nullopt;
}

}  // namespace tolmar::sim

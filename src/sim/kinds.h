// The controller kinds the simulator plays, each one controller of the
// hardware selection list; their hardware codes come from the hardware table.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolmar::sim {

enum class Kind {
    kTx,    // TX100/TX400 with -S5: Vavuvo DUVIR, keyword table A, velocity profiles
    k8120,  // 8120/8140 Series: ZEMO command language
    k8300,  // 8300 Series
    k8610,  // 8610/8710 Series: Vavuvo DUVIR, keyword table B, no profiles
};

// The kind named on the command line ("tx", "8120", "8300", "8610"), or none.
std::optional<Kind> kind_of_name(std::string_view name);
// The controller's number in the hardware selection list.
int controller_number(Kind kind);
// The hardware code that selecting the kind's controller gives.
int16_t kind_hardware_code(Kind kind);
// The kind whose hardware code this is; none for codes without a kind (0, 4).
std::optional<Kind> kind_of_code(int16_t code);

}  // namespace tolmar::sim

// The ring's copies in and out.
#include "link/receive_ring.h"

#include <algorithm>
#include <cstring>

namespace tolmar::link {

void ReceiveRing::put(const uint8_t* bytes, size_t count) {
    count = std::min(count, room());
    // At most two copies: up to the end of the cells, then from the start.
    while (count > 0) {
        const size_t run = std::min(count, kSize - write_index_);
        std::memcpy(cells_ + write_index_, bytes, run);
        bytes += run;
        count -= run;
        write_index_ = (write_index_ + run) % kSize;
    }
}

std::optional<uint8_t> ReceiveRing::take() {
    if (read_index_ == write_index_) return std::nullopt;
    const uint8_t byte = cells_[read_index_];
    read_index_ = (read_index_ + 1) % kSize;
    return byte;
}

}  // namespace tolmar::link

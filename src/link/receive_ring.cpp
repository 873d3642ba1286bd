// The ring's indices: each side publishes its own index with release order
// after touching the cells, and reads the other's with acquire order before,
// so a cell is only read after it was written and only rewritten after it
// was read.
#include "serial/receive_ring.h"

#include <algorithm>
#include <cstring>

namespace tolmar::serial {

namespace {

size_t unread(size_t write, size_t read) {
    return (write + ReceiveRing::kSize - read) % ReceiveRing::kSize;
}

}  // namespace

size_t ReceiveRing::room() const {
    return kCapacity - unread(write_index_.load(std::memory_order_relaxed),
                              read_index_.load(std::memory_order_acquire));
}

void ReceiveRing::put(const uint8_t* bytes, size_t count) {
    size_t write = write_index_.load(std::memory_order_relaxed);
    // At most two copies: up to the end of the cells, then from the start.
    while (count > 0) {
        const size_t run = std::min(count, kSize - write);
        std::memcpy(cells_ + write, bytes, run);
        bytes += run;
        count -= run;
        write = (write + run) % kSize;
    }
    write_index_.store(uint16_t(write), std::memory_order_release);
}

std::optional<uint8_t> ReceiveRing::take() {
    const size_t read = read_index_.load(std::memory_order_relaxed);
    if (read == write_index_.load(std::memory_order_acquire)) return std::nullopt;
    const uint8_t byte = cells_[read];
    read_index_.store(uint16_t((read + 1) % kSize), std::memory_order_release);
    return byte;
}

size_t ReceiveRing::waiting() const {
    return unread(write_index_.load(std::memory_order_acquire),
                  read_index_.load(std::memory_order_acquire));
}

void ReceiveRing::clear() {
    write_index_.store(0, std::memory_order_relaxed);
    read_index_.store(0, std::memory_order_relaxed);
}

}  // namespace tolmar::serial

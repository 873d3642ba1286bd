// The receive ring: 5000 bytes between the receiver (the one producer) and
// the main program (the one consumer), with no lock. The receiver alone
// moves the write index, the main program alone the read index; the ring is
// empty when they are equal, so at most 4999 bytes wait unread. The
// receiver never puts more than there is room for: a full ring makes it
// stop reading the line, so no byte is ever overwritten.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tolmar::serial {

class ReceiveRing {
  public:
    static constexpr size_t kSize = 5000;
    static constexpr size_t kCapacity = kSize - 1;

    // Receiver side: how many bytes fit now, and putting at most that many.
    size_t room() const;
    void put(const uint8_t* bytes, size_t count);

    // Main program side: the next byte, or nothing when the ring is empty (a
    // received 0x00 is a byte like any other).
    std::optional<uint8_t> take();

    // Bytes waiting unread, as either side sees them now.
    size_t waiting() const;

    // Both indices back to 0; only while no receiver runs.
    void clear();

  private:
    uint8_t cells_[kSize] = {};
    std::atomic<uint16_t> write_index_{0};
    std::atomic<uint16_t> read_index_{0};
};

}  // namespace tolmar::serial

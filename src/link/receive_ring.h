// The receive ring: 5000 bytes that the line has delivered and the job has
// not taken yet. It is empty when the two indices are equal, so at most
// 4999 bytes wait unread. Nothing is ever overwritten: the line reads from
// the device only as much as there is room for, and the rest waits in the
// device's own buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tolmar::link {

class ReceiveRing {
  public:
    static constexpr size_t kSize = 5000;
    static constexpr size_t kCapacity = kSize - 1;

    // How many bytes fit now, and putting at most that many.
    size_t room() const { return kCapacity - waiting(); }
    void put(const uint8_t* bytes, size_t count);

    // The next byte, or nothing when the ring is empty (a received 0x00 is
    // a byte like any other).
    std::optional<uint8_t> take();

    size_t waiting() const { return (write_index_ + kSize - read_index_) % kSize; }

    // Both indices back to 0.
    void clear() { write_index_ = read_index_ = 0; }

  private:
    uint8_t cells_[kSize] = {};
    size_t write_index_ = 0;
    size_t read_index_ = 0;
};

}  // namespace tolmar::link

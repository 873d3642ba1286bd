// Turns the bytes a terminal sends into key codes. Pure: it is fed bytes
// with the time they arrived and asked for keys at a given time, so the
// lone-ESC question (ESC key or start of a sequence?) is decided by the
// caller's clock, not by reading one.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace tolmar::platform {

struct DecodedKey {
    int code;    // key code (keys.h)
    bool shift;  // Shift was held (Shift+arrows, Shift+Tab)
};

class KeyDecoder {
  public:
    // How long an ESC waits for the rest of a sequence before it counts as
    // the ESC key on its own.
    static constexpr int kEscWaitMs = 50;

    void feed(const char* bytes, size_t count, int64_t now_ms);
    // Next complete key, or false when none is complete at now_ms.
    bool next(int64_t now_ms, DecodedKey& key);
    // Milliseconds until a pending lone ESC decides itself; -1 if none pending.
    int ms_until_decided(int64_t now_ms) const;

  private:
    std::string pending_;
    int64_t pending_since_ = 0;
    std::deque<DecodedKey> ready_;
    void decode(bool timed_out);
};

}  // namespace tolmar::platform

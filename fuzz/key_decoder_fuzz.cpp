// The key decoder, fed bytes in pieces at moments the input chooses: each
// piece is led by a byte whose low four bits give its length less one and
// whose high four bits the pause before it in 5 ms steps. Properties: every
// decoded key is a key code the program knows (a character byte, a named
// extended key or an Alt key), and once the ESC wait has passed with no
// further byte nothing stays undecided.
#include <set>

#include "fuzz/fuzz_support.h"
#include "platform/keys.h"
#include "terminal/key_decoder.h"

using namespace tolmar;
using namespace tolmar::platform;

namespace {

const std::set<int>& extended_codes() {
    static const std::set<int> codes = [] {
        std::set<int> known{
            kKeyShiftTab, kKeyF1,       kKeyF2,       kKeyF3,       kKeyF4,        kKeyF5,
            kKeyF6,       kKeyF7,       kKeyF8,       kKeyF9,       kKeyF10,       kKeyHome,
            kKeyUp,       kKeyPgUp,     kKeyLeft,     kKeyRight,    kKeyEnd,       kKeyDown,
            kKeyPgDn,     kKeyIns,      kKeyDel,      kKeyCtrlLeft, kKeyCtrlRight, kKeyCtrlEnd,
            kKeyCtrlPgDn, kKeyCtrlHome, kKeyCtrlPgUp,
        };
        for (char c = 'a'; c <= 'z'; ++c)
            known.insert(alt_key_code(c));
        for (char c = '0'; c <= '9'; ++c)
            known.insert(alt_key_code(c));
        known.erase(0);
        return known;
    }();
    return codes;
}

void take_keys(KeyDecoder& decoder, int64_t now) {
    DecodedKey key{};
    while (decoder.next(now, key))
        fuzz::require((key.code >= 0 && key.code <= 0xFF) || extended_codes().count(key.code),
                      "a decoded key is a known key code");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeyDecoder decoder;
    int64_t now = 1000;
    for (size_t at = 0; at < size;) {
        const uint8_t lead = data[at++];
        const size_t length = std::min<size_t>((lead & 0x0F) + 1, size - at);
        now += 5 * (lead >> 4);
        take_keys(decoder, now);
        decoder.feed(reinterpret_cast<const char*>(data + at), length, now);
        at += length;
        take_keys(decoder, now);
    }
    now += KeyDecoder::kEscWaitMs;
    take_keys(decoder, now);
    fuzz::require(decoder.ms_until_decided(now) == -1, "nothing waits once the ESC wait passed");
    DecodedKey key{};
    fuzz::require(!decoder.next(now + 1000, key), "every key was taken");
    return 0;
}

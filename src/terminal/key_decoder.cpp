// Key decoding: the escape sequences of xterm, tmux/screen, rxvt and the
// Linux console, Alt+letter as ESC and the letter, UTF-8 characters as
// code-page-437 bytes. Input that ends inside a sequence waits for the rest
// until kEscWaitMs passes without a further byte.
#include "terminal/key_decoder.h"

#include <optional>
#include <vector>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/keys.h"

namespace tolmar::platform {
namespace {

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl).
constexpr int kModShift = 2;
constexpr int kModCtrl = 5;

// One decoding step over the front of the pending bytes.
struct Step {
    enum Kind { kIncomplete, kKey, kSwallowed } kind = kIncomplete;
    size_t length = 0;  // bytes consumed
    DecodedKey key{kNoKey, false};
};

Step incomplete() {
    return {Step::kIncomplete};
}
Step swallowed(size_t length) {
    return {Step::kSwallowed, length};
}
Step key_step(size_t length, int code, bool shift = false) {
    return {Step::kKey, length, {code, shift}};
}

struct KeyName {
    int name;
    int code;
};

// The PC's Ctrl keys, by their plain key.
constexpr KeyName kCtrlKeys[] = {
    {kKeyLeft, kKeyCtrlLeft}, {kKeyRight, kKeyCtrlRight}, {kKeyHome, kKeyCtrlHome},
    {kKeyEnd, kKeyCtrlEnd},   {kKeyPgUp, kKeyCtrlPgUp},   {kKeyPgDn, kKeyCtrlPgDn},
};

// Keys named by a final letter after CSI or SS3: arrows, Home, End, F1-F4.
constexpr KeyName kLetterKeys[] = {
    {'A', kKeyUp},  {'B', kKeyDown}, {'C', kKeyRight}, {'D', kKeyLeft}, {'H', kKeyHome},
    {'F', kKeyEnd}, {'P', kKeyF1},   {'Q', kKeyF2},    {'R', kKeyF3},   {'S', kKeyF4},
};

// Keys named by the number of a "CSI n ~" sequence.
constexpr KeyName kTildeKeys[] = {
    {1, kKeyHome}, {2, kKeyIns}, {3, kKeyDel}, {4, kKeyEnd}, {5, kKeyPgUp}, {6, kKeyPgDn},
    {7, kKeyHome}, {8, kKeyEnd}, {11, kKeyF1}, {12, kKeyF2}, {13, kKeyF3},  {14, kKeyF4},
    {15, kKeyF5},  {17, kKeyF6}, {18, kKeyF7}, {19, kKeyF8}, {20, kKeyF9},  {21, kKeyF10},
};

template <size_t N>
int look_up(const KeyName (&table)[N], int name, int missing) {
    for (const KeyName& entry : table)
        if (entry.name == name) return entry.code;
    return missing;
}

int ctrl_variant(int code) {
    return look_up(kCtrlKeys, code, code);
}
int letter_key(char final) {
    return look_up(kLetterKeys, final, kNoKey);
}
int tilde_key(int number) {
    return look_up(kTildeKeys, number, kNoKey);
}

// Shift gives the plain key with shift set, Ctrl the PC's Ctrl key where
// there is one; any other combination gives the plain key.
Step modified(size_t length, int code, int modifier) {
    if (code == kNoKey) return swallowed(length);
    if (modifier == kModShift) return key_step(length, code, true);
    if (modifier == kModCtrl) return key_step(length, ctrl_variant(code));
    return key_step(length, code);
}

// Parameter and intermediate bytes, between the introducer and the final byte.
bool is_inner(char c) {
    return c >= 0x20 && c <= 0x3F;
}
// rxvt ends its Shift forms with '$', which is an intermediate byte elsewhere.
bool is_final(char c) {
    return (c >= 0x40 && c <= 0x7E) || c == '$';
}

// Parameters of a sequence: numbers separated by ';', an empty one is 1.
// False when they hold anything else (private markers, intermediates).
bool parse_parameters(const std::string& text, std::vector<int>& numbers) {
    numbers.assign(1, 0);
    bool empty = true;
    for (char c : text) {
        if (c == ';') {
            if (empty) numbers.back() = 1;
            numbers.push_back(0);
            empty = true;
        } else if (c >= '0' && c <= '9') {
            if (numbers.back() < 1000) numbers.back() = numbers.back() * 10 + (c - '0');
            empty = false;
        } else {
            return false;
        }
    }
    if (empty) numbers.back() = 1;
    return true;
}

struct Sequence {
    size_t length;
    char final;
    std::vector<int> parameters;
};

// Reads the parameters and the final byte of a CSI or SS3 sequence, which
// start after its two-byte introducer. When there is no whole sequence of
// numbers, `other` says what the bytes are: incomplete, or swallowed up to
// the byte that interrupts them.
std::optional<Sequence> read_sequence(const std::string& in, Step& other) {
    for (size_t i = 2; i < in.size(); ++i) {
        if (is_final(in[i])) {
            Sequence sequence{i + 1, in[i], {}};
            if (parse_parameters(in.substr(2, i - 2), sequence.parameters)) return sequence;
            other = swallowed(i + 1);
            return std::nullopt;
        }
        if (!is_inner(in[i])) {
            other = swallowed(i);
            return std::nullopt;
        }
    }
    other = incomplete();
    return std::nullopt;
}

// CSI sequences: "ESC [" parameters final.
Step decode_csi(const std::string& in) {
    if (in.size() < 3) return incomplete();
    if (in[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
        if (in.size() < 4) return incomplete();
        const char c = in[3];
        return c >= 'A' && c <= 'E' ? key_step(4, kKeyF1 + (c - 'A')) : swallowed(4);
    }
    Step other;
    const std::optional<Sequence> sequence = read_sequence(in, other);
    if (!sequence) return other;
    const size_t length = sequence->length;
    const char final = sequence->final;
    const std::vector<int>& p = sequence->parameters;
    const int modifier = p.size() > 1 ? p[1] : 1;
    switch (final) {
        case '~':
            return modified(length, tilde_key(p[0]), modifier);
        case '$':
            return modified(length, tilde_key(p[0]), kModShift);  // rxvt
        case '^':
            return modified(length, tilde_key(p[0]), kModCtrl);  // rxvt
        case '@':
            return modified(length, tilde_key(p[0]), 1);  // rxvt Ctrl+Shift
        case 'Z':
            return key_step(length, kKeyShiftTab, true);
        case 'a':
        case 'b':
        case 'c':
        case 'd':  // rxvt Shift+arrows
            return modified(length, letter_key(char(final - 'a' + 'A')), kModShift);
        default:
            return modified(length, letter_key(final), modifier);
    }
}

// Characters of the application keypad, SS3 'j' (*) to 'y' (9).
constexpr char kKeypadChars[] = "*+,-./0123456789";

// SS3 sequences: "ESC O" parameters final. ESC O followed by a byte that
// cannot continue it was Alt+O.
Step decode_ss3(const std::string& in) {
    if (in.size() > 2 && !is_inner(in[2]) && !is_final(in[2]))
        return key_step(2, alt_key_code('O'));
    Step other;
    const std::optional<Sequence> sequence = read_sequence(in, other);
    if (!sequence) return other;
    const size_t length = sequence->length;
    const char final = sequence->final;
    // Old xterm puts the modifier alone: ESC O 2 P.
    const int modifier = sequence->parameters.back();
    if (final == 'M') return key_step(length, kKeyEnter);
    if (final == 'X') return key_step(length, '=');
    if (final >= 'j' && final <= 'y') return key_step(length, kKeypadChars[final - 'j']);
    if (final >= 'a' && final <= 'd')  // rxvt Ctrl+arrows
        return modified(length, letter_key(char(final - 'a' + 'A')), kModCtrl);
    return modified(length, letter_key(final), modifier);
}

// ESC and what follows it.
Step decode_escape(const std::string& in) {
    if (in.size() < 2) return incomplete();
    const char c = in[1];
    if (c == '[') return decode_csi(in);
    if (c == 'O') return decode_ss3(in);
    // ESC and a digit is F1..F10, for terminals that keep those keys.
    if (c >= '1' && c <= '9') return key_step(2, kKeyF1 + (c - '1'));
    if (c == '0') return key_step(2, kKeyF10);
    if (const int alt = alt_key_code(c)) return key_step(2, alt);
    // Anything else: the ESC key on its own, then the byte as itself.
    return key_step(1, kKeyEsc);
}

// A UTF-8 character, as the code-page-437 byte that shows it. Characters
// outside the code page, glyphs of the control codes and malformed input
// are dropped.
Step decode_utf8(const std::string& in) {
    const auto lead = uint8_t(in[0]);
    size_t length;
    char32_t code;
    char32_t smallest;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        return swallowed(1);
    }
    for (size_t i = 1; i < length; ++i) {
        if (i >= in.size()) return incomplete();
        const auto next = uint8_t(in[i]);
        if ((next & 0xC0) != 0x80) return swallowed(i);
        code = (code << 6) | (next & 0x3F);
    }
    if (code < smallest) return swallowed(length);
    const int byte = unicode_to_cp437(code);
    if (byte < 0x20 || byte == 0x7F) return swallowed(length);
    return key_step(length, byte);
}

Step decode_one(const std::string& in) {
    const auto byte = uint8_t(in[0]);
    switch (byte) {
        case ascii::kEscape:
            return decode_escape(in);
        case 0x00:
            return swallowed(1);  // no PC key reads as 0
        case 0x08:
        case 0x7F:
            return key_step(1, kKeyBackspace);
        case '\r':
        case '\n':
            return key_step(1, kKeyEnter);
        default:
            return byte < 0x80 ? key_step(1, byte) : decode_utf8(in);
    }
}

// What input cut short by the wait stands for: ESC alone is the ESC key,
// ESC O is Alt+O, the rest of a sequence or character is dropped.
int timed_out_key(const std::string& in) {
    if (in.size() == 1 && in[0] == ascii::kEscape) return kKeyEsc;
    if (in == "\x1bO") return alt_key_code('O');
    return kNoKey;
}

}  // namespace

void KeyDecoder::feed(const char* bytes, size_t count, int64_t now_ms) {
    if (count == 0) return;
    if (!pending_.empty() && now_ms - pending_since_ >= kEscWaitMs) decode(true);
    pending_.append(bytes, count);
    pending_since_ = now_ms;
    decode(false);
}

bool KeyDecoder::next(int64_t now_ms, DecodedKey& key) {
    if (ready_.empty() && !pending_.empty() && now_ms - pending_since_ >= kEscWaitMs) decode(true);
    if (ready_.empty()) return false;
    key = ready_.front();
    ready_.pop_front();
    return true;
}

int KeyDecoder::ms_until_decided(int64_t now_ms) const {
    if (pending_.empty()) return -1;
    const int64_t left = pending_since_ + kEscWaitMs - now_ms;
    return left > 0 ? int(left) : 0;
}

void KeyDecoder::decode(bool timed_out) {
    while (!pending_.empty()) {
        const Step step = decode_one(pending_);
        if (step.kind == Step::kIncomplete) {
            if (!timed_out) return;
            if (const int code = timed_out_key(pending_); code != kNoKey)
                ready_.push_back({code, false});
            pending_.clear();
            return;
        }
        if (step.kind == Step::kKey) ready_.push_back(step.key);
        pending_.erase(0, step.length);
    }
}

}  // namespace tolmar::platform

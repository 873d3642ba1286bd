// Key decoding of terminal byte sequences: one table of what each terminal
// family sends, and the timing rules of the lone ESC.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace tolmar::platform {
namespace {

// Feeds all bytes at time 0 and collects every key decided once the ESC
// wait has passed.
std::vector<DecodedKey> decode_all(const std::string& bytes) {
    // The bytes arrive together at time 0 but are asked for when the wait is over. An ESC followed
    // by more bytes is therefore still read as a sequence, while an unfinished one at the end is
    // settled and not left pending.
    KeyDecoder decoder;
    decoder.feed(bytes.data(), bytes.size(), 0);
    std::vector<DecodedKey> keys;
    DecodedKey key;
    while (decoder.next(KeyDecoder::kEscWaitMs, key))
        keys.push_back(key);
    return keys;
}

// The bytes end at the first zero byte, so a case cannot contain one; the zero byte is tested
// among the swallowed inputs, which are strings with a length.
struct Case {
    const char* bytes;
    int code;
    bool shift;
};

class SingleKey : public testing::TestWithParam<Case> {};

TEST_P(SingleKey, DecodesToOneKey) {
    const Case& c = GetParam();
    const std::vector<DecodedKey> keys = decode_all(c.bytes);
    // Exactly one key also proves that no tail leaks out: if "\x1b[1~" were given up too early,
    // its "~" would appear as a key of its own. It guards the index below as well.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].code, c.code);
    EXPECT_EQ(keys[0].shift, c.shift);
}

// Some literals are split after "\x1b" because a hex escape takes in all hex digits that follow,
// so "\x1b1" would not be ESC and a 1. Note that ESC O with nothing after it becomes Alt+O once
// the wait is over, although it also opens the SS3 sequences. Ctrl+Up has no Ctrl key of its own
// here and gives plain Up, and Ctrl+Shift+Left gives Left with shift unset.
INSTANTIATE_TEST_SUITE_P(
    Terminals, SingleKey,
    testing::Values(
        // Arrows: normal and application cursor mode.
        Case{"\x1b[A", kKeyUp, false}, Case{"\x1b[B", kKeyDown, false},
        Case{"\x1b[C", kKeyRight, false}, Case{"\x1b[D", kKeyLeft, false},
        Case{"\x1bOA", kKeyUp, false}, Case{"\x1bOB", kKeyDown, false},
        Case{"\x1bOC", kKeyRight, false}, Case{"\x1bOD", kKeyLeft, false},
        // Home and End in all their forms.
        Case{"\x1b[H", kKeyHome, false}, Case{"\x1b[F", kKeyEnd, false},
        Case{"\x1bOH", kKeyHome, false}, Case{"\x1bOF", kKeyEnd, false},
        Case{"\x1b[1~", kKeyHome, false}, Case{"\x1b[4~", kKeyEnd, false},
        Case{"\x1b[7~", kKeyHome, false}, Case{"\x1b[8~", kKeyEnd, false},
        // Editing keys.
        Case{"\x1b[2~", kKeyIns, false}, Case{"\x1b[3~", kKeyDel, false},
        Case{"\x1b[5~", kKeyPgUp, false}, Case{"\x1b[6~", kKeyPgDn, false},
        // Function keys: xterm SS3, vt220 CSI n ~, Linux console CSI [ A..E.
        Case{"\x1bOP", kKeyF1, false}, Case{"\x1bOQ", kKeyF2, false}, Case{"\x1bOR", kKeyF3, false},
        Case{"\x1bOS", kKeyF4, false}, Case{"\x1b[11~", kKeyF1, false},
        Case{"\x1b[12~", kKeyF2, false}, Case{"\x1b[13~", kKeyF3, false},
        Case{"\x1b[14~", kKeyF4, false}, Case{"\x1b[[A", kKeyF1, false},
        Case{"\x1b[[B", kKeyF2, false}, Case{"\x1b[[C", kKeyF3, false},
        Case{"\x1b[[D", kKeyF4, false}, Case{"\x1b[[E", kKeyF5, false},
        Case{"\x1b[15~", kKeyF5, false}, Case{"\x1b[17~", kKeyF6, false},
        Case{"\x1b[18~", kKeyF7, false}, Case{"\x1b[19~", kKeyF8, false},
        Case{"\x1b[20~", kKeyF9, false}, Case{"\x1b[21~", kKeyF10, false},
        // ESC and a digit stands for a function key.
        Case{"\x1b"
             "1",
             kKeyF1, false},
        Case{"\x1b"
             "5",
             kKeyF5, false},
        Case{"\x1b"
             "9",
             kKeyF9, false},
        Case{"\x1b"
             "0",
             kKeyF10, false},
        // xterm modifiers: Shift keeps the key and sets shift, Ctrl gives the
        // PC's Ctrl key, other combinations the plain key.
        Case{"\x1b[1;2A", kKeyUp, true}, Case{"\x1b[1;2D", kKeyLeft, true},
        Case{"\x1b[1;5D", kKeyCtrlLeft, false}, Case{"\x1b[1;5C", kKeyCtrlRight, false},
        Case{"\x1b[1;5H", kKeyCtrlHome, false}, Case{"\x1b[1;5F", kKeyCtrlEnd, false},
        Case{"\x1b[5;5~", kKeyCtrlPgUp, false}, Case{"\x1b[6;5~", kKeyCtrlPgDn, false},
        Case{"\x1b[1;5A", kKeyUp, false}, Case{"\x1b[1;3C", kKeyRight, false},
        Case{"\x1b[1;6D", kKeyLeft, false}, Case{"\x1b[3;2~", kKeyDel, true},
        Case{"\x1b[1;2P", kKeyF1, true}, Case{"\x1bO2Q", kKeyF2, true},
        Case{"\x1b[Z", kKeyShiftTab, true},
        // rxvt: Shift+arrows CSI a..d, Ctrl+arrows SS3 a..d, Ctrl n ^.
        Case{"\x1b[a", kKeyUp, true}, Case{"\x1b[d", kKeyLeft, true},
        Case{"\x1bOd", kKeyCtrlLeft, false}, Case{"\x1bOc", kKeyCtrlRight, false},
        Case{"\x1b[5^", kKeyCtrlPgUp, false}, Case{"\x1b[6^", kKeyCtrlPgDn, false},
        Case{"\x1b[7^", kKeyCtrlHome, false}, Case{"\x1b[8^", kKeyCtrlEnd, false},
        Case{"\x1b[2$", kKeyIns, true},
        // Application keypad.
        Case{"\x1bOM", kKeyEnter, false}, Case{"\x1bOq", '1', false},
        // Alt+letter.
        Case{"\x1bx", 0x12D, false}, Case{"\x1bX", 0x12D, false}, Case{"\x1bO", 0x118, false},
        // Single bytes.
        Case{"\x7f", kKeyBackspace, false}, Case{"\x08", kKeyBackspace, false},
        Case{"\r", kKeyEnter, false}, Case{"\n", kKeyEnter, false}, Case{"\x03", kKeyCtrlC, false},
        Case{"\x05", 5, false}, Case{"\t", kKeyTab, false}, Case{"a", 'a', false},
        Case{"~", '~', false}, Case{"\x1b", kKeyEsc, false},
        // UTF-8 characters that code page 437 has.
        Case{"\xc3\xa9", 0x82, false}, Case{"\xc2\xa3", 0x9C, false},
        Case{"\xe2\x95\x94", 0xC9, false}, Case{"\xc2\xa0", 0xFF, false}));

// Inputs that give no key at all: unknown or malformed sequences are
// swallowed whole, characters outside the code page are dropped.
class NoKey : public testing::TestWithParam<std::string> {};

TEST_P(NoKey, IsSwallowed) {
    EXPECT_TRUE(decode_all(GetParam()).empty());
}

// Inputs that merely stop short, such as "\x1b[", "\x1b[1;" and "\xc3", are dropped when the wait
// is over, and no Esc is given in their place. The last entry is built with a length because a
// plain literal would end at its zero byte and become an empty string.
const std::string kSwallowed[] = {
    "\x1b[99~",     "\x1b[23~",          "\x1b[?1;2c",       "\x1b[E", "\x1b[1;2;3;4;5;6;7X",
    "\x1b[ q",      "\x1b[[Z",           "\x1bOz",           "\x1b[",  "\x1b[1;",
    "\x1bO1",       "\xe2\x82\xac",      "\xf0\x9f\x98\x80", "\xc3",   "\x80",
    "\xe2\x98\xba", std::string(1, '\0')};

INSTANTIATE_TEST_SUITE_P(Terminals, NoKey, testing::ValuesIn(kSwallowed));

// Drops the shift flag, so the tests below compare only which keys came and in what order.
std::vector<int> codes(const std::vector<DecodedKey>& keys) {
    std::vector<int> result;
    for (const DecodedKey& key : keys)
        result.push_back(key.code);
    return result;
}

TEST(KeyDecoder, KeysInARowKeepTheirOrder) {
    // A sequence ends at its own final byte: the "b" right after ESC [ A is a letter again and not
    // part of the arrow.
    EXPECT_EQ(codes(decode_all("a\x1b[Ab\x1bOP\r")),
              (std::vector<int>{'a', kKeyUp, 'b', kKeyF1, kKeyEnter}));
}

TEST(KeyDecoder, EscEscGivesEscThenGoesOn) {
    // The second ESC settles the first as a key and then opens a sequence itself, giving Esc and
    // Down. When nothing follows, the second is settled by the wait, so two Esc keys result.
    EXPECT_EQ(codes(decode_all("\x1b\x1b[B")), (std::vector<int>{kKeyEsc, kKeyDown}));
    EXPECT_EQ(codes(decode_all("\x1b\x1b")), (std::vector<int>{kKeyEsc, kKeyEsc}));
}

TEST(KeyDecoder, EscBeforeAByteOfNoAltKeyIsEsc) {
    // Enter has no Alt form, so the two bytes stay two keys and neither is lost.
    EXPECT_EQ(codes(decode_all("\x1b\r")), (std::vector<int>{kKeyEsc, kKeyEnter}));
}

TEST(KeyDecoder, SequenceBrokenByAnotherIsSwallowedUpToIt) {
    // ESC [ 1 is cut off by a new ESC. The broken part vanishes without giving an Esc or a "1",
    // and the new ESC must not be swallowed with it, or "[A" would come out as text.
    EXPECT_EQ(codes(decode_all("\x1b[1\x1b[Ax")), (std::vector<int>{kKeyUp, 'x'}));
    // The first byte of a two-byte UTF-8 character is dropped when no continuation byte follows,
    // but the "a" that shows this is kept. The literal is split because "a" is a hex digit and
    // would join the escape.
    EXPECT_EQ(codes(decode_all("\xc3"
                               "a")),
              (std::vector<int>{'a'}));
}

TEST(KeyDecoder, LoneEscWaitsThenDecides) {
    KeyDecoder decoder;
    DecodedKey key;
    decoder.feed("\x1b", 1, 1000);
    // An ESC alone may be the start of a sequence, so no key is given yet, and the decoder tells
    // the caller how long it still has to wait.
    EXPECT_FALSE(decoder.next(1000, key));
    EXPECT_EQ(decoder.ms_until_decided(1000), KeyDecoder::kEscWaitMs);
    EXPECT_FALSE(decoder.next(1000 + KeyDecoder::kEscWaitMs - 1, key));
    EXPECT_EQ(decoder.ms_until_decided(1000 + KeyDecoder::kEscWaitMs - 1), 1);
    // The wait ends exactly at its length: one millisecond earlier the ESC was still open.
    ASSERT_TRUE(decoder.next(1000 + KeyDecoder::kEscWaitMs, key));
    EXPECT_EQ(key.code, kKeyEsc);
    // With the ESC handed out nothing is pending, which is reported as -1 and not as 0; asking
    // again later must not give the same ESC twice.
    EXPECT_EQ(decoder.ms_until_decided(1000 + KeyDecoder::kEscWaitMs), -1);
    EXPECT_FALSE(decoder.next(2000, key));
}

TEST(KeyDecoder, ByteJustInsideTheWaitJoinsTheEsc) {
    KeyDecoder decoder;
    DecodedKey key;
    decoder.feed("\x1b", 1, 0);
    // One millisecond before the end of the wait the byte still belongs to the ESC, and the pair
    // becomes one Alt key. The later call finds nothing left of either byte.
    decoder.feed("x", 1, KeyDecoder::kEscWaitMs - 1);
    ASSERT_TRUE(decoder.next(KeyDecoder::kEscWaitMs - 1, key));
    EXPECT_EQ(key.code, alt_key_code('x'));
    EXPECT_FALSE(decoder.next(1000, key));
}

TEST(KeyDecoder, ByteJustOutsideTheWaitFollowsTheEsc) {
    KeyDecoder decoder;
    DecodedKey key;
    decoder.feed("\x1b", 1, 0);
    // Both bytes are already in the decoder when the first key is asked for, so their times of
    // arrival must separate them. Going only by the time of asking would join them into Alt+X.
    decoder.feed("x", 1, KeyDecoder::kEscWaitMs);
    ASSERT_TRUE(decoder.next(KeyDecoder::kEscWaitMs, key));
    EXPECT_EQ(key.code, kKeyEsc);
    ASSERT_TRUE(decoder.next(KeyDecoder::kEscWaitMs, key));
    EXPECT_EQ(key.code, 'x');
}

TEST(KeyDecoder, SplitSequenceDecodesAsWhole) {
    // Three kinds of input in 13 bytes, 6 for the arrow, 3 for the UTF-8 character and 4 for the
    // page key, so the cuts from 1 to 12 fall inside each of them as well as between them.
    const std::string whole = "\x1b[1;5D\xe2\x95\x94\x1b[6~";
    const std::vector<int> expected = codes(decode_all(whole));
    // The undivided result is checked first; otherwise the loop could agree with a wrong
    // expectation.
    ASSERT_EQ(expected, (std::vector<int>{kKeyCtrlLeft, 0xC9, kKeyPgDn}));
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        KeyDecoder decoder;
        decoder.feed(whole.data(), cut, 0);
        decoder.feed(whole.data() + cut, whole.size() - cut, 10);
        std::vector<int> got;
        DecodedKey key;
        // Asking at time 10, well within the wait, shows that complete sequences are given at once
        // and that a cut costs no delay.
        while (decoder.next(10, key))
            got.push_back(key.code);
        EXPECT_EQ(got, expected) << "cut after " << cut << " bytes";
    }
}

TEST(KeyDecoder, WaitCountsFromTheLatestByte) {
    KeyDecoder decoder;
    DecodedKey key;
    decoder.feed("\x1b", 1, 0);
    decoder.feed("[", 1, 40);
    // The "[" came at 40 and 30 ms are left at 60, so the wait runs to 90 and is 50 ms long.
    // Counted from the ESC at 0 it would have ended at 50, and the "A" at 80 would have come too
    // late to complete the arrow.
    EXPECT_EQ(decoder.ms_until_decided(60), 30);
    decoder.feed("A", 1, 80);
    ASSERT_TRUE(decoder.next(80, key));
    EXPECT_EQ(key.code, kKeyUp);
}

TEST(KeyDecoder, NothingPendingNeedsNoWait) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.ms_until_decided(0), -1);
    decoder.feed("\x1b[A", 3, 0);
    // The arrow is complete but has not been fetched, and the answer is still -1. It speaks only
    // of undecided input, so a caller must empty the decoder with next before relying on it to
    // sleep.
    EXPECT_EQ(decoder.ms_until_decided(0), -1);
}

}  // namespace
}  // namespace tolmar::platform

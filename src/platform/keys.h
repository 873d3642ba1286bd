// Key codes: an ordinary key is its character code, an extended key is
// 256 plus its PC scan code.
#pragma once

namespace tolmar::platform {

constexpr int kExtended = 0x100;

constexpr int kKeyCtrlC = 3;
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;

constexpr int kKeyShiftTab = 0x10F;
constexpr int kKeyF1 = 0x13B;
constexpr int kKeyF2 = 0x13C;
constexpr int kKeyF3 = 0x13D;
constexpr int kKeyF4 = 0x13E;
constexpr int kKeyF5 = 0x13F;
constexpr int kKeyF6 = 0x140;
constexpr int kKeyF7 = 0x141;
constexpr int kKeyF8 = 0x142;
constexpr int kKeyF9 = 0x143;
constexpr int kKeyF10 = 0x144;
constexpr int kKeyHome = 0x147;
constexpr int kKeyUp = 0x148;
constexpr int kKeyPgUp = 0x149;
constexpr int kKeyLeft = 0x14B;
constexpr int kKeyRight = 0x14D;
constexpr int kKeyEnd = 0x14F;
constexpr int kKeyDown = 0x150;
constexpr int kKeyPgDn = 0x151;
constexpr int kKeyIns = 0x152;
constexpr int kKeyDel = 0x153;
constexpr int kKeyCtrlLeft = 0x173;
constexpr int kKeyCtrlRight = 0x174;
constexpr int kKeyCtrlEnd = 0x175;
constexpr int kKeyCtrlPgDn = 0x176;
constexpr int kKeyCtrlHome = 0x177;
constexpr int kKeyCtrlPgUp = 0x184;

// Alt+letter is 256 + the scan code of the letter's key.
// Returns 0 for a character that is not a letter or digit.
int alt_key_code(char letter_or_digit);

// No key arrived within the time asked for.
constexpr int kNoKey = -1;

}  // namespace tolmar::platform

// The ZEMO checker's messages, by number, and their texts as the listing
// shows them.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolmar::zemo {

enum Message : uint8_t {
    kLabelOrCommandExpected = 0,
    kAlphanumericAfterColon = 1,
    kCommandAfterLabelExpected = 2,
    kDigitOneExpected = 3,
    kDigitExpected = 4,
    kOperandExpected = 5,
    kNoOperandRequired = 6,
    kEndOfLineExpected = 7,
    kNumberOrLabelExpected = 8,
    kLabelReferenceNotAllowed = 9,
    kSignAfterSignCommand = 10,
    kNumberOutOfRange = 11,
    kUndefinedLabel = 12,
    kDuplicateLabel = 13,
    // A program that the controller's program store cannot hold.
    kProgramTooLong = 14,
    kAddressAbove999 = 15,
    kLabelTableFull = 16,
    kMessageCount,
};

// The text of a message, without its line feed.
std::string_view message_text(Message message);

}  // namespace tolmar::zemo

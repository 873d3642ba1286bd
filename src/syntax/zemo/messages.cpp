// The texts of the ZEMO checker's messages, word for word.
#include "syntax/zemo/messages.h"

#include <iterator>

namespace tolmar::zemo {
namespace {

// Keep in the order of enum Message.
constexpr std::string_view kTexts[] = {
    "invalid input; label or program command expected",
    "invalid label; expecting alphanumeric after delimiter",
    "invalid label or, expecting valid command after label",
    "invalid operand; digit '1' expected",
    "invalid operand; expecting digit",
    "EOL encountered; expecting operand",
    "invalid input; no operand required",
    "invalid input; expecting EOL character",
    "invalid input; expecting valid number or label",
    "illegal for this command to have a label reference",
    "invalid operand; +,- character not allowed after +,- command",
    "invalid number; input number is out of range",
    "invalid operand; reference to nonexistent label",
    "invalid label; duplicate label name exists",
    "invalid program; program image is full (1000 characters)",
    "invalid label; label address is above 999",
    "invalid label; label table is full (500 labels)",
};
// End of the order of enum Message.
static_assert(std::size(kTexts) == kMessageCount, "one text for each message");

}  // namespace

std::string_view message_text(Message message) {
    return kTexts[message];
}

}  // namespace tolmar::zemo

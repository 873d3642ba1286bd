// The Vavuvo DUVIR expression evaluator: parses an expression from the
// current token by recursive descent, reports malformed expressions and
// computes the value with the controller's types, so that a division by
// zero is found; and the variables that assignments store into.
#pragma once

#include <cstdint>

namespace tolmar::basic {

class BasicCheck;

enum class Type : uint8_t {
    kInteger,  // 32-bit signed, wrapping
    kReal,     // single precision
    kFlag,     // one byte: 0 false, any other true
};

// A value of a type. One the checker cannot know (a controller parameter,
// a string, INT.ARRAY, a table-B word, or anything computed from one) is
// unknown and holds zero.
struct Value {
    Type type = Type::kInteger;
    bool known = true;
    int32_t integer = 0;
    float real = 0;
    uint8_t flag = 0;

    bool operator==(const Value&) const = default;
};

constexpr Value integer_value(int32_t integer) {
    return {.type = Type::kInteger, .integer = integer};
}
constexpr Value real_value(float real) {
    return {.type = Type::kReal, .real = real};
}
constexpr Value flag_value(uint8_t flag) {
    return {.type = Type::kFlag, .flag = flag};
}
constexpr Value unknown_value(Type type) {
    return {.type = type, .known = false};
}

// The variables INT1 to INT32, FLT1 to FLT32 and FLG1 to FLG8 of one check,
// and the value of the expression evaluated last.
struct Variables {
    Value integers[32];
    Value reals[32];
    Value flags[8];
};

struct EvaluatorState {
    Variables variables;
    Value last;
};

// Evaluates the expression that begins at the current token and leaves the
// current token on the first one after it. Returns the value, which is also
// the last result; after a syntax error the part not parsed counts as an
// unknown integer.
Value basic_evaluate(BasicCheck& check);
const Value& basic_last_result(BasicCheck& check);

// Converts the last result for the variable or parameter and stores it;
// parameters have no storage.
void basic_assign(BasicCheck& check, uint8_t target, uint16_t cell);

// INT1 to INT32, FLT1 to FLT32 and FLG1 to FLG8 become zero.
void basic_clear_variables(BasicCheck& check);

}  // namespace tolmar::basic

// The expression evaluator of the Vavuvo DUVIR checker, its conversions
// between the three types, and the variables. Integer arithmetic is done in
// unsigned arithmetic so that it wraps modulo 2^32; every real operation is
// a single-precision one.
#include "syntax/basic/evaluator.h"

#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>

#include "syntax/basic/basic_checker.h"
#include "syntax/basic/diagnostics.h"
#include "syntax/basic/keywords.h"
#include "syntax/basic/token_reader.h"

namespace tolmar::basic {
namespace {

constexpr uint8_t kTrue = 0xFF;
constexpr uint8_t kFalse = 0x00;
// What a real out of the integer range (or not a number) converts to.
constexpr int32_t kIntegerIndefinite = std::numeric_limits<int32_t>::min();

// ---- conversions ----

int32_t sign_extended(uint8_t flag) {
    return int8_t(flag);
}

int32_t wrapped(uint32_t bits) {
    return int32_t(bits);
}

bool in_integer_range(float real) {
    return real >= -2147483648.0f && real < 2147483648.0f;
}

int32_t truncated(float real) {
    return in_integer_range(real) ? int32_t(real) : kIntegerIndefinite;
}

float to_real(const Value& v) {
    switch (v.type) {
        case Type::kInteger:
            return float(v.integer);
        case Type::kReal:
            return v.real;
        case Type::kFlag:
            return float(sign_extended(v.flag));
    }
    return 0;
}

// The INT rule: a real is truncated, then lowered by one when that is above it.
int32_t floor_of(const Value& v) {
    switch (v.type) {
        case Type::kInteger:
            return v.integer;
        case Type::kReal: {
            if (!in_integer_range(v.real)) return kIntegerIndefinite;
            const int32_t t = int32_t(v.real);
            return double(t) > double(v.real) ? t - 1 : t;
        }
        case Type::kFlag:
            return sign_extended(v.flag);
    }
    return 0;
}

// The CINT rule: halves are rounded away from zero.
int32_t rounded(const Value& v) {
    if (v.type != Type::kReal) return floor_of(v);
    return truncated(v.real >= 0 ? float(v.real + 0.5f) : float(v.real - 0.5f));
}

uint8_t to_flag(const Value& v) {
    switch (v.type) {
        case Type::kInteger:
            return uint8_t(uint32_t(v.integer));
        case Type::kReal:
            return uint8_t(uint32_t(truncated(v.real)));
        case Type::kFlag:
            return v.flag;
    }
    return 0;
}

Value flag_of(bool truth) {
    return flag_value(truth ? kTrue : kFalse);
}

// A flag counts as an integer in arithmetic and comparisons.
Value numeric(const Value& v) {
    if (v.type != Type::kFlag) return v;
    return v.known ? integer_value(sign_extended(v.flag)) : unknown_value(Type::kInteger);
}

Value as_integer(const Value& v, int32_t (*rule)(const Value&)) {
    return v.known ? integer_value(rule(v)) : unknown_value(Type::kInteger);
}

Value as_real(const Value& v) {
    return v.known ? real_value(to_real(v)) : unknown_value(Type::kReal);
}

Value as_flag(const Value& v) {
    return v.known ? flag_value(to_flag(v)) : unknown_value(Type::kFlag);
}

// ---- operations ----

bool any_real(const Value& a, const Value& b) {
    return a.type == Type::kReal || b.type == Type::kReal;
}

Type arithmetic_type(const Value& a, const Value& b) {
    return any_real(a, b) ? Type::kReal : Type::kInteger;
}

Value arithmetic(const Value& left, const Value& right, uint32_t (*integer_op)(uint32_t, uint32_t),
                 float (*real_op)(float, float)) {
    const Value a = numeric(left), b = numeric(right);
    if (!a.known || !b.known) return unknown_value(arithmetic_type(a, b));
    if (any_real(a, b)) return real_value(real_op(to_real(a), to_real(b)));
    return integer_value(wrapped(integer_op(uint32_t(a.integer), uint32_t(b.integer))));
}

Value add(const Value& a, const Value& b) {
    return arithmetic(
        a, b, [](uint32_t x, uint32_t y) { return x + y; }, [](float x, float y) { return x + y; });
}

Value subtract(const Value& a, const Value& b) {
    return arithmetic(
        a, b, [](uint32_t x, uint32_t y) { return x - y; }, [](float x, float y) { return x - y; });
}

Value multiply(const Value& a, const Value& b) {
    return arithmetic(
        a, b, [](uint32_t x, uint32_t y) { return x * y; }, [](float x, float y) { return x * y; });
}

// A known divisor of zero; an unknown divisor is never zero.
bool zero_divisor(const Value& left, const Value& right) {
    const Value a = numeric(left), b = numeric(right);
    return b.known && (any_real(a, b) ? to_real(b) == 0.0f : b.integer == 0);
}

// By a zero divisor (which the grammar reports) the quotient is the left operand.
Value divide(const Value& left, const Value& right) {
    const Value a = numeric(left), b = numeric(right);
    const bool real = any_real(a, b);
    if (zero_divisor(a, b)) return real ? as_real(a) : a;
    if (!a.known || !b.known) return unknown_value(arithmetic_type(a, b));
    if (real) return real_value(to_real(a) / to_real(b));
    if (a.integer == std::numeric_limits<int32_t>::min() && b.integer == -1) return a;
    return integer_value(a.integer / b.integer);
}

Value negated(const Value& value) {
    const Value v = numeric(value);
    if (!v.known) return v;
    if (v.type == Type::kReal) return real_value(-v.real);
    return integer_value(wrapped(0u - uint32_t(v.integer)));
}

Value absolute(const Value& value) {
    const Value v = numeric(value);
    if (!v.known) return v;
    if (v.type == Type::kReal) return real_value(std::fabs(v.real));
    return v.integer < 0 ? negated(v) : v;
}

// The sign of left - right, formed as for "-", decides a relation. A real
// difference that is not a number is unordered: neither zero nor negative
// nor positive, so that only "<>" holds for it.
Value relation(const Value& a, const Value& b, bool (*holds)(std::partial_ordering sign)) {
    const Value d = subtract(a, b);
    if (!d.known) return unknown_value(Type::kFlag);
    return flag_of(holds(d.type == Type::kReal ? d.real <=> 0.0f : d.integer <=> 0));
}

Value equal(const Value& a, const Value& b) {
    return relation(a, b, [](std::partial_ordering sign) { return sign == 0; });
}
Value not_equal(const Value& a, const Value& b) {
    return relation(a, b, [](std::partial_ordering sign) { return sign != 0; });
}
Value less(const Value& a, const Value& b) {
    return relation(a, b, [](std::partial_ordering sign) { return sign < 0; });
}
Value greater(const Value& a, const Value& b) {
    return relation(a, b, [](std::partial_ordering sign) { return sign > 0; });
}
Value less_equal(const Value& a, const Value& b) {
    return relation(a, b, [](std::partial_ordering sign) { return sign <= 0; });
}
Value greater_equal(const Value& a, const Value& b) {
    return relation(a, b, [](std::partial_ordering sign) { return sign >= 0; });
}

// AND, OR and XOR are logical: both operands are taken as flags.
Value logical(const Value& a, const Value& b, bool (*op)(bool, bool)) {
    if (!a.known || !b.known) return unknown_value(Type::kFlag);
    return flag_of(op(to_flag(a) != 0, to_flag(b) != 0));
}

Value logical_and(const Value& a, const Value& b) {
    return logical(a, b, [](bool x, bool y) { return x && y; });
}
Value logical_or(const Value& a, const Value& b) {
    return logical(a, b, [](bool x, bool y) { return x || y; });
}
Value logical_xor(const Value& a, const Value& b) {
    return logical(a, b, [](bool x, bool y) { return x != y; });
}

Value logical_not(const Value& v) {
    return v.known ? flag_of(to_flag(v) == 0) : unknown_value(Type::kFlag);
}

// ---- the grammar ----

enum class Precedence : uint8_t { kRelation, kAddition, kMultiplication };

struct BinaryOperator {
    uint8_t token;
    Precedence precedence;
    Value (*apply)(const Value&, const Value&);
};

constexpr BinaryOperator kBinaryOperators[] = {
    {kEqual, Precedence::kRelation, equal},
    {kNotEqual, Precedence::kRelation, not_equal},
    {kLess, Precedence::kRelation, less},
    {kGreater, Precedence::kRelation, greater},
    {kLessEqual, Precedence::kRelation, less_equal},
    {kGreaterEqual, Precedence::kRelation, greater_equal},
    {kMinus, Precedence::kAddition, subtract},
    {kPlus, Precedence::kAddition, add},
    {kOr, Precedence::kAddition, logical_or},
    {kXor, Precedence::kAddition, logical_xor},
    {kTimes, Precedence::kMultiplication, multiply},
    {kSlash, Precedence::kMultiplication, divide},
    {kAnd, Precedence::kMultiplication, logical_and},
};

// The operator of that precedence at the current token, or none.
const BinaryOperator* operator_at(BasicCheck& check, Precedence precedence) {
    for (const BinaryOperator& op : kBinaryOperators)
        if (op.token == basic_token(check) && op.precedence == precedence) return &op;
    return nullptr;
}

// The functions that take an argument, with the conversion each applies.
struct Function {
    uint8_t token;
    Value (*apply)(const Value&);  // none: the function takes no argument
};

Value cint_of(const Value& v) {
    return as_integer(v, rounded);
}
Value int_of(const Value& v) {
    return as_integer(v, floor_of);
}

// Keep in the order of the function tokens, CINT to ABS.
constexpr Function kFunctions[] = {
    {kCint, cint_of}, {kInt, int_of}, {kInkey, nullptr}, {kChr, int_of}, {kAbs, absolute},
};
// End of the order of the function tokens.

static_assert(rows_follow_tokens(kFunctions, kCint, kAbs),
              "the function table follows the function tokens");

Value expression(BasicCheck& check);

/* function -> ( CINT | INT | CHR | ABS ) "(" expression ")" | INKEY "(" ")" */
Value function(BasicCheck& check) {
    const Function& f = kFunctions[index_of(basic_token(check))];
    basic_read_token(check);
    if (!basic_check_next(check, kLeftParen, kMissingLeftParen))
        return unknown_value(Type::kInteger);
    // No key is waiting while a line is examined.
    const Value v = f.apply ? f.apply(expression(check)) : integer_value(0);
    basic_check_next(check, kRightParen, kMissingRightParen);
    return v;
}

Value literal(BasicCheck& check) {
    switch (basic_token(check)) {
        case kShortInteger:
        case kLongInteger:
            return integer_value(basic_token_integer(check));
        case kReal:
            return real_value(basic_token_real(check));
    }
    return unknown_value(Type::kInteger);  // a string or a word of table B
}

Value variable(BasicCheck& check, uint8_t token, uint16_t cell) {
    EvaluatorState& evaluator = check.evaluator;
    switch (token) {
        case kIntegerVariable:
            return evaluator.variables.integers[cell];
        case kRealVariable:
            return evaluator.variables.reals[cell];
        case kFlagVariable:
            return evaluator.variables.flags[cell];
        case kRealParameter:
            return unknown_value(Type::kReal);
        case kFlagParameter:
            return unknown_value(Type::kFlag);
    }
    return unknown_value(Type::kInteger);  // an integer parameter or INT.ARRAY
}

/* factor -> literal | variable | function | "(" expression ")" | NOT factor */
Value factor(BasicCheck& check) {
    const uint8_t token = basic_token(check);
    if (class_of(token) == kLiteralClass || class_of(token) == kVariableClass) {
        const Value v = class_of(token) == kLiteralClass
                            ? literal(check)
                            : variable(check, token, basic_token_value(check));
        basic_read_token(check);
        return v;
    }
    if (class_of(token) == kFunctionClass) return function(check);
    if (token == kLeftParen) {
        basic_read_token(check);
        const Value v = expression(check);
        basic_check_next(check, kRightParen, kMissingRightParen);
        return v;
    }
    if (token == kNot) {
        basic_read_token(check);
        return logical_not(factor(check));
    }
    basic_syntax_error(check, kInvalidFactor);
    return unknown_value(Type::kInteger);
}

/* term -> factor { ( "*" | "/" | AND ) factor } */
Value term(BasicCheck& check) {
    Value left = factor(check);
    while (const BinaryOperator* op = operator_at(check, Precedence::kMultiplication)) {
        basic_read_token(check);
        const Value right = factor(check);
        if (op->apply == divide && zero_divisor(left, right))
            basic_runtime_error(check, kDivideByZero);
        left = op->apply(left, right);
    }
    return left;
}

/* simple -> [ "+" | "-" ] term { ( "-" | "+" | OR | XOR ) term } */
Value simple(BasicCheck& check) {
    const bool negative = basic_token(check) == kMinus;
    if (negative || basic_token(check) == kPlus) basic_read_token(check);
    Value left = term(check);
    if (negative) left = negated(left);
    while (const BinaryOperator* op = operator_at(check, Precedence::kAddition)) {
        basic_read_token(check);
        const Value right = term(check);
        left = op->apply(left, right);
    }
    return left;
}

/* expression -> simple [ relation simple ] */
Value expression(BasicCheck& check) {
    Value left = simple(check);
    if (const BinaryOperator* op = operator_at(check, Precedence::kRelation)) {
        basic_read_token(check);
        const Value right = simple(check);
        left = op->apply(left, right);
    }
    return left;
}

}  // namespace

Value basic_evaluate(BasicCheck& check) {
    check.evaluator.last = expression(check);
    return check.evaluator.last;
}

const Value& basic_last_result(BasicCheck& check) {
    return check.evaluator.last;
}

void basic_assign(BasicCheck& check, uint8_t target, uint16_t cell) {
    EvaluatorState& evaluator = check.evaluator;
    switch (target) {
        case kIntegerVariable:
            evaluator.variables.integers[cell] = as_integer(evaluator.last, floor_of);
            return;
        case kRealVariable:
            evaluator.variables.reals[cell] = as_real(evaluator.last);
            return;
        case kFlagVariable:
            evaluator.variables.flags[cell] = as_flag(evaluator.last);
            return;
    }
}

void basic_clear_variables(BasicCheck& check) {
    EvaluatorState& evaluator = check.evaluator;
    for (Value& v : evaluator.variables.integers)
        v = integer_value(0);
    for (Value& v : evaluator.variables.reals)
        v = real_value(0);
    for (Value& v : evaluator.variables.flags)
        v = flag_value(0);
}

}  // namespace tolmar::basic

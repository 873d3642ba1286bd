// The Vavuvo DUVIR expression evaluator, through the checker on real files:
// each source's last PRINT leaves its expression as the last result, and
// every report is in the listing.
#include "syntax/basic/evaluator.h"

#include <gtest/gtest.h>

#include <string>

#include "syntax/basic/basic_fixture.h"

namespace tolmar::basic {
namespace {

// Runs short programs through the checker and compares two outcomes: the whole listing, byte for
// byte, and the value the last PRINT left behind. Programs that must pass go through expect_value,
// where the listing is just the source between the banner and the closing line. Programs that must
// fail are compared with a listing that also holds their reports and the error total. The result
// is read through checked, so a check has to run first, and a test that needs table B selects its
// hardware before that. Truth is a byte here: a relation that holds gives 0xFF, not 1.
constexpr uint8_t kTrue = 0xFF;
constexpr uint8_t kFalse = 0x00;

// A program and the value it must leave. The value carries a type and a known mark besides the
// number, so 3 and 3.0 are different results.
struct ValueCase {
    const char* source;  // lines, the last of them ends with the expression
    Value value;
};

class EvaluatorTest : public BasicCheckTest {
  protected:
    // Checks the listing first, so that a program which reports an error cannot pass on its value
    // alone. The fields are then compared one by one, which lets the real have a rounding
    // tolerance and names the field that differs. Fields the type does not use are compared too,
    // so they must hold what the value helpers put there.
    void expect_value(const ValueCase& c) {
        const std::string source = std::string(c.source) + "\n";
        EXPECT_EQ(check(source), kBanner + source + kNoErrors) << c.source;
        const Value& v = basic_last_result(*checked);
        EXPECT_EQ(v.type, c.value.type) << c.source;
        EXPECT_EQ(v.known, c.value.known) << c.source;
        EXPECT_EQ(v.integer, c.value.integer) << c.source;
        EXPECT_FLOAT_EQ(v.real, c.value.real) << c.source;
        // The exact byte counts: 0xFF and 1 are both nonzero, yet FLG1 = 257 must give 1 and a
        // true relation 0xFF.
        EXPECT_EQ(int(v.flag), int(c.value.flag)) << c.source;
    }
};

TEST_F(EvaluatorTest, ExpressionsWithTheControllersTypes) {
    // Integers wrap at 32 bits: 0 - 2147483647 - 2 is -2147483649, which comes back as 2147483647.
    // INT rounds down and CINT to the nearest, halves away from zero. A flag takes the low byte of
    // an integer, so 256 becomes 0 and NOT 256 is true; a real is cut toward zero first, so -1.5
    // becomes -1, or 0xFF. Names such as VELOCITY have a type but no known value. That passes
    // through arithmetic and assignment, and dividing by it is no error, until a known value is
    // assigned: INT1 = 4 makes 100 / INT1 known again as 25.
    const ValueCase cases[] = {
        {"PRINT 7 / 2", integer_value(3)},
        {"PRINT -7 / 2", integer_value(-3)},
        {"PRINT 7 / 2.0", real_value(3.5f)},
        {"PRINT -2 * 3", integer_value(-6)},
        {"PRINT -1 + 2", integer_value(1)},
        {"PRINT +4 - 1 - 1", integer_value(2)},
        {"PRINT 2 + 3 * 4", integer_value(14)},
        {"PRINT (2 + 3) * 4", integer_value(20)},
        {"PRINT 1.2.3", real_value(1.183f)},
        {"PRINT 2147483647 + 1", integer_value(-2147483647 - 1)},
        {"PRINT 65536 * 65536", integer_value(0)},
        {"PRINT 0 - 2147483647 - 2", integer_value(2147483647)},
        {"PRINT (0 - 2147483647 - 1) / (0 - 1)", integer_value(-2147483647 - 1)},
        {"PRINT 1 < 2", flag_value(kTrue)},
        {"PRINT 2 <= 1", flag_value(kFalse)},
        {"PRINT 3 = 3.0", flag_value(kTrue)},
        {"PRINT 1 <> 1", flag_value(kFalse)},
        {"PRINT 2 >= 2", flag_value(kTrue)},
        {"PRINT 1 > 0.5", flag_value(kTrue)},
        {"PRINT NOT 0", flag_value(kTrue)},
        {"PRINT NOT 5", flag_value(kFalse)},
        {"PRINT NOT 256", flag_value(kTrue)},
        {"PRINT 1 AND 2", flag_value(kTrue)},
        {"PRINT 1 XOR 1", flag_value(kFalse)},
        {"PRINT 0 OR 0.5", flag_value(kFalse)},
        {"PRINT 0 OR 3", flag_value(kTrue)},
        {"PRINT (1 < 2) + 1", integer_value(0)},  // a true flag counts as -1
        {"PRINT (1 < 2) * 1.5", real_value(-1.5f)},
        {"PRINT CINT(-1.5)", integer_value(-2)},
        {"PRINT CINT(2.5)", integer_value(3)},
        {"PRINT CINT(2.4)", integer_value(2)},
        {"PRINT INT(2.9)", integer_value(2)},
        {"PRINT INT(-1.5)", integer_value(-2)},
        {"PRINT INT(-2.0)", integer_value(-2)},
        {"PRINT INT(4000000000.0)", integer_value(-2147483647 - 1)},
        {"PRINT CINT(65536.0 * 65536.0)", integer_value(-2147483647 - 1)},
        {"PRINT INKEY()", integer_value(0)},
        {"PRINT ABS(-5)", integer_value(5)},
        {"PRINT ABS(0 - 2.5)", real_value(2.5f)},
        {"PRINT CHR(65)", integer_value(65)},
        {"INT1 = -1.5\nPRINT INT1", integer_value(-2)},
        {"INT1 = CINT(-1.5)\nPRINT INT1", integer_value(-2)},
        {"INT1 = 7 / 2\nPRINT INT1", integer_value(3)},
        {"FLT1 = 7\nPRINT FLT1", real_value(7.0f)},
        {"FLG1 = 256\nPRINT FLG1", flag_value(0)},
        {"FLG1 = 257\nPRINT FLG1", flag_value(1)},
        {"FLG2 = 0 - 1.5\nPRINT FLG2", flag_value(0xFF)},
        {"INT1 = 5\nCLEAR\nPRINT INT1", integer_value(0)},
        {"PRINT VELOCITY", unknown_value(Type::kReal)},
        {"PRINT ACCEL.RATE", unknown_value(Type::kInteger)},
        {"PRINT DIR", unknown_value(Type::kFlag)},
        {"PRINT INT.ARRAY + 1", unknown_value(Type::kInteger)},
        {"PRINT 5 / (VELOCITY / 2)", unknown_value(Type::kReal)},
        {"PRINT NOT DIR", unknown_value(Type::kFlag)},
        {"PRINT DIR + 1", unknown_value(Type::kInteger)},
        {"INT1 = ACCEL.RATE : INT2 = 100 / INT1\nPRINT INT2", unknown_value(Type::kInteger)},
        {"INT1 = ACCEL.RATE\nINT1 = 4\nPRINT 100 / INT1", integer_value(25)},
    };
    for (const ValueCase& c : cases)
        expect_value(c);
}

TEST_F(EvaluatorTest, ARelationWithADifferenceThatIsNotANumberHoldsOnlyForUnequal) {
    // 2^32 to the fourth power overflows to infinity; infinity minus itself
    // is not a number, which is neither zero nor negative nor positive.
    const std::string nan =
        "FLT1 = 65536.0 * 65536.0\nFLT1 = FLT1 * FLT1 * FLT1 * FLT1\nFLT2 = FLT1 - FLT1\n";
    // A relation is decided by the difference of its sides, not by comparing them directly. That
    // is why FLT1 = FLT1 is false for infinity, where a plain float comparison would say true.
    const struct {
        const char* relation;
        uint8_t flag;
    } cases[] = {
        {"PRINT FLT2 = 0", kFalse},    {"PRINT FLT2 <> 0", kTrue},  {"PRINT FLT2 < 0", kFalse},
        {"PRINT FLT2 > 0", kFalse},    {"PRINT FLT2 <= 0", kFalse}, {"PRINT FLT2 >= 0", kFalse},
        {"PRINT FLT2 = FLT2", kFalse}, {"PRINT 1 <> FLT2", kTrue},  {"PRINT FLT1 = FLT1", kFalse},
    };
    // The case keeps only a pointer into the joined string. The temporary lives until the end of
    // the full expression, so it outlasts the call; a ValueCase stored for later would point at
    // freed text.
    for (const auto& c : cases)
        expect_value({(nan + c.relation).c_str(), flag_value(c.flag)});
}

TEST_F(EvaluatorTest, TheWordsOfTableBAreUnknownIntegers) {
    // Has to precede the check, which looks words up in the table of the selected hardware.
    select_hardware(hardware::kCode8610);
    expect_value({"PRINT UPLD + DB", unknown_value(Type::kInteger)});
}

// One line of source and the reports expected right after it in the listing, each ending in a line
// feed.
struct ErrorCase {
    const char* line;
    const char* reports;
};

TEST_F(EvaluatorTest, MalformedExpressionsAndDivisionsByZero) {
    // A relation does not chain: in 1 < 2 < 3 the second sign stands where THEN is expected. After
    // a missing parenthesis checking goes on, so one line can give two reports. Zero is judged
    // after conversion, so 0 - 0.0 and the false flag 1 > 2 both count, and a zero divisor is
    // reported even when the dividend is unknown.
    const ErrorCase cases[] = {
        {"INT1 = (5", " *** syntax error 10 - Missing ' ) ' *** \n"},
        {"INT1 = CINT 5", " *** syntax error 11 - Missing ' ( ' *** \n"},
        {"INT1 = INT 5", " *** syntax error 11 - Missing ' ( ' *** \n"},
        {"INT1 = INKEY", " *** syntax error 11 - Missing ' ( ' *** \n"},
        {"INT1 = INKEY(5)", " *** syntax error 10 - Missing ' ) ' *** \n"},
        {"INT1 = ABS(5", " *** syntax error 10 - Missing ' ) ' *** \n"},
        {"INT1 = 5 +", " *** syntax error 12 - Invalid factor *** \n"},
        {"INT1 = * 5", " *** syntax error 12 - Invalid factor *** \n"},
        {"INT1 = GO.ABS", " *** syntax error 12 - Invalid factor *** \n"},
        {"PRINT 1 / 0", "runtime error 2 - Divide by 0\n"},
        {"PRINT 1.5 / 0", "runtime error 2 - Divide by 0\n"},
        {"PRINT 1 / (0 - 0.0)", "runtime error 2 - Divide by 0\n"},
        {"PRINT 5 / (1 > 2)", "runtime error 2 - Divide by 0\n"},
        {"PRINT VELOCITY / 0", "runtime error 2 - Divide by 0\n"},
        {"INT1 = 0 : INT2 = 5 / INT1", "runtime error 2 - Divide by 0\n"},
        {"IF 1 < 2 < 3 THEN PRINT", " *** syntax error 7 - Missing THEN *** \n"},
        {"IF (1 THEN PRINT",
         " *** syntax error 10 - Missing ' ) ' *** \n *** syntax error 7 - Missing THEN *** \n"},
    };
    for (const ErrorCase& c : cases) {
        const std::string line = std::string(c.line) + "\n";
        const std::string reports = c.reports;
        // The number of reports is taken from their line feeds: if the first is also the last
        // there is one, otherwise two. A case with three reports would need a real count here.
        const int count = reports.find('\n') == reports.rfind('\n') ? 1 : 2;
        EXPECT_EQ(check(line), kBanner + line + reports + error_total(count)) << c.line;
    }
}

TEST_F(EvaluatorTest, AQuotientAfterADivisionByZeroIsTheLeftOperand) {
    // The failed division yields 7 and the assignment still takes place, so the second line
    // computes 7 + 1 = 8. The result also stays known, and the error is counted once.
    const std::string source = "INT1 = 7 / 0\nPRINT INT1 + 1\n";
    EXPECT_EQ(check(source), kBanner + "INT1 = 7 / 0\nruntime error 2 - Divide by 0\n" +
                                 "PRINT INT1 + 1\n" + error_total(1));
    EXPECT_EQ(basic_last_result(*checked), integer_value(8));
}

}  // namespace
}  // namespace tolmar::basic

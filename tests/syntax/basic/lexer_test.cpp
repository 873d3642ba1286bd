// The Vavuvo DUVIR keyword tables and the lexer: table sizes, order and
// entries, the lookup, the token texts, and input lines cut into tokens
// under each table.
#include "syntax/basic/lexer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "syntax/basic/basic_fixture.h"
#include "syntax/basic/keywords.h"
#include "syntax/basic/token_reader.h"

namespace tolmar::basic {
namespace {

using KeywordTest = BasicCheckTest;

// The sizes leave out the closing ZZZ entry, hence the size + 1 below.
TEST_F(KeywordTest, TableAHas268KeywordsAndTableB212InByteOrderEndedByZZZ) {
    for (const auto& [code, size] : {std::pair{hardware::kCodeTxVavuvo, kTableAKeywords},
                                     std::pair{hardware::kCode8610, kTableBKeywords}}) {
        select_hardware(code);
        const auto table = basic_keyword_table(keywords);
        // Must stop the test on failure, since back() below needs a table that is not empty.
        ASSERT_EQ(table.size(), size + 1) << code;
        // Strictly rising order also rules out a keyword listed twice.
        for (size_t i = 1; i < table.size(); ++i)
            EXPECT_LT(table[i - 1].text, table[i].text) << table[i].text;
        // The end entry is a keyword like the others: the lookup finds it, and a line holding ZZZ
        // is cut into a kMinus token.
        EXPECT_EQ(table.back().text, "ZZZ");
        EXPECT_EQ(table.back().token, kMinus);
    }
}

TEST_F(KeywordTest, EntriesOfEachTable) {
    const struct {
        const char* text;
        int token_in_a;  // -1: not in the table
        int token_in_b;
        // One column serves both tables, so a word found in both must carry the same value in
        // each. Numbered variables count from zero: FLT10 has the value 9.
        int value;
    } cases[] = {
        {"FLT1", kRealVariable, kRealVariable, 0},
        {"FLT10", kRealVariable, kRealVariable, 9},
        {"INT15", kIntegerVariable, kIntegerVariable, 14},
        {"INT16", kIntegerVariable, -1, 15},
        {"FLT32", kRealVariable, -1, 31},
        {"FLG8", kFlagVariable, kFlagVariable, 7},
        {"CALL", kCall, -1, 0},
        {"ABS", kAbs, -1, 0},
        {"ULP", kUlp, -1, 0},
        {"RESET.STACK", kResetStack, kResetStack, 0},
        {"CHG.VEL", kMotion, -1, 0},
        {"CLR.SCAN2", kMotion, kMotion, 15},
        {"SK2.ENCPOS", kIntegerParameter, -1, 79},
        {"ADDRESS", -1, kIntegerParameter, 157},
        {"STEPSIZE", -1, kIntegerParameter, 202},
        {"MIN.SPEED", -1, kRealParameter, 200},
        {"CAM.RATIO", kRealParameter, -1, 7},
        {"INP16", -1, kFlagParameter, 17},
        {"OUT12", -1, kFlagParameter, 29},
        {"PREDEF.INP15", -1, kFlagParameter, 105},
        {"STEP.DIR.INPUT", -1, kFlagParameter, 201},
        {"SYNCH", kFlagParameter, -1, 38},
        {"DWNLD", -1, kDwnld, 0},
        {"CLR.MEM", -1, kClrMem, 0},
        {"TEST.WATCHDOG", -1, kTestWatchdog, 0},
        {"CONTINUE", kContinue, kContinue, 0},
        {"ZZZ", kMinus, kMinus, 0},
        {"ZZ", -1, -1, 0},
        {"INT", kInt, kInt, 0},
        {"INT.ARRAY", kIntArray, kIntArray, 0},
    };
    for (const int code : {hardware::kCodeTxVavuvo, hardware::kCode8610}) {
        select_hardware(code);
        for (const auto& c : cases) {
            const int token = code == hardware::kCodeTxVavuvo ? c.token_in_a : c.token_in_b;
            const int index = basic_keyword_lookup(keywords, c.text);
            // A word the table lacks must give -1, and there is then no entry to compare.
            if (token < 0) {
                EXPECT_EQ(index, -1) << c.text << " under code " << code;
                continue;
            }
            // Stops the test if the word is missing, because -1 turned into size_t would index far
            // outside the table.
            ASSERT_GE(index, 0) << c.text << " under code " << code;
            const Keyword& keyword = basic_keyword_table(keywords)[size_t(index)];
            EXPECT_EQ(keyword.text, c.text);
            EXPECT_EQ(keyword.token, token) << c.text;
            EXPECT_EQ(keyword.value, c.value) << c.text;
        }
    }
}

TEST_F(KeywordTest, AnUnderscoreIsReadAsADot) {
    EXPECT_EQ(basic_keyword_lookup(keywords, "SK1_TRIGGER"),
              basic_keyword_lookup(keywords, "SK1.TRIGGER"));
    // Without this the comparison above would also hold if both spellings were missing, as -1
    // equals -1.
    EXPECT_GE(basic_keyword_lookup(keywords, "SK1_TRIGGER"), 0);
}

TEST_F(KeywordTest, ATokenSharedByTwoKeywordsIsListedByTheFirstInTableOrder) {
    // The way back from token and value to text is not unique: OUT1 and SK1.TRIG.TYPE share
    // kFlagParameter 18, and OUT1 comes first in byte order. A pair the selected table lacks gives
    // an empty text, as kMotion 16 does under table B.
    const struct {
        int code;
        uint8_t token;
        uint16_t value;
        const char* text;
    } cases[] = {
        {hardware::kCodeTxVavuvo, kFlagParameter, 18, "OUT1"},  // also SK1.TRIG.TYPE
        {hardware::kCodeTxVavuvo, kFlagParameter, 23, "OUT6"},  // also SK2.STOP
        {hardware::kCodeTxVavuvo, kFlagParameter, 24, "AT.POSITION"},
        {hardware::kCodeTxVavuvo, kFlagParameter, 25, "AT.HOME"},
        {hardware::kCode8610, kFlagParameter, 26, "AT.SPEED"},
        {hardware::kCode8610, kFlagParameter, 27, "ENABLED"},
        {hardware::kCodeTxVavuvo, kMotion, 16, "GO.PROF"},
        {hardware::kCodeTxVavuvo, kPrint, 0, "PRINT"},
        {hardware::kCodeTxVavuvo, kIntArray, 0, "INT.ARRAY"},
        {hardware::kCodeTxVavuvo, kAddressPrefix, 0, ""},
        {hardware::kCode8610, kMotion, 16, ""},
    };
    for (const auto& c : cases) {
        select_hardware(c.code);
        EXPECT_EQ(basic_keyword_text(keywords, c.token, c.value), c.text)
            << int(c.token) << "/" << c.value;
    }
}

// One token of a tokenized line as read back.
struct Read {
    uint8_t token;
    // Starts as the int 0, so a case that names just a token, such as {kGoto}, also demands that
    // its value reads back as 0. The alternative held is part of the expectation: int, float and
    // string never compare equal.
    std::variant<int, float, std::string> value = 0;
};

// Leaving out the last two members means a line without errors under table A.
struct LexCase {
    const char* line;          // without its line feed
    std::vector<Read> tokens;  // up to the end of line
    int errors = 0;
    int code = hardware::kCodeTxVavuvo;
};

class LexerTest : public BasicCheckTest {
  protected:
    TokenLine line;
    // Replaced for every line, so error_count() covers that line alone. It must stay alive while
    // the tokens are read back, since the reading goes through it.
    std::unique_ptr<BasicCheck> lexing;

    // Collects the line as the line input does, and tokenizes it, in a
    // check of its own.
    void tokenize(const std::string& text) {
        // Takes the table in keywords at this moment, so select_hardware has to be called before
        // tokenize, not after.
        lexing = std::make_unique<BasicCheck>(keywords);
        ASSERT_TRUE(basic_input_text(*lexing, (text + "\n").c_str()));
        // The buffer is shared by all lines of a test; the length goes back to zero so that a line
        // starts at offset 0, where the reading starts too.
        line.length = 0;
        basic_tokenize_line(*lexing, line);
        // Closes the buffer with the end of program, which a reader that goes past the end of line
        // needs in order to stop.
        basic_end_program(line);
    }

    // Reads from offset 0 up to the end of line, which is not included. The token decides which
    // accessor holds its value; tokens other than strings, reals and long integers use the common
    // one, so 65535 comes back as a positive int. Strings are copied before the next token is
    // read.
    std::vector<Read> read_back() {
        std::vector<Read> tokens;
        for (basic_read_token_at(*lexing, {line.bytes, 0}); basic_token(*lexing) != kEndOfLine;
             basic_read_token(*lexing)) {
            Read read{basic_token(*lexing)};
            if (basic_token(*lexing) == kString)
                read.value = std::string(basic_token_string(*lexing));
            else if (basic_token(*lexing) == kReal)
                read.value = basic_token_real(*lexing);
            else if (basic_token(*lexing) == kLongInteger)
                read.value = basic_token_integer(*lexing);
            else
                read.value = int(basic_token_value(*lexing));
            tokens.push_back(read);
        }
        return tokens;
    }
};

void expect_same(const std::vector<Read>& actual, const std::vector<Read>& expected,
                 const char* line) {
    // The loop indexes both vectors by one counter, so unequal lengths must end the comparison
    // here.
    ASSERT_EQ(actual.size(), expected.size()) << line;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(int(actual[i].token), int(expected[i].token)) << line << " token " << i;
        // The expected value picks the comparison. Reals get a tolerance because a text like 1.2.3
        // is added up digit by digit in floating point.
        if (const float* real = std::get_if<float>(&expected[i].value)) {
            // std::get would throw on another alternative, so the type is checked first.
            ASSERT_TRUE(std::holds_alternative<float>(actual[i].value)) << line;
            EXPECT_FLOAT_EQ(std::get<float>(actual[i].value), *real) << line;
        } else {
            EXPECT_EQ(actual[i].value, expected[i].value) << line << " token " << i;
        }
    }
}

TEST_F(LexerTest, LinesCutIntoTokens) {
    // A word runs on through letters and digits, so GOTO100 is one invalid token. A number is
    // reduced modulo 2^32 before its size is chosen: 4294967297 becomes 1 and fits the short form,
    // while 65536 needs the long one. A decimal point must have a digit after it. Only <=, >= and
    // <> join into one token; =< stays two. A tab does not count as a blank, and an open string
    // becomes a single invalid token with one error.
    const LexCase cases[] = {
        {"10 goto 100", {{kShortInteger, 10}, {kGoto}, {kShortInteger, 100}}},
        {"10GOTO100", {{kShortInteger, 10}, {kInvalid}}, 1},
        {"Print Int1", {{kPrint}, {kIntegerVariable, 0}}},
        {"SK1_TRIGGER", {{kIntegerParameter, 15}}},
        {"INT16", {{kIntegerVariable, 15}}},
        {"INT16", {{kInvalid}}, 1, hardware::kCode8610},
        {"DWNLD WX", {{kDwnld, 0}, {kWx, 0}}, 0, hardware::kCode8610},
        {"X = 1", {{kInvalid}, {kEqual}, {kShortInteger, 1}}, 1},
        {"ZZZ", {{kMinus}}},
        {"GO.INCR", {{kMotion, 2}}},
        {"1.5", {{kReal, 1.5f}}},
        {".5", {{kReal, 0.5f}}},
        {"1.2.3", {{kReal, 1.0f + 0.2f - 0.02f + 0.003f}}},
        {"1. 2", {{kInvalid}, {kShortInteger, 2}}, 1},
        {"1.+2", {{kInvalid}, {kShortInteger, 2}}, 1},  // the "+" goes with the invalid token
        {"1.", {{kInvalid}}, 1},
        {"65535", {{kShortInteger, 65535}}},
        {"65536", {{kLongInteger, 65536}}},
        {"4294967297", {{kShortInteger, 1}}},  // modulo 2^32
        {"3000000000", {{kLongInteger, int(3000000000u - 4294967296u)}}},
        {"INT1<>INT2", {{kIntegerVariable, 0}, {kNotEqual}, {kIntegerVariable, 1}}},
        {"<= >= =< ><", {{kLessEqual}, {kGreaterEqual}, {kEqual}, {kLess}, {kGreater}, {kLess}}},
        {"(),:;*/+-",
         {{kLeftParen},
          {kRightParen},
          {kComma},
          {kColon},
          {kSemicolon},
          {kTimes},
          {kSlash},
          {kPlus},
          {kMinus}}},
        {"PRINT \"Speed, in rpm\"", {{kPrint}, {kString, std::string("Speed, in rpm")}}},
        {"PRINT \"\"", {{kPrint}, {kString, std::string()}}},
        {"PRINT \"open", {{kPrint}, {kInvalid}}, 1},
        {"PRINT\t1", {{kPrint}, {kInvalid}, {kShortInteger, 1}}, 1},
        {"PRINT 1 # 2", {{kPrint}, {kShortInteger, 1}, {kInvalid}, {kShortInteger, 2}}, 1},
        {"REM X Y \"", {{kRem}}},
        {"PRINT 1 ' X", {{kPrint}, {kShortInteger, 1}, {kRem}}},
        {"  END  ", {{kEnd}}},
    };
    for (const LexCase& c : cases) {
        // Set for every case, as the previous one may have left the other table selected.
        select_hardware(c.code);
        tokenize(c.line);
        expect_same(read_back(), c.tokens, c.line);
        EXPECT_EQ(lexing->error_count(), c.errors) << c.line;
    }
}

TEST_F(LexerTest, TheBytesOfATokenizedLine) {
    tokenize("10 PRINT \"Ab\", -65536 , 2.5 ; DIR");
    // Pins the stored form itself, which reading back with the matching reader could not: a change
    // made to writer and reader alike would pass there. Blanks leave nothing behind, the minus is
    // stored apart from its number, and the string keeps its case.
    const std::vector<uint8_t> expected = {
        0xC2, 10,   0,    0x2B, 0xC0, 'A',  'b',  0,    0x0C, 0x00, 0xC3, 0x00, 0x00, 0x01,
        0x00, 0x0C, 0xC4, 0x00, 0x00, 0x20, 0x40, 0x16, 0xA5, 0x00, 0x00, 0x0F, 0x15,
    };
    EXPECT_EQ(std::vector<uint8_t>(line.bytes, line.bytes + line.length), expected);
}

TEST_F(LexerTest, StoredTokensAreListedUnderTheirTexts) {
    tokenize("10 PRINT \"a\" , INT1 ; 70000 , 1.5 <> SK1.STOP GO.ABS REM x");
    std::string listed;
    // Goes on past the end of line, unlike read_back, so the line end's own text is listed as
    // well; the loop relies on the end of program written by tokenize.
    for (basic_read_token_at(*lexing, {line.bytes, 0}); basic_token(*lexing) != kEndOfProgram;
         basic_read_token(*lexing))
        listed += basic_token_text(*lexing) + "|";
    // The listing is not always the text typed: SK1.STOP shares its token and value with OUT3,
    // which comes first in the table, 1.5 gets six decimals, and the words after REM are not kept.
    EXPECT_EQ(listed, "10|PRINT|\"a\"|,|INT1|;|70000|,|1.500000|<>|OUT3|GO.ABS|REM|\n\r|");
}

}  // namespace
}  // namespace tolmar::basic

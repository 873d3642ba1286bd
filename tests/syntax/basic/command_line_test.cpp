// A Vavuvo DUVIR check used without a file, as a controller's command line
// would use it: lines fed one at a time, the answers read from the sink;
// and two checks alive at once, which never see each other's state.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "syntax/basic/basic_checker.h"

namespace tolmar::basic {
namespace {

// A check whose output is collected; each line's answer is taken in turn.
class CommandLine {
  public:
    explicit CommandLine(KeywordTable table = KeywordTable::kA) : check(table) {
        check.set_sink([this](std::string_view text) { reply += text; });
    }
    std::string answer(const std::string& line) {
        reply.clear();
        basic_check_text(check, (line + "\n").c_str());
        return reply;
    }
    BasicCheck check;
    std::string reply;
};

TEST(BasicCommandLine, StoresListsCountsAndEmptiesItsProgram) {
    CommandLine controller;
    const struct {
        const char* line;
        const char* reply;
    } dialogue[] = {
        {"FREE", "FREE\n0 bytes used, 8192 bytes free \n\r"},
        {"20 GOTO 10", "20 GOTO 10\n"},
        {"10 PRINT \"A\", INT1", "10 PRINT \"A\", INT1\n"},
        {"list", "list\n10 PRINT \"A\" , INT1 \n\r20 GOTO 10 \n\r"},
        {"LIST 20", "LIST 20\n20 GOTO 10 \n\r"},
        {"FREE", "FREE\n20 bytes used, 8172 bytes free \n\r"},
        {"new", "new\n"},
        {"LIST", "LIST\n"},
        {"FREE", "FREE\n0 bytes used, 8192 bytes free \n\r"},
    };
    for (const auto& step : dialogue)
        EXPECT_EQ(controller.answer(step.line), step.reply) << step.line;
    EXPECT_EQ(controller.check.error_count(), 0);
    EXPECT_EQ(basic_store_used(controller.check), 0);
}

TEST(BasicCommandLine, ReportsComeThroughTheSinkAndAreCounted) {
    CommandLine controller;
    EXPECT_EQ(controller.answer("PRINT 1 +"),
              "PRINT 1 +\n *** syntax error 12 - Invalid factor *** \n");
    EXPECT_EQ(controller.answer("CONT"), "CONT\nCan't continue\n\r");
    EXPECT_EQ(controller.check.error_count(), 1);
}

TEST(BasicCommandLine, TwoChecksAtOnceKeepTheirOwnProgramsAndTables) {
    CommandLine a(KeywordTable::kA), b(KeywordTable::kB);
    a.answer("10 INT16 = 1");
    EXPECT_EQ(a.check.error_count(), 0);
    EXPECT_EQ(b.answer("LIST"), "LIST\n");
    b.answer("10 INT16 = 1");  // no INT16 in table B
    EXPECT_EQ(b.check.error_count(), 1);
    EXPECT_EQ(a.answer("LIST"), "LIST\n10 INT16 = 1 \n\r");
    EXPECT_EQ(a.check.error_count(), 0);
}

}  // namespace
}  // namespace tolmar::basic

// The Vavuvo DUVIR checker on real files, listing byte for byte: the line
// input, the statements with their nesting and targets, the commands, the
// program store, and where checking resumes after a report.
#include "syntax/basic/basic_checker.h"

#include <gtest/gtest.h>

#include <string>

#include "syntax/basic/basic_fixture.h"

namespace tolmar::basic {
namespace {

// Holds bare pointers, so a string built for a case must live until the listing has been compared.
struct ListingCase {
    const char* source;
    const char* body;  // what the checker writes after its banner
    // The number of reports the closing total must give; 0 stands for the "NO ERRORS FOUND" ending
    // instead.
    int errors;
};

// The fixture makes a new BasicCheck for each source, so a case has to enter every stored line it
// relies on; only the chosen keyword table carries over from one case to the next.
class CheckerTest : public BasicCheckTest {
  protected:
    // Compares the whole listing after check has turned each CR LF back into LF. Only the CR right
    // before the LF goes, so "\r\r\n" in the file is compared as "\r\n". The source is shown on a
    // mismatch, to tell the cases of one test apart.
    void expect_listing(const std::string& source, const std::string& body, int errors) {
        EXPECT_EQ(check(source), kBanner + body + (errors ? error_total(errors) : kNoErrors))
            << source;
    }
    void expect_listings(std::initializer_list<ListingCase> cases) {
        for (const ListingCase& c : cases)
            expect_listing(c.source, c.body, c.errors);
    }
};

// Reads the file through listing_of, because check would remove the very bytes looked at here. The
// banner starts with "\r\n\n\n", which the file holds as "\r\r\n\r\n\r\n", and a listed line's
// ending "\n\r" becomes "\r\n\r".
TEST_F(CheckerTest, TheListingFileStoresEachLineFeedAsCarriageReturnAndLineFeed) {
    EXPECT_EQ(listing_of("10 PRINT 1\nLIST\n"),
              "\r\r\n\r\n\r\nZEMO BASIC SYNTAX CHECKER ver 1.0\r\r\n\r\n"
              "10 PRINT 1\r\nLIST\r\n10 PRINT 1 \r\n\rrun\r\nNO ERRORS FOUND\r\n");
}

TEST_F(CheckerTest, TheLineInput) {
    // REM and 129 x's make 132 characters, after which PRINT 1/0 starts over at the beginning of
    // the line. Without the wrap REM would turn all of it into a remark and nothing would be
    // reported.
    const std::string wrapped = "REM" + std::string(129, 'x') + "PRINT 1/0";
    // The strings whose c_str() is taken in the list live until this whole call ends, which is
    // long enough for the comparisons. In the abort case the rest of the line, " more", is neither
    // echoed nor checked; in the case after it the faults sit in numbered lines, which are only
    // stored, so neither is reported.
    expect_listings({
        {"\x7fPRINT 1\n", "\b \bPRINT 1\n", 0},
        {"PRINX\x7fT 1/0\n", "PRINX\b \bT 1/0\nruntime error 2 - Divide by 0\n", 1},
        {"PRINT 7/0\x03 more\nPRINT 1\n", "PRINT 7/0\n\r!! ABORTED !!\r\nPRINT 1\n", 0},
        {"10 PRINT 1/0\n20 GOTO 999\n", "10 PRINT 1/0\n20 GOTO 999\n", 0},
        // The line wraps over its beginning: only "PRINT 1/0" is left of it.
        {(wrapped + "\n").c_str(), (wrapped + "\nruntime error 2 - Divide by 0\n").c_str(), 1},
        // A last line without its line feed is never completed.
        {"PRINT 1/0", "PRINT 1/0", 0},
    });
}

// Acceptance means that the listing is just the echo of the source. The second GOTO 100 after
// DELETE 100 passes because that target was already accepted once. The PRINT 1/0 lines after RUN,
// and after STOP and CONT, pass because lines without a number are skipped in run mode.
TEST_F(CheckerTest, StatementsThatAreAccepted) {
    for (const char* source : {
             "FOR INT1 = 1 TO 10 : NEXT\n",
             "FOR ACCEL.RATE = 1 TO 5 STEP 2 : NEXT ACCEL.RATE\n",
             "WHILE INT1 < 5 : WEND\n",
             "100 RETURN\nGOSUB 100 : RETURN\n",
             "100 END\nIF INT1 THEN 100\nIF INT1 GOTO 100\nIF INT1 THEN PRINT 1 ELSE PRINT 2\n",
             "100 END\nGOTO 100\nDELETE 100\nGOTO 100\n",
             "INPUT FLT1\nINPUT\n",
             "PRINT \"A\" INT1, 5; 6\n",
             "/2 PRINT 1\n/ PRINT 1\n",
             "CALL 5 : CLEAR : END : GO : TROFF : TRON : REM x\n",
             "PACK : SAVE : LOAD : CONFIG : LOADVAR : SAVEVAR\n",
             "AUTO\nAUTO 100\nAUTO 100, 10\n",
             "STOP\nCONT\nPRINT 1/0\n",
             "RUN\nPRINT 1/0\n",
             "RUN\n/2 PRINT 1/0\n",
             "INT1 = 5 : IF INT1 > 2 THEN FLT1 = 2.5 * INT1\n",
         })
        expect_listing(source, source, 0);
}

TEST_F(CheckerTest, StatementFaults) {
    // One slip can count twice: FOR without its "=" is also told that TO is missing, and the
    // unknown name X is reported two times. CONT with nothing stopped writes a message that is not
    // counted. RUN 500 reports the missing line and still enters run mode, so the PRINT 1/0 after
    // it is echoed but not reported.
    expect_listings({
        {"FOR INT1 = 1 TO 10\n", "FOR INT1 = 1 TO 10\nruntime error 4 - No matching NEXT for FOR\n",
         1},
        {"FOR 5 = 1 TO 2 : NEXT\n",
         "FOR 5 = 1 TO 2 : NEXT\n *** syntax error 9 - Missing variable *** \n", 1},
        {"FOR INT1 = 1 5 : NEXT\n",
         "FOR INT1 = 1 5 : NEXT\n *** syntax error 8 - Missing TO *** \n", 1},
        {"FOR INT1 1 TO 5 : NEXT\n",
         "FOR INT1 1 TO 5 : NEXT\n *** syntax error 6 - Missing assignment ' = ' *** \n"
         " *** syntax error 8 - Missing TO *** \n",
         2},
        {"NEXT\n", "NEXT\nruntime error 5 - No matching FOR for NEXT\n", 1},
        {"WHILE 1\n", "WHILE 1\nruntime error 7 - No matching WEND for WHILE\n", 1},
        {"WEND\n", "WEND\nruntime error 8 - No matching WHILE for WEND\n", 1},
        {"RETURN\n", "RETURN\nruntime error 11 - No matching GOSUB for RETURNK\n", 1},
        {"GOSUB 100\n", "GOSUB 100\nruntime error 9 - No line number to goto\n", 1},
        {"GOTO 100\n", "GOTO 100\nruntime error 9 - No line number to goto\n", 1},
        {"IF INT1 THEN 200\n", "IF INT1 THEN 200\nruntime error 9 - No line number to goto\n", 1},
        {"IF INT1 PRINT 1\n", "IF INT1 PRINT 1\n *** syntax error 7 - Missing THEN *** \n", 1},
        {"INT1 5\n", "INT1 5\n *** syntax error 6 - Missing assignment ' = ' *** \n", 1},
        {"GO.INCR\n", "GO.INCR\n *** syntax error 2 - Missing command *** \n", 1},
        {"STEP\n", "STEP\n *** syntax error 5 - Missing statement *** \n", 1},
        {"RESET.STACK\n", "RESET.STACK\n *** syntax error 5 - Missing statement *** \n", 1},
        {"X = 1\n",
         "X = 1\n *** syntax error 17 - Parsing or spelling error *** \n"
         " *** syntax error 17 - Parsing or spelling error *** \n",
         2},
        {"INPUT \"Speed\" INT1\n",
         "INPUT \"Speed\" INT1\nSpeed *** syntax error 16 - Missing ' , ' or ' ; ' *** \n", 1},
        {"INPUT ; \"Speed\", INT1\n", "INPUT ; \"Speed\", INT1\nSpeed", 0},
        {"/2 PRINT 1/0\n", "/2 PRINT 1/0\nruntime error 2 - Divide by 0\n", 1},
        {"SETUP\n", "SETUP\n *** syntax error 2 - Missing command *** \n", 1},
        {"DLP\n", "DLP\n *** syntax error 2 - Missing command *** \n", 1},
        {"AUTO 10,\n", "AUTO 10,\n *** syntax error 3 - Missing number *** \n", 1},
        {"CONT\n", "CONT\nCan't continue\n\r", 0},
        {"RUN 500\nPRINT 1/0\n", "RUN 500\nruntime error 9 - No line number to goto\nPRINT 1/0\n",
         1},
    });
}

TEST_F(CheckerTest, TableBHasNoINT16) {
    // Has to come before the checks, since each new BasicCheck is given the table chosen at that
    // moment. INT16 then fares like any unknown name, with two reports, while INT15 is still
    // accepted.
    select_hardware(hardware::kCode8610);
    expect_listings({
        {"INT16 = 1\n",
         "INT16 = 1\n *** syntax error 17 - Parsing or spelling error *** \n"
         " *** syntax error 17 - Parsing or spelling error *** \n",
         2},
        {"INT15 = 1 : OUT12 = 1 : INP9 = 0\n", "INT15 = 1 : OUT12 = 1 : INP9 = 0\n", 0},
        {"DWNLD\n", "DWNLD\n *** syntax error 2 - Missing command *** \n", 1},
    });
}

TEST_F(CheckerTest, AReportResumesAtTheNextStoredLineAndExaminesTheRestOfTheProgram) {
    expect_listing("10 INT1 = 0\n20 PRINT 5 / INT1\n30 PRINT 1\nINT2 = 5 +\n",
                   "10 INT1 = 0\n20 PRINT 5 / INT1\n30 PRINT 1\nINT2 = 5 +\n"
                   " *** syntax error 12 - Invalid factor *** \n"
                   "runtime error 2 - Divide by 0\n",
                   2);
}

TEST_F(CheckerTest, TwoReportsInOneStatementMoveTheResumePointOnByTwoLines) {
    expect_listing("1 PRINT 1/0\n2 PRINT 2/0\n3 PRINT 3/0\nIF 1/0 PRINT\n",
                   "1 PRINT 1/0\n2 PRINT 2/0\n3 PRINT 3/0\nIF 1/0 PRINT\n"
                   "runtime error 2 - Divide by 0\n"
                   " *** syntax error 7 - Missing THEN *** \n"
                   "runtime error 2 - Divide by 0\n"
                   "runtime error 2 - Divide by 0\n",
                   4);
}

TEST_F(CheckerTest, RunModeSkipsImmediateLinesAndPrefixesItsReports) {
    expect_listing("10 PRINT 1\nRUN\nPRINT 1/0\n20 X = 1\nPRINT 7/0\x03\nPRINT 2/0\n",
                   "10 PRINT 1\nRUN\nPRINT 1/0\n20 X = 1\n"
                   " *** Line 0  *** syntax error 17 - Parsing or spelling error *** \n"
                   "PRINT 7/0\n\r!! ABORTED !!\r\n"
                   "PRINT 2/0\nruntime error 2 - Divide by 0\n"
                   " *** syntax error 17 - Parsing or spelling error *** \n",
                   3);
}

TEST_F(CheckerTest, TronListsEachStoredLineTheExaminationReaches) {
    expect_listings({
        {"10 PRINT 1\n20 PRINT 2/0\nTRON\nPRINT 1/0\n",
         "10 PRINT 1\n20 PRINT 2/0\nTRON\nPRINT 1/0\nruntime error 2 - Divide by 0\n"
         "10 PRINT 1 \n\r20 PRINT 2 / 0 \n\rruntime error 2 - Divide by 0\n",
         2},
        {"TRON\nNEW\n10 PRINT 1\nPRINT 1/0\n",
         "TRON\nNEW\n10 PRINT 1\nPRINT 1/0\nruntime error 2 - Divide by 0\n", 1},
    });
}

TEST_F(CheckerTest, ListRanges) {
    expect_listing(
        "10 PRINT 1\n100 PRINT \"a\", INT1\n65535 END\nLIST 50\nLIST 50-150\nLIST -50\nLIST\n"
        "LIST 100-\nLIST 65000-65535\n",
        "10 PRINT 1\n100 PRINT \"a\", INT1\n65535 END\nLIST 50\n"
        "LIST 50-150\n100 PRINT \"a\" , INT1 \n\r"
        "LIST -50\n10 PRINT 1 \n\r"
        "LIST\n10 PRINT 1 \n\r100 PRINT \"a\" , INT1 \n\r"
        "LIST 100-\n100 PRINT \"a\" , INT1 \n\r"
        "LIST 65000-65535\n65535 END \n\r",
        0);
}

TEST_F(CheckerTest, ListWithoutItsLastNumberListsAllAndGoesOnAtTheResumePoint) {
    expect_listing("10 PRINT 1/0\nLIST -\n",
                   "10 PRINT 1/0\nLIST -\n *** syntax error 3 - Missing number *** \n"
                   "10 PRINT 1 / 0 \n\rruntime error 2 - Divide by 0\n",
                   2);
}

// Both ends of a range are included, and a reversed range deletes nothing and reports nothing. The
// rest of the typed line still runs after a deletion, as the LIST behind the colon shows. A
// missing number leaves the program as it was. A bare "10" is no short form of DELETE 10: it is
// reported as a duplicate and the stored line stays.
TEST_F(CheckerTest, DeleteRanges) {
    expect_listings({
        {"10 END\n15 END\n20 END\n30 END\nDELETE 20-10\nLIST\nDELETE 10-20\nLIST\n",
         "10 END\n15 END\n20 END\n30 END\nDELETE 20-10\n"
         "LIST\n10 END \n\r15 END \n\r20 END \n\r30 END \n\r"
         "DELETE 10-20\nLIST\n30 END \n\r",
         0},
        {"10 END\n20 END\nDELETE 10 : LIST\n", "10 END\n20 END\nDELETE 10 : LIST\n20 END \n\r", 0},
        {"10 END\n20 END\nDELETE -10 : LIST\n", "10 END\n20 END\nDELETE -10 : LIST\n20 END \n\r",
         0},
        {"10 END\nDELETE\nLIST\n",
         "10 END\nDELETE\n *** syntax error 3 - Missing number *** \nLIST\n10 END \n\r", 1},
        {"10 END\nDELETE 10-\nLIST\n",
         "10 END\nDELETE 10-\n *** syntax error 3 - Missing number *** \nLIST\n10 END \n\r", 1},
        {"10 END\n10\nLIST\n",
         "10 END\n10\n *** syntax error 21 - Duplicate Line Number *** \nLIST\n10 END \n\r", 1},
    });
}

TEST_F(CheckerTest, ADeletedLineBeforeTheOneExaminedDoesNotLoseThePlace) {
    expect_listing("10 PRINT 1\n20 DELETE 10 : PRINT 2/0\n30 PRINT 3/0\nPRINT 1/0\nLIST\n",
                   "10 PRINT 1\n20 DELETE 10 : PRINT 2/0\n30 PRINT 3/0\nPRINT 1/0\n"
                   "runtime error 2 - Divide by 0\n"
                   "runtime error 2 - Divide by 0\n"
                   "runtime error 2 - Divide by 0\n"
                   "LIST\n20 DELETE 10 : PRINT 2 / 0 \n\r30 PRINT 3 / 0 \n\r",
                   3);
}

TEST_F(CheckerTest, AStoredLineThatDeletesItselfHandsOnToTheNextLine) {
    expect_listing("10 PRINT 1\n20 DELETE 20 : PRINT 2/0\n30 PRINT 3/0\nPRINT 1/0\nLIST\n",
                   "10 PRINT 1\n20 DELETE 20 : PRINT 2/0\n30 PRINT 3/0\nPRINT 1/0\n"
                   "runtime error 2 - Divide by 0\n"
                   "runtime error 2 - Divide by 0\n"
                   "LIST\n10 PRINT 1 \n\r30 PRINT 3 / 0 \n\r",
                   2);
}

// The count is of the stored form, not the typed text: the 10 characters of "10 PRINT 1" take 8
// bytes, which leaves 8192 - 8 = 8184. NEW gives them all back.
TEST_F(CheckerTest, FreeCountsTheBytesOfTheStore) {
    expect_listing("FREE\n10 PRINT 1\nFREE\nNEW\nFREE\n",
                   "FREE\n0 bytes used, 8192 bytes free \n\r"
                   "10 PRINT 1\nFREE\n8 bytes used, 8184 bytes free \n\r"
                   "NEW\nFREE\n0 bytes used, 8192 bytes free \n\r",
                   0);
}

// The duplicate is reported but kept, and both lines remain in the program, the later one first.
TEST_F(CheckerTest, ADuplicateLineIsStoredAheadOfTheOther) {
    expect_listing("10 PRINT 1\n10 PRINT 2\nLIST\n",
                   "10 PRINT 1\n10 PRINT 2\n *** syntax error 21 - Duplicate Line Number *** \n"
                   "LIST\n10 PRINT 2 \n\r10 PRINT 1 \n\r",
                   1);
}

TEST_F(CheckerTest, ALineBeyondTheProgramMemoryIsDroppedAndAShorterOneStillFits) {
    // Each line takes 7 bytes besides its text: number, PRINT, quotes' string
    // token and NUL, end of line.
    std::string source, body;
    // Adds the line to the source and to the expected echo together, so that the two stay in step.
    auto line = [&](int number, size_t text_length) {
        const std::string text =
            std::to_string(number) + " PRINT \"" + std::string(text_length, 'x') + "\"\n";
        source += text;
        body += text;
    };
    for (int number = 1; number <= 81; ++number)
        line(number, 93);  // 8100 bytes
    // Needs 7 + 93 = 100 bytes where 8192 - 8100 = 92 are left; the line is echoed and reported,
    // but not stored.
    line(82, 93);
    body += "system error 3 - No more program memory available\n";
    line(83, 85);  // the last 92 bytes
    source += "FREE\n";
    body += "FREE\n8192 bytes used, 0 bytes free \n\r";
    expect_listing(source, body, 1);
}

// Every new target takes an entry in a table, and the one that fills it is reported although it is
// kept.
TEST_F(CheckerTest, TheFiftiethGotoTargetOverflowsTheTable) {
    std::string source, body;
    for (int number = 1; number <= 51; ++number)
        source += std::to_string(number) + " END\n";
    body = source;
    for (int number = 1; number <= 50; ++number)
        source += "GOTO " + std::to_string(number) + "\n";
    body = source + "system error 5 - Goto table overflow\n";
    // GOTO 51 overflows again, GOTO 50 passes in silence because its target was entered despite
    // the report, and GOTO 52 has no line to go to. With the first overflow that makes 3 errors.
    const std::string more = "GOTO 51\nGOTO 50\nGOTO 52\n";
    source += more;
    body +=
        "GOTO 51\nsystem error 5 - Goto table overflow\nGOTO 50\n"
        "GOTO 52\nruntime error 9 - No line number to goto\n";
    expect_listing(source, body, 3);
}

TEST_F(CheckerTest, NestingLimits) {
    // Stored loops are examined after the report of the last line.
    auto nested = [](const char* open, const char* close, int levels) {
        // For "WHILE 1", "WEND" and 2 levels this gives the lines "1 WHILE 1", "2 WHILE 1", "20
        // WEND : WEND" and "PRINT 1/0". The last has no number, and its report is what sets off
        // the examination of the others, so the divide error is always expected first.
        std::string lines;
        for (int level = 1; level <= levels; ++level)
            lines += std::to_string(level) + " " + open + "\n";
        lines += "20";
        for (int level = 1; level <= levels; ++level)
            lines += std::string(level > 1 ? " :" : "") + " " + close;
        return lines + "\nPRINT 1/0\n";
    };
    const std::string divide = "runtime error 2 - Divide by 0\n";
    const std::string eight_for = nested("FOR INT1 = 1 TO 2", "NEXT", 8);
    const std::string nine_for = nested("FOR INT1 = 1 TO 2", "NEXT", 9);
    const std::string eight_while = nested("WHILE 1", "WEND", 8);
    const std::string nine_while = nested("WHILE 1", "WEND", 9);
    const std::string eight_gosub = "30 RETURN\n" + nested("GOSUB 30", "REM", 8);
    const std::string nine_gosub = "30 RETURN\n" + nested("GOSUB 30", "REM", 9);
    expect_listing(eight_for, eight_for + divide, 1);
    // Eight levels are allowed, so only the ninth adds a report to the one on the division.
    expect_listing(nine_for,
                   nine_for + divide + "runtime error 3 - Exceeded FOR NEXT nesting level\n", 2);
    expect_listing(eight_while, eight_while + divide, 1);
    expect_listing(nine_while,
                   nine_while + divide + "runtime error 6 - Exceeded WHILE WEND nesting level\n",
                   2);
    expect_listing(eight_gosub, eight_gosub + divide, 1);
    expect_listing(nine_gosub,
                   nine_gosub + divide + "runtime error 10 - Exceeded GOSUB nesting level\n", 2);
}

TEST_F(CheckerTest, Renumbering) {
    expect_listings({
        {"5 GOTO 9\n7 PRINT 1\n9 IF INT1 THEN 5 ELSE GOTO 7\nRENUM\nLIST\n",
         "5 GOTO 9\n7 PRINT 1\n9 IF INT1 THEN 5 ELSE GOTO 7\nRENUM\n"
         "LIST\n10 GOTO 30 \n\r20 PRINT 1 \n\r30 IF INT1 THEN 10 ELSE GOTO 20 \n\r",
         0},
        {"10 END\n20 IF 1 THEN GOSUB 30\n30 END\nRENUM 100,20\nLIST\n",
         "10 END\n20 IF 1 THEN GOSUB 30\n30 END\nRENUM 100,20\n"
         "LIST\n10 END \n\r100 IF 1 THEN GOSUB 110 \n\r110 END \n\r",
         0},
        {"10 END\n20 END\n30 END\nRENUM 10,,5\nLIST\n",
         "10 END\n20 END\n30 END\nRENUM 10,,5\nLIST\n10 END \n\r15 END \n\r20 END \n\r", 0},
        {"10 END\n20 END\nRENUM 1,10,1 : LIST\n",
         "10 END\n20 END\nRENUM 1,10,1 : LIST\n1 END \n\r2 END \n\r", 0},
        {"10 END\nRENUM 10, ;\n",
         "10 END\nRENUM 10, ;\n *** syntax error 18 - Missing number or ' , ' *** \n", 1},
        {"10 END\nRENUM 10,20,\n",
         "10 END\nRENUM 10,20,\n *** syntax error 3 - Missing number *** \n", 1},
    });
}

// 40 lines with two GOTOs each make 80 references, one more than can be renumbered. The LIST
// afterwards must show every line and every target with its old number, so nothing may be changed
// before the overflow is noticed.
TEST_F(CheckerTest, ARenumberingThatNeedsAnEightiethEntryChangesNothing) {
    std::string lines, listed;
    for (int i = 1; i <= 40; ++i) {
        const int previous = i > 1 ? i - 1 : 1, next = i < 40 ? i + 1 : 40;
        const std::string line = std::to_string(i * 10) + " GOTO " + std::to_string(previous * 10) +
                                 " : GOTO " + std::to_string(next * 10);
        lines += line + "\n";
        // The source already has single spaces between its tokens, so the listed line differs only
        // in its ending.
        listed += line + " \n\r";
    }
    expect_listing(lines + "RENUM 1,1,1\nLIST\n",
                   lines + "RENUM 1,1,1\nsystem error 4 - Renum table overflow\nLIST\n" + listed,
                   1);
}

TEST_F(CheckerTest, TheCheckAlwaysEnds) {
    expect_listings({
        // The line number wraps from 65535 to 0, back to the first stored line.
        {"65535 PRINT 1/0\nPRINT 1/0\n",
         "65535 PRINT 1/0\nPRINT 1/0\nruntime error 2 - Divide by 0\n"
         "runtime error 2 - Divide by 0\n",
         2},
        // A number at the start of a statement lowers the line number.
        {"10 PRINT 1/0\n20 ELSE 10 : PRINT 2/0\nPRINT 3/0\n",
         "10 PRINT 1/0\n20 ELSE 10 : PRINT 2/0\nPRINT 3/0\n"
         "runtime error 2 - Divide by 0\nruntime error 2 - Divide by 0\n"
         "runtime error 2 - Divide by 0\n",
         3},
        // RENUM leaves line 20 as 5, behind line 10.
        {"10 PRINT 1\n20 PRINT 2/0\nRENUM 5,20\nPRINT 3/0\n",
         "10 PRINT 1\n20 PRINT 2/0\nRENUM 5,20\nPRINT 3/0\n"
         "runtime error 2 - Divide by 0\nruntime error 2 - Divide by 0\n",
         2},
        {"65535 DELETE\nDELETE\n",
         "65535 DELETE\nDELETE\n *** syntax error 3 - Missing number *** \n"
         " *** syntax error 3 - Missing number *** \n",
         2},
        {"65535 LIST -\nLIST -\n",
         "65535 LIST -\nLIST -\n *** syntax error 3 - Missing number *** \n"
         " *** syntax error 3 - Missing number *** \n",
         2},
        // PRINT ends at the line number found at the resume point.
        {"10 PRINT 1/0\nPRINT 1/0\n",
         "10 PRINT 1/0\nPRINT 1/0\nruntime error 2 - Divide by 0\nruntime error 2 - Divide by 0\n",
         2},
    });
}

}  // namespace
}  // namespace tolmar::basic

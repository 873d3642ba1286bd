// The conversions of uploaded listings on real files: listing in, source
// out, for both kinds of controller; and the converted source checked
// again gives back the addresses of the listing.
#include "syntax/zemo/convert_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/scratch_folder.h"
#include "syntax/front_end.h"
#include "syntax/zemo/program_image.h"
#include "syntax/zemo/zemo_checker.h"

namespace tolmar::zemo {
namespace {

using testing::ScratchFolder;

using Conversion = ConversionResult (*)(const std::string&, ProgramImage&);

// Puts a carriage return before each line feed, so that expected text can be written with bare
// line feeds and still match the file on disk. The input must hold no carriage returns of its own:
// "\r\n" would become "\r\r\n".
std::string with_crlf(std::string_view text) {
    std::string bytes;
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

// The conversions take bare file names, so the constructor enters the scratch folder before a test
// body runs.
class ConvertListingTest : public ::testing::Test {
  protected:
    ScratchFolder folder{ScratchFolder::kEmpty};
    ProgramImage work;  // the caller's image the conversions write into
    ConvertListingTest() { folder.enter(); }
    // Also holds every result to one rule: the message is empty exactly when the conversion
    // succeeded.
    bool converted(Conversion convert, const std::string& name) {
        const ConversionResult result = convert(name, work);
        EXPECT_EQ(result.message.empty(), result.converted) << result.message;
        return result.converted;
    }
};

// The echo of the list command, jumps that share a target, a target never
// listed, signed operands, a line with more after its statement, trailing
// empty lines and a last line without its line feed.
constexpr std::string_view kCode3Listing =
    "L\r\n"
    "  0 C 1\r\n"
    "  1 J 4\r\n"
    "  4 G 9 1\r\n"
    "  6 J 4\r\n"
    "  9 H 5 -1\r\n"
    " 11 U 30 2\r\n"
    " 14 O -300 ; note\r\n"
    " 17 + 100\r\n"
    " 20 K\r\n"
    "\r\n"
    "\r\n"
    " 21 S";

// In this listing target 4 becomes L000, shared by both jumps to it, 9 becomes L001 and 30 becomes
// L002. Address 30 is never listed, so no line carries L002 in front. The echoed "L" leaves an
// empty line, while the two empty lines before "S" leave nothing.
constexpr std::string_view kCode3Source =
    "\n"
    "       C1\n"
    "       J:L000 \n"
    ":L000  G:L001 1\n"
    "       J:L000 \n"
    ":L001  H5 -1\n"
    "       U:L002 2\n"
    "       O-300\n"
    "       +100\n"
    "       K\n"
    "       S\n";

TEST_F(ConvertListingTest, Code3ListingBecomesSourceWithLabels) {
    folder.write("UP.TXT", kCode3Listing);
    EXPECT_TRUE(converted(convert_listing_code3, "UP.TXT"));
    EXPECT_EQ(folder.read("UP.TXT"), with_crlf(kCode3Source));
    // The file gets CR LF line ends, but the image keeps the same text with bare line feeds.
    EXPECT_EQ(zemo_image_text(work), kCode3Source);
    // The image now holds source text, and a conversion does not mark it valid.
    EXPECT_FALSE(zemo_image_valid(work));
}

TEST_F(ConvertListingTest, TheConvertedSourceChecksBackToTheListedAddresses) {
    folder.write("UP.TXT", "0 C 1\n1 J 4 3\n4 G 9\n6 J 4\n9 H 5 +1\n11 K\n");
    ASSERT_TRUE(converted(convert_listing_code3, "UP.TXT"));
    ZemoCheck check;
    EXPECT_EQ(syntax::check_file_with("UP.TXT", check).errors, 0);
    // The targets come back as 004 and 009 only if the checker gives each statement the length the
    // listing implies: C one, J three, G two, J three, which puts the labels at 4 and 9.
    EXPECT_EQ(zemo_image_text(check.image), "C1\nJ004 3\nG009\nJ004\nH5 +1\nK\n");
}

TEST_F(ConvertListingTest, LinesWithoutAnAddressLoseTheirFirstToken) {
    // What remains of the first two lines, "1" and "5 C 1", does not begin with a statement
    // letter, so both come out empty. The jump without a target gets no label.
    folder.write("UP.TXT", "C 1\n> 5 C 1\n7 J\n");
    EXPECT_TRUE(converted(convert_listing_code3, "UP.TXT"));
    EXPECT_EQ(folder.read("UP.TXT"), with_crlf("\n\n       J \n"));
}

TEST_F(ConvertListingTest, Code1ListingKeepsItsLinesFromTheFirstCapitalB) {
    // Lines without a capital B, "3 bxyz" among them, are dropped whole, and the last line gains
    // the line end it lacked.
    folder.write("UP.TXT", "12 Bxyz\r\nno capital here\r\n3 bxyz\r\nA B C\r\n\r\n7 BEND");
    EXPECT_TRUE(converted(convert_listing_code1, "UP.TXT"));
    EXPECT_EQ(folder.read("UP.TXT"), "Bxyz\r\nB C\r\nBEND\r\n");
}

// "0 C 1" and 74 blanks fill the 79 characters exactly, so "5 K" is read with its own address and
// "J 5" finds its label there.
TEST_F(ConvertListingTest, ALineOfMoreThan79CharactersIsConvertedInPieces) {
    // The first piece ends after 79 characters; the rest is a line of its own.
    folder.write("UP.TXT", "0 C 1" + std::string(74, ' ') + "5 K\n6 J 5\n");
    EXPECT_TRUE(converted(convert_listing_code3, "UP.TXT"));
    EXPECT_EQ(folder.read("UP.TXT"), with_crlf("       C1\n:L000  K\n       J:L000 \n"));

    // "1 B" and 76 more characters make 79. The rest, "Bend", has a capital B and stays as a line;
    // "xend" has none and is lost.
    const std::string tail(76, 'x');
    folder.write("UP.TXT", "1 B" + tail + "Bend\n2 B" + tail + "xend\n");
    EXPECT_TRUE(converted(convert_listing_code1, "UP.TXT"));
    EXPECT_EQ(folder.read("UP.TXT"), with_crlf("B" + tail + "\nBend\nB" + tail + "\n"));
}

TEST_F(ConvertListingTest, AnUnreadableFileIsSaidAndLeftAlone) {
    for (Conversion convert : {convert_listing_code3, convert_listing_code1}) {
        const ConversionResult result = convert("NONE.TXT", work);
        EXPECT_FALSE(result.converted);
        EXPECT_EQ(result.message, "Error Reading File Uploaded.");
        EXPECT_FALSE(std::filesystem::exists(folder.file("NONE.TXT")));
    }
}

TEST_F(ConvertListingTest, AConversionThatDoesNotFitLeavesTheFileAsUploaded) {
    std::string code3, code1;
    // 100 lines of ten characters make 1000, one more than the 999 that still fit.
    for (int i = 0; i < 100; ++i) {
        code3 += std::to_string(i) + " C 1\n";  // ten characters each once converted
        code1 += "B23456789\n";
    }
    const struct {
        std::string listing;
        Conversion convert;
    } cases[] = {{code3, convert_listing_code3}, {code1, convert_listing_code1}};
    for (const auto& [listing, convert] : cases) {
        folder.write("UP.TXT", listing);
        const ConversionResult result = convert("UP.TXT", work);
        EXPECT_FALSE(result.converted);
        EXPECT_EQ(result.message, "Converted Program too long; File left as Uploaded.");
        // The listing has bare line feeds, so even a rewrite of its line ends alone would show
        // here.
        EXPECT_EQ(folder.read("UP.TXT"), listing);
    }
}

TEST_F(ConvertListingTest, AConversionThatJustFitsIsWritten) {
    std::string code1;
    for (int i = 0; i < 99; ++i)
        code1 += "B23456789\n";
    folder.write("UP.TXT", code1 + "B2345678\n");  // 999 characters
    EXPECT_TRUE(converted(convert_listing_code1, "UP.TXT"));
    // The limit counts the text with bare line feeds: the 100 carriage returns added on disk take
    // the file to 1099 bytes.
    EXPECT_EQ(folder.read("UP.TXT"), with_crlf(code1 + "B2345678\n"));
}

}  // namespace
}  // namespace tolmar::zemo

// The conversions of uploaded listings, as text and on real files:
// listing in, source out, for both kinds of controller, at any length; and
// the converted source checked again gives back the addresses of the
// listing.
#include "syntax/zemo/convert_listing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "support/scratch_folder.h"
#include "support/small_disk.h"
#include "syntax/front_end.h"
#include "syntax/zemo/program_image.h"
#include "syntax/zemo/zemo_checker.h"

namespace tolmar::zemo {
namespace {

using testing::ScratchFolder;

using Conversion = ConversionResult (*)(const std::string&);
using TextConversion = std::string (*)(std::string_view);

constexpr Conversion kFileConversions[] = {convert_listing_code3, convert_listing_code1};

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

class ConvertListingTest : public ::testing::Test {
  protected:
    ScratchFolder folder{ScratchFolder::kEmpty};
    ConvertListingTest() { folder.enter(); }
    bool converted(Conversion convert, const std::string& name) {
        const ConversionResult result = convert(name);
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
    std::string listing;
    ASSERT_TRUE(platform::file_read_text("UP.TXT", listing));
    EXPECT_EQ(convert_code3_listing(listing), kCode3Source);
    EXPECT_TRUE(converted(convert_listing_code3, "UP.TXT"));
    EXPECT_EQ(folder.read("UP.TXT"), with_crlf(kCode3Source));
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
    for (Conversion convert : kFileConversions) {
        const ConversionResult result = convert("NONE.TXT");
        EXPECT_FALSE(result.converted);
        EXPECT_EQ(result.message, "Error Reading File Uploaded.");
        EXPECT_FALSE(std::filesystem::exists(folder.file("NONE.TXT")));
    }
}

// Each line from its first capital B, or the listing without its
// addresses and with labels; as text, line ends as text mode reads them.
TEST(ConvertListingText, EachCaseGivesItsSource) {
    const std::string tail(76, 'x');
    const struct {
        const char* what;
        TextConversion convert;
        std::string listing;
        std::string source;
    } cases[] = {
        {"code 3, nothing", convert_code3_listing, "", ""},
        {"code 3, a jump back", convert_code3_listing, "0 C 1\n1 J 0\n",
         ":L000  C1\n       J:L000 \n"},
        {"code 3, a target listed twice", convert_code3_listing, "4 C 1\n4 K\n6 J 4\n",
         ":L000  C1\n:L000  K\n       J:L000 \n"},
        {"code 3, targets numbered as first jumped to", convert_code3_listing,
         "0 U 9 1\n3 G 0\n5 J 9\n9 K\n",
         ":L001  U:L000 1\n       G:L001 \n       J:L000 \n:L000  K\n"},
        {"code 3, a jump without a number", convert_code3_listing, "1 G\n2 J X 5\n",
         "       G \n       J 5\n"},
        {"code 3, a CR before the line feed is a blank", convert_code3_listing, "1 C 1\r\n",
         "       C1\n"},
        {"code 3, 79 characters, then the line feed as an empty line", convert_code3_listing,
         "0 C 1" + std::string(74, ' ') + "\n1 K\n", "       C1\n       K\n"},
        {"code 1, nothing", convert_code1_listing, "", ""},
        {"code 1, no line with a B", convert_code1_listing, "1 A\n2 b\n", ""},
        {"code 1, a last line without its line feed", convert_code1_listing, "xBy\nno\n7 BEND",
         "By\nBEND\n"},
        {"code 1, a CR before the line feed is kept", convert_code1_listing, "1 Bx\r\n", "Bx\r\n"},
        {"code 1, a NUL ends the line", convert_code1_listing, std::string("1 B\0x B\n2 B\n", 12),
         "B\nB\n"},
        {"code 1, a line of more than 79 characters", convert_code1_listing,
         "1 B" + tail + "Bend\n", "B" + tail + "\nBend\n"},
    };
    for (const auto& [what, convert, listing, source] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(convert(listing), source);
    }
}

// A 300-line 8300 listing, several times the program image, converts
// whole: each line from its first B, the same as converting it 30 lines at
// a time in pieces whose source fits the image.
TEST_F(ConvertListingTest, ALongCode1ListingConvertsWholeAsItsPiecesDo) {
    std::vector<std::string> lines;
    std::string source;
    for (int i = 0; i < 300; ++i) {
        if (i % 7 == 3) {
            lines.push_back(std::to_string(i) + " no capital here\n");
            continue;
        }
        const std::string kept = "B" + std::to_string(i) + " P" + std::to_string(i * 10) + " BACK";
        lines.push_back(std::to_string(i) + " A " + kept + "\n");
        source += kept + "\n";
    }
    ASSERT_GT(source.size(), 3 * kImageTextCapacity);

    std::string listing, by_pieces;
    for (size_t first = 0; first < lines.size(); first += 30) {
        std::string piece;
        for (size_t i = first; i < first + 30; ++i)
            piece += lines[i];
        const std::string converted = convert_code1_listing(piece);
        EXPECT_LE(converted.size(), kImageTextCapacity);
        by_pieces += converted;
        listing += piece;
    }
    EXPECT_EQ(convert_code1_listing(listing), source);
    EXPECT_EQ(by_pieces, source);

    folder.write("UP.TXT", with_crlf(listing));
    EXPECT_TRUE(converted(convert_listing_code1, "UP.TXT"));
    EXPECT_EQ(folder.read("UP.TXT"), with_crlf(source));
}

// A 200-line 8120 listing with jumps forward and back, jumps that share a
// target and a target never listed converts whole: the labels numbered in
// the order the jumps first name their targets, in every jump and in front
// of every target line.
TEST_F(ConvertListingTest, ALongCode3ListingConvertsWholeWithEveryLabel) {
    struct Line {
        int address;
        std::string command;
        int target;  // -1 without a jump
        std::string operand;
    };
    std::vector<Line> lines;
    for (int i = 0; i < 200; ++i) {
        const int address = 2 * i;
        switch (i % 4) {
            case 0:
                lines.push_back({address, "C", -1, std::to_string(i)});
                break;
            case 1:
                lines.push_back({address, "J", 2 * (i * 37 % 200), ""});
                break;
            case 2:
                lines.push_back({address, "U", 401, std::to_string(i)});
                break;
            case 3:
                lines.push_back({address, "G", lines[i - 2].target, "1"});
                break;
        }
    }
    std::map<int, std::string> labels;
    for (const Line& line : lines) {
        if (line.target < 0 || labels.contains(line.target)) continue;
        char name[8];
        std::snprintf(name, sizeof name, ":L%03d", int(labels.size()));
        labels[line.target] = name;
    }
    std::string listing, source;
    for (const Line& line : lines) {
        listing += std::to_string(line.address) + " " + line.command;
        if (line.target >= 0) listing += " " + std::to_string(line.target);
        listing += " " + line.operand + "\n";
        const auto label = labels.find(line.address);
        source += label == labels.end() ? "       " : label->second + "  ";
        source += line.command;
        if (line.target >= 0) source += labels[line.target] + " ";
        source += line.operand + "\n";
    }
    ASSERT_EQ(labels.size(), 51u);
    ASSERT_GT(source.size(), 2 * kImageTextCapacity);

    EXPECT_EQ(convert_code3_listing(listing), source);
    folder.write("UP.TXT", with_crlf(listing));
    EXPECT_TRUE(converted(convert_listing_code3, "UP.TXT"));
    EXPECT_EQ(folder.read("UP.TXT"), with_crlf(source));
}

// Past ":L999" the labels count on with more digits; in front of their
// line they are followed by two blanks all the same.
TEST(ConvertListingText, LabelsPast999CountOnWithMoreDigits) {
    std::string listing, source;
    for (int i = 0; i < 1002; ++i) {
        listing += std::to_string(i) + " J " + std::to_string(i) + "\n";
        char name[8];
        std::snprintf(name, sizeof name, ":L%03d", i);
        source += std::string(name) + "  J" + name + " \n";
    }
    const std::string converted = convert_code3_listing(listing);
    EXPECT_EQ(converted, source);
    EXPECT_TRUE(converted.ends_with(":L999  J:L999 \n:L1000  J:L1000 \n:L1001  J:L1001 \n"));
}

// A file that cannot be written over (a full disk) is said and stays as
// uploaded, with no temporary left beside it.
TEST(ConvertListingOnAFullDisk, AFileThatCannotBeWrittenStaysAsUploaded) {
    testing::SmallDisk disk(256);
    if (!disk.mounted()) GTEST_SKIP() << testing::SmallDisk::skip_reason();
    const std::string listing = "0 C 1\r\n1 B 5\r\n";
    ASSERT_TRUE(platform::file_write_binary(disk.file("UP.TXT"), listing.data(), listing.size()));
    disk.fill_leaving(0);
    for (Conversion convert : kFileConversions) {
        const ConversionResult result = convert(disk.file("UP.TXT"));
        EXPECT_FALSE(result.converted);
        EXPECT_EQ(result.message, "Error Writing Converted File.");
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(platform::file_read_binary(disk.file("UP.TXT"), bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), listing);
        EXPECT_EQ(disk.listing(), "UP.TXT filler ");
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

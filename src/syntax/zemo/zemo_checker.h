// The ZEMO command-language checker: checks a program line by line, lists
// the first error of each faulty line, and builds the program image with
// every label reference resolved to its three-digit program address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "syntax/check.h"
#include "syntax/zemo/program_image.h"
#include "syntax/zemo/scanner.h"

namespace tolmar::zemo {

struct LabelEntry {
    char name[kTokenTextSize];  // colon and name, in capitals, kept whole
    uint16_t where;             // definitions: program address; references: image position
};

// A definition that is followed by a correct command takes at least two
// image characters; label-only lines take none, so the table is guarded.
constexpr size_t kMaxDefinitions = kImageSize / 2;
// A reference is recorded only once its command letter and its three-blank
// placeholder are in the image, so the image bounds this table.
constexpr size_t kMaxReferences = kImageSize / 4;

template <size_t Capacity>
struct LabelTable {
    LabelEntry entries[Capacity];
    size_t count = 0;
    std::span<const LabelEntry> recorded() const { return std::span(entries, count); }
    bool full() const { return count == Capacity; }
};

// Where in the source a label reference was made, for the report of a
// reference that RESOLVE finds no definition for.
struct ReferenceSite {
    syntax::LinePlace place;
    uint16_t first = 0;  // the label's bytes in that line
    uint16_t end = 0;
};

// One ZEMO check: the scanner, the address counter, the label tables and
// the program image it builds. Its steps for the front end are START,
// every line, RESOLVE.
class ZemoCheck : public syntax::Check {
  public:
    void begin() override;
    void check_line(const char* line) override;
    void finish() override;

    Scanner scanner;
    ProgramImage image;
    uint16_t address = 0;  // program address of the next command
    LabelTable<kMaxDefinitions> definitions;
    LabelTable<kMaxReferences> references;
    ReferenceSite reference_sites[kMaxReferences];  // of each reference, in its order
    bool image_full = false;                        // the program outgrew the image; said once
};

// Checks one source line that ends with its line feed, or runs one of the
// directives "START\n" (starts a check: empty image and label tables, error
// count 0) and "RESOLVE\n" (resolves the label references and lists the
// image). Writes the text and any message through the check's output and
// counts the errors.
void zemo_check_line(ZemoCheck& check, const char* text);

}  // namespace tolmar::zemo

// The help index and the help text reader. The input is split into the
// index and the text file: its first two bytes (little-endian) give the
// index's length. Properties: every topic record within the header's count
// whose name ends in NUL and reads the same upper-cased is found, at the
// position of its first record; a word the index lacks is not found; and
// from a found position the reader's lines are the text-mode reading of the
// file's bytes from there.
#include <algorithm>
#include <cctype>
#include <map>

#include "fuzz/fuzz_support.h"
#include "platform/keys.h"
#include "shell/help_files.h"
#include "terminal/keyboard.h"

using namespace tolmar;

namespace {

struct Topic {
    std::string name;
    int64_t position;
};

// The index read by its definition: a name up to and including the first
// NUL or LF (39 bytes kept), non-digits skipped, a decimal number, control
// bytes skipped. The first record is the header holding the topic count.
// Only the first 300 records are kept.
std::vector<Topic> index_records(std::string_view text) {
    std::vector<Topic> records;
    size_t i = 0;
    while (i < text.size() && records.size() < 300) {
        Topic record;
        bool ended = false;
        for (; i < text.size() && !ended; ++i) {
            const char c = text[i];
            ended = c == '\0' || c == '\n';
            if (c != '\0' && record.name.size() < 39) record.name.push_back(c);
        }
        while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        int64_t number = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
            number = std::min<int64_t>(number * 10 + (text[i] - '0'), INT32_MAX);
        record.position = number;
        while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x20)
            ++i;
        records.push_back(record);
    }
    return records;
}

bool is_upper_case(const std::string& name) {
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return std::islower(static_cast<unsigned char>(c)); });
}

// The ESC that the notice of an over-long index waits for.
int press_esc(int) {
    return platform::kKeyEsc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    fuzz::enter_work_folder();
    platform::keyboard_set_source(press_esc);
    const std::string input(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t index_length = std::min<size_t>(data[0] | (data[1] << 8), input.size());
    const std::string index = input.substr(0, index_length);
    const std::string help_text = input.substr(index_length);
    fuzz::put_file("tolmar.ndx", index);
    fuzz::put_file("tolmar.hlp", help_text);
    fuzz::require(shell::open_help_files("tolmar.hlp", "tolmar.ndx") == 0,
                  "help files that exist open");

    // Decoded in text mode, as the index is read.
    const std::vector<Topic> records = index_records(fuzz::dos_text(index));
    std::map<std::string, int64_t> first_position;
    if (!records.empty()) {
        const int64_t count = std::min<int64_t>(records[0].position, int64_t(records.size()) - 1);
        for (int64_t i = 1; i <= count; ++i)
            first_position.emplace(records[size_t(i)].name, records[size_t(i)].position);
    }
    for (const auto& [name, position] : first_position) {
        if (name.find('\n') != std::string::npos || !is_upper_case(name)) continue;
        std::string topic = name;
        fuzz::require(shell::find_help_topic(topic) == 1, "a topic of the index is found");
        fuzz::require(shell::help_text_file().tell() == position,
                      "a topic is found at its first record's position");
        std::string lines;
        std::string line;
        size_t count = 0;
        while (shell::help_text_file().read_line(line)) {
            lines += line + "\n";
            fuzz::require(++count <= help_text.size() + 1, "reading the text ends");
        }
        const std::string expected =
            size_t(position) < help_text.size() ? fuzz::dos_text(help_text, size_t(position)) : "";
        fuzz::require(lines == expected || lines == expected + "\n",
                      "the lines read are the text from the topic's position");
    }
    std::string missing = "NOT AN INDEXED TOPIC";
    if (!first_position.count(missing))
        fuzz::require(shell::find_help_topic(missing) == 0, "a word the index lacks is not found");
    shell::close_help_files();
    return 0;
}

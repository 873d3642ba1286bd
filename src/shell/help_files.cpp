// The help index table and the open help text file. The index is read the
// way its format is defined: a record's name runs up to and including the
// first NUL or LF, non-digits are skipped, a decimal number follows, then
// control bytes up to the next record's first byte.
#include "shell/help_files.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "kit/kit.h"

namespace tolmar::shell {
namespace {

constexpr size_t kMaxRecords = 300;
// A record holds a name of 39 bytes and its terminating byte.
constexpr size_t kMaxNameBytes = 39;
constexpr const char* kTextFileName = "tolmar.hlp";
constexpr const char* kIndexFileName = "tolmar.ndx";

// A name ended by NUL is kept without it; a name ended by LF keeps the LF,
// so it matches no topic word.
struct HelpRecord {
    std::string name;
    int32_t number = 0;
};

struct HelpState {
    platform::TextReader text;
    // Record 0 is the header, whose number is the count of topic records.
    std::vector<HelpRecord> index;
};

HelpState& state() {
    static HelpState s;
    return s;
}

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

// Reads every record of the index, keeping the first kMaxRecords; one more
// record brings up the notice and ends the reading.
void read_index(platform::TextReader& in, std::vector<HelpRecord>& index) {
    index.clear();
    int c = in.get();
    while (c != EOF) {
        if (index.size() == kMaxRecords) {
            kit::notice_wait_esc("HELP INDEX", "Help indexes exceeds MAXHLP",
                                 "Press ESC to continue");
            return;
        }
        HelpRecord record;
        for (;;) {
            if (c != '\0' && record.name.size() < kMaxNameBytes) record.name.push_back(char(c));
            if (c == '\0' || c == '\n') break;
            if ((c = in.get()) == EOF) break;
        }
        c = in.get();
        while (c != EOF && !is_digit(c))
            c = in.get();
        int64_t number = 0;
        for (; is_digit(c); c = in.get())
            number = std::min<int64_t>(number * 10 + (c - '0'), INT32_MAX);
        record.number = int32_t(number);
        while (c != EOF && c < 0x20)
            c = in.get();
        index.push_back(std::move(record));
    }
}

}  // namespace

int open_help_files(const std::string& text_file, const std::string& index_file) {
    HelpState& s = state();
    s.index.clear();
    if (!s.text.open(text_file)) return -1;
    platform::TextReader index;
    if (!index.open(index_file)) {
        s.text.close();
        return -2;
    }
    read_index(index, s.index);
    if (!index.close()) {
        s.text.close();
        return -3;
    }
    return 0;
}

void close_help_files() {
    state().text.close();
}

int find_help_topic(std::string& topic) {
    for (char& c : topic)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    HelpState& s = state();
    if (s.index.empty()) return 0;
    const int64_t count = std::min<int64_t>(s.index[0].number, int64_t(s.index.size()) - 1);
    for (int64_t i = 1; i <= count; ++i)
        if (s.index[i].name == topic) return s.text.seek(s.index[i].number) ? 1 : 0;
    return 0;
}

platform::TextReader& help_text_file() {
    return state().text;
}

std::string executable_path() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::vector<std::string> data_folders(const std::string& executable_path) {
    // Folder prefixes, each empty or ending in "/". Every folder but the
    // current directory comes from the executable's own folder, so a copied
    // or moved installation finds its files and nothing installed elsewhere
    // is ever read.
    std::vector<std::string> folders{""};
    const size_t slash = executable_path.rfind('/');
    if (slash != std::string::npos) {
        const std::string folder = executable_path.substr(0, slash + 1);
        folders.push_back(folder);
        folders.push_back(folder + "share/");
        const std::filesystem::path installed =
            std::filesystem::path(folder + TOLMAR_DATA_FROM_BIN).lexically_normal();
        folders.push_back(installed.string());
    }
    return folders;
}

std::string locate_data_file(const std::string& name) {
    for (const std::string& folder : data_folders(executable_path()))
        if (platform::file_exists(folder + name)) return folder + name;
    return name;
}

bool locate_help_files(const std::string& executable_path, std::string& text_path,
                       std::string& index_path) {
    for (const std::string& folder : data_folders(executable_path)) {
        const std::string text = folder + kTextFileName;
        const std::string index = folder + kIndexFileName;
        if (platform::file_exists(text) && platform::file_exists(index)) {
            text_path = text;
            index_path = index;
            return true;
        }
    }
    return false;
}

}  // namespace tolmar::shell

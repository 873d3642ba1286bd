// tolmar-make-help SOURCE OUT.hlp OUT.ndx
//
// Builds the two help files from the plain help source. A source line
// "@WORD" starts the topic WORD; the lines before the first topic are a
// comment header. The .hlp file is the source with every line ended by CR LF
// and a closing "@" line, so each topic's text runs up to the next "@" line.
// The .ndx file holds a header record "TOLMAR HELP INDEX" with the topic
// count, then one record per topic: name, NUL, blank, the byte position in
// the .hlp file of the line after the topic's "@" line, CR LF.
// Any error is reported on stderr with exit status 1, so the build fails.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr size_t kMaxNameBytes = 39;
constexpr size_t kMaxTopics = 299;
constexpr size_t kMaxLineBytes = 159;

struct HelpFiles {
    std::string hlp;
    std::string ndx;
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

void append_record(std::string& ndx, std::string_view name, size_t number) {
    ndx.append(name);
    ndx.push_back('\0');
    ndx += " " + std::to_string(number) + "\r\n";
}

// Turns the help source into the bytes of both files; false with a message
// naming the source line when the source breaks a rule of the format.
bool build_help_files(std::string_view source, HelpFiles& out, std::string& error) {
    std::string hlp;
    std::string records;
    std::set<std::string> names;
    int line_number = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(line_number) + ": " + why;
        return false;
    };
    while (!source.empty()) {
        ++line_number;
        const size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\x1A') != std::string_view::npos)
            return fail("a Ctrl-Z byte would end the help file there");
        if (line.size() > kMaxLineBytes)
            return fail("line longer than " + std::to_string(kMaxLineBytes) + " bytes");
        hlp.append(line);
        hlp += "\r\n";
        if (line.empty() || line.front() != '@') continue;
        std::string name(trim(line.substr(1)));
        for (char& c : name)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (name.empty()) return fail("topic without a name");
        if (name.size() > kMaxNameBytes)
            return fail("topic name longer than " + std::to_string(kMaxNameBytes) + " bytes");
        if (!names.insert(name).second) return fail("topic \"" + name + "\" given twice");
        if (names.size() > kMaxTopics)
            return fail("more than " + std::to_string(kMaxTopics) + " topics");
        append_record(records, name, hlp.size());
    }
    hlp += "@\r\n";
    out.hlp = std::move(hlp);
    out.ndx.clear();
    append_record(out.ndx, "TOLMAR HELP INDEX", names.size());
    out.ndx += records;
    return true;
}

bool write_file(const char* path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    f.close();
    return bool(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tolmar-make-help SOURCE OUT.hlp OUT.ndx\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream source;
    source << in.rdbuf();
    if (!in || !std::filesystem::is_regular_file(argv[1])) {
        std::fprintf(stderr, "tolmar-make-help: cannot read %s\n", argv[1]);
        return 1;
    }
    HelpFiles files;
    std::string error;
    if (!build_help_files(source.str(), files, error)) {
        std::fprintf(stderr, "%s:%s\n", argv[1], error.c_str());
        return 1;
    }
    for (auto [path, bytes] : {std::pair{argv[2], &files.hlp}, std::pair{argv[3], &files.ndx}}) {
        if (!write_file(path, *bytes)) {
            std::fprintf(stderr, "tolmar-make-help: cannot write %s\n", path);
            return 1;
        }
    }
    return 0;
}

// tolmar-profile: writes the ".DLD" download file of a saved ".BIN" profile
// without the graphics screen, for regenerating download files in bulk.
// The points of a profile are plot pixels, so the download file depends on
// the screen size the profile was drawn under (--screen, default 640x350,
// the first graphics mode the designer tries).
//
// Exit status: 0 with the byte count on standard output; 1 with the message
// on standard error when the profile is refused or the file cannot be
// written; 2 with the usage line for a wrong command line.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "cli/info_options.h"
#include "profile/controller_format.h"
#include "profile/faults.h"
#include "profile/model.h"
#include "profile/profile_files.h"

namespace {

using namespace tolmar::profile;

constexpr const char* kUsage = "usage: tolmar-profile FILE.BIN [-o FILE.DLD] [--screen WxH]\n";
constexpr const char* kHelp =
    "usage: tolmar-profile FILE.BIN [-o FILE.DLD] [--screen WxH]\n"
    "Writes the download file of a saved velocity profile and prints its byte\n"
    "count.\n"
    "  -o FILE.DLD    the download file (default: FILE.BIN with the extension .DLD)\n"
    "  --screen WxH   the graphics screen the profile was drawn on, in pixels\n"
    "                 (default 640x350)\n"
    "  --help         print this text and exit\n"
    "  --version      print the version and exit\n"
    "Exit status: 0 when the file was written, 1 when the profile was refused or\n"
    "the file could not be written, 2 for a wrong command line.\n";
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 350;
constexpr long kLargestScreenSide = 32767;

struct Options {
    std::string profile_file;
    std::string download_file;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
};

// One screen side of "WxH"; nothing unless it is all digits and within reach.
std::optional<int> screen_side(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > kLargestScreenSide) return std::nullopt;
    return int(value);
}

bool parse_screen(std::string_view text, Options& options) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    const std::optional<int> width = screen_side(text.substr(0, x));
    const std::optional<int> height = screen_side(text.substr(x + 1));
    if (!width || !height) return false;
    options.width = *width;
    options.height = *height;
    return true;
}

// The options, or nothing when the command line is wrong.
std::optional<Options> parse_command_line(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "-o" && has_value) {
            options.download_file = argv[++i];
        } else if (arg == "--screen" && has_value) {
            if (!parse_screen(argv[++i], options)) return std::nullopt;
        } else if (!arg.empty() && arg[0] != '-' && options.profile_file.empty()) {
            options.profile_file = arg;
        } else {
            return std::nullopt;
        }
    }
    if (options.profile_file.empty()) return std::nullopt;
    if (options.download_file.empty())
        options.download_file = download_file_name(options.profile_file);
    return options;
}

// Drops the blanks that pad a message window's text.
std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int fail(const std::string& name, std::string_view text) {
    const std::string_view message = trimmed(text);
    std::fprintf(stderr, "%s: %.*s\n", name.c_str(), int(message.size()), message.data());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (tolmar::cli::answer_info_option(argc, argv, "tolmar-profile", kHelp)) return 0;
    const std::optional<Options> options = parse_command_line(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::optional<PlotRectangle> plot = plot_rectangle(options->width, options->height);
    if (!plot) return fail(options->profile_file, profile_fault_text(ProfileFault::PlotTooSmall));

    ProfileParameters parameters;
    PointList points;
    const ProfileLoad load = load_profile_file(options->profile_file, parameters, points);
    if (load.outcome == LoadOutcome::Refused) return fail(load.message_title, load.message_text);
    // Only the download file is there: there is no profile to write it from.
    if (load.outcome == LoadOutcome::DownloadOnly)
        return fail(options->profile_file, kFileMissingText);

    const ProfileFault fault =
        write_download_file(options->download_file, parameters, points, *plot);
    if (fault != ProfileFault::None) {
        const std::string& name =
            fault == ProfileFault::CannotWrite ? options->download_file : options->profile_file;
        return fail(name, profile_fault_text(fault));
    }
    std::printf("%u\n", unsigned(profile_byte_count(parameters.total_time)));
    return 0;
}

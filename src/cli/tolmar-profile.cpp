// tolmar-profile: writes the ".DLD" download file of a saved ".BIN" profile
// without the graphics screen, for regenerating download files in bulk, or
// with --png draws the profile's graph as the editor shows it on reopening
// into a PNG file, or with --svg as vectors into an SVG file, for
// documentation; --plot position draws the position the axis reaches over
// time instead of the velocity. The points of a profile are plot
// pixels, so both depend on the screen size the profile was drawn under
// (--screen, default 640x350, the first graphics mode the designer tries).
// The graph's console font is looked for in the current directory, then
// among the system's console fonts.
//
// Exit status: 0 with the byte count on standard output (nothing for
// --png and --svg); 1 with the message on standard error when the profile is refused,
// no font is found or the file cannot be written; 2 with the usage line for
// a wrong command line.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "cli/info_options.h"
#include "platform/files.h"
#include "platform/graphics/console_font.h"
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/png_file.h"
#include "platform/keys.h"
#include "profile/controller_format.h"
#include "profile/faults.h"
#include "profile/graph/graph_figure.h"
#include "profile/graph/profile_editor.h"
#include "profile/graph/profile_graph.h"
#include "profile/model.h"
#include "profile/profile_files.h"

namespace {

using namespace tolmar::profile;

constexpr const char* kUsage =
    "usage: tolmar-profile FILE.BIN [-o FILE.DLD | [--png FILE.PNG] [--svg FILE.SVG]\n"
    "                      [--plot velocity|position]] [--screen WxH]\n";
constexpr const char* kHelp =
    "usage: tolmar-profile FILE.BIN [-o FILE.DLD | [--png FILE.PNG] [--svg FILE.SVG]\n"
    "                      [--plot velocity|position]] [--screen WxH]\n"
    "Writes the download file of a saved velocity profile and prints its byte\n"
    "count, or draws the profile's graph into a PNG or SVG file.\n"
    "  -o FILE.DLD    the download file (default: FILE.BIN with the extension .DLD)\n"
    "  --png FILE.PNG the graph as the profile editor shows it on reopening\n"
    "  --svg FILE.SVG the graph as vectors: grid, labels and the profile's curve\n"
    "  --plot WHAT    velocity (the default: the profile as drawn) or position\n"
    "                 (the position the axis reaches over time)\n"
    "  --screen WxH   the graphics screen the profile was drawn on, in pixels\n"
    "                 (default 640x350)\n"
    "  --help         print this text and exit\n"
    "  --version      print the version and exit\n"
    "Exit status: 0 when the file was written, 1 when the profile was refused,\n"
    "no console font was found or the file could not be written, 2 for a wrong\n"
    "command line.\n";
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 350;
constexpr long kLargestScreenSide = 32767;

struct Options {
    std::string profile_file;
    std::string download_file;
    std::string png_file;
    std::string svg_file;
    PlotKind plot = PlotKind::Velocity;
    bool plot_given = false;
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
        } else if (arg == "--png" && has_value) {
            options.png_file = argv[++i];
        } else if (arg == "--svg" && has_value) {
            options.svg_file = argv[++i];
        } else if (arg == "--plot" && has_value) {
            const std::string_view what = argv[++i];
            if (what != "velocity" && what != "position") return std::nullopt;
            options.plot = what == "velocity" ? PlotKind::Velocity : PlotKind::Position;
            options.plot_given = true;
        } else if (arg == "--screen" && has_value) {
            if (!parse_screen(argv[++i], options)) return std::nullopt;
        } else if (!arg.empty() && arg[0] != '-' && options.profile_file.empty()) {
            options.profile_file = arg;
        } else {
            return std::nullopt;
        }
    }
    if (options.profile_file.empty()) return std::nullopt;
    const bool pictures = !options.png_file.empty() || !options.svg_file.empty();
    // A download file and a picture are different jobs; a plot needs a picture.
    if (pictures && !options.download_file.empty()) return std::nullopt;
    if (options.plot_given && !pictures) return std::nullopt;
    if (!pictures && options.download_file.empty())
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

// The pictures of the profile. The velocity PNG is the graph of the
// reopened profile as the editor first shows it: the frame (with no
// controller, no bytes free), the labels, the curve and the cursor. The
// position PNG and both SVGs are the graph's figure, in the same layout.
int draw_pictures(const Options& options, const PlotRectangle& plot,
                  const ProfileParameters& parameters, PointList points) {
    const std::string& first = options.png_file.empty() ? options.svg_file : options.png_file;
    const std::optional<tolmar::graphics::ConsoleFont> font =
        tolmar::graphics::load_graph_font(options.height, {""});
    if (!font) return fail(first, " No Console Font For The Graph ");
    tolmar::graphics::Framebuffer screen(options.width, options.height, *font);
    const GraphFigure figure = graph_figure(options.plot, screen, plot, parameters, points);
    if (!options.svg_file.empty()) {
        const std::string svg = figure_svg(figure);
        if (!tolmar::platform::file_write_binary(options.svg_file, svg.data(), svg.size()))
            return fail(options.svg_file, profile_fault_text(ProfileFault::CannotWrite));
    }
    if (options.png_file.empty()) return 0;
    bool written = false;
    if (options.plot == PlotKind::Position) {
        draw_figure(screen, figure);
        written = tolmar::graphics::write_png(options.png_file, screen);
    } else {
        ProfileGraph graph(screen, plot);
        graph.draw_frame(0);
        bool modified = false;
        // The first key the editor waits for finds the screen drawn; ESC leaves it.
        const EditorIo io{[&] {
                              written =
                                  written || tolmar::graphics::write_png(options.png_file, screen);
                              return EditorKey{tolmar::platform::kKeyEsc, false};
                          },
                          [] {}};
        edit_profile(graph, parameters, points, modified, io);
    }
    if (!written) return fail(options.png_file, profile_fault_text(ProfileFault::CannotWrite));
    return 0;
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

    if (!options->png_file.empty() || !options->svg_file.empty())
        return draw_pictures(*options, *plot, parameters, points);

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

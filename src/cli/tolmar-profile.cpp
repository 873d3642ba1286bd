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
// The outputs are opened first, so that a name that cannot be written is
// refused before the profile is read; each replaces an older file of its
// name only once it is complete. On SIGINT, SIGTERM, SIGHUP or SIGQUIT its
// temporary goes, the old file stays, and the program ends by the signal.
//
// Exit status: 0 with the byte count on standard output (nothing for
// --png and --svg); 1 with tolmar-profile: FILE: reason on standard error when the
// profile is refused, no font is found or the file cannot be written; 2
// with what was wrong and the usage for a wrong command line.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/common/command_line.h"
#include "cli/common/stop_signals.h"
#include "graphics/console_font.h"
#include "graphics/framebuffer.h"
#include "graphics/png_file.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "profile/controller_format.h"
#include "profile/faults.h"
#include "profile/graph/graph_figure.h"
#include "profile/graph/profile_editor.h"
#include "profile/graph/profile_graph.h"
#include "profile/model.h"
#include "profile/profile_files.h"

namespace {

using namespace tolmar;
using namespace tolmar::profile;

constexpr const char* kUsage =
    "usage: tolmar-profile FILE.BIN [-o FILE.DLD | [--png FILE.PNG] [--svg FILE.SVG]\n"
    "                      [--plot velocity|position]] [--screen WxH]\n";
constexpr const char* kHelp =
    "usage: tolmar-profile FILE.BIN [-o FILE.DLD | [--png FILE.PNG] [--svg FILE.SVG]\n"
    "                      [--plot velocity|position]] [--screen WxH]\n"
    "Writes the download file of a saved velocity profile and prints its byte\n"
    "count, or draws the profile's graph into a PNG or SVG file. FILE.BIN -\n"
    "reads the profile from standard input (-o, --png or --svg then names the\n"
    "output).\n"
    "  -o, --output FILE.DLD  the download file (default: FILE.BIN with the\n"
    "                 extension .DLD)\n"
    "  --png FILE.PNG the graph as the profile editor shows it on reopening\n"
    "  --svg FILE.SVG the graph as vectors: grid, labels and the profile's curve\n"
    "  --plot WHAT    velocity (the default: the profile as drawn) or position\n"
    "                 (the position the axis reaches over time)\n"
    "  --screen WxH   the graphics screen the profile was drawn on, in pixels\n"
    "                 (default 640x350)\n"
    "  -h, --help     print this text and exit\n"
    "  -V, --version  print the version and exit\n"
    "A value follows its option after = or as the next argument; -- ends the\n"
    "options.\n"
    "Exit status: 0 when the file was written, 1 when the profile was refused,\n"
    "no console font was found or the file could not be written, 2 for a wrong\n"
    "command line.\n";
const cli::Program kProgram = {"tolmar-profile", kUsage, kHelp};

constexpr int kWritten = 0;
constexpr int kFailed = 1;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 350;
constexpr long kLargestScreenSide = 32767;

struct Options {
    std::string profile_file;  // "-": standard input
    std::string download_file;
    std::string png_file;
    std::string svg_file;
    PlotKind plot = PlotKind::Velocity;
    bool plot_given = false;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
};

enum Id {
    kOutput = 'o',
    kPng = cli::kLongOnly,
    kSvg,
    kPlot,
    kScreen,
};

constexpr cli::Option kOptions[] = {
    {kOutput, "output", "FILE.DLD"},      {kPng, "png", "FILE.PNG"},  {kSvg, "svg", "FILE.SVG"},
    {kPlot, "plot", "velocity|position"}, {kScreen, "screen", "WxH"},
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

// Takes one option; why its value is refused, or empty.
std::string take(int id, std::string_view value, Options& o) {
    if ((id == kOutput || id == kPng || id == kSvg) && value.empty()) return "needs a file name";
    switch (id) {
        case kOutput:
            if (!o.png_file.empty() || !o.svg_file.empty()) return "not with --png or --svg";
            o.download_file = value;
            break;
        case kPng:
        case kSvg:
            if (!o.download_file.empty()) return "not with -o";
            (id == kPng ? o.png_file : o.svg_file) = value;
            break;
        case kPlot:
            if (value != "velocity" && value != "position")
                return "velocity or position, not '" + std::string(value) + "'";
            o.plot = value == "velocity" ? PlotKind::Velocity : PlotKind::Position;
            o.plot_given = true;
            break;
        case kScreen:
            if (!parse_screen(value, o))
                return "not a screen size WxH up to 32767x32767: '" + std::string(value) + "'";
            break;
    }
    return "";
}

// The options, or nothing when the command line was answered or refused
// (its exit status then in status).
std::optional<Options> parse_command_line(int argc, char** argv, int& status) {
    Options o;
    const cli::CommandLine line = cli::read_command_line(
        kProgram, kOptions, argc, argv,
        [&o](int id, const char* value) { return take(id, value ? value : "", o); });
    status = line.exit_status();
    if (line.outcome != cli::CommandLine::Outcome::kRun) return std::nullopt;
    status = cli::kUsageStatus;
    if (line.operands.empty())
        return cli::usage_error(kProgram, "FILE.BIN", "no profile file given"), std::nullopt;
    if (line.operands.size() > 1)
        return cli::usage_error(kProgram, line.operands[1], "a second profile file"), std::nullopt;
    o.profile_file = line.operands[0];
    const bool pictures = !o.png_file.empty() || !o.svg_file.empty();
    if (o.plot_given && !pictures)
        return cli::usage_error(kProgram, "--plot", "needs --png or --svg"), std::nullopt;
    if (!pictures && o.download_file.empty()) {
        if (o.profile_file == "-")
            return cli::usage_error(kProgram, "-", "standard input needs -o, --png or --svg"),
                   std::nullopt;
        o.download_file = download_file_name(o.profile_file);
    }
    status = kWritten;
    return o;
}

// Drops the blanks that pad a message window's text.
std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int fail(const std::string& name, std::string_view text) {
    cli::error(kProgram, name, trimmed(text));
    return kFailed;
}

// The profile of the file, or of the bytes of standard input for "-".
ProfileLoad load_profile(const std::string& name, ProfileParameters& parameters,
                         PointList& points) {
    if (name != "-") return load_profile_file(name, parameters, points);
    std::vector<uint8_t> image;
    uint8_t block[4096];
    // One byte past a profile file's size is enough to refuse a longer input.
    while (image.size() <= kProfileFileSize) {
        const ssize_t n = ::read(STDIN_FILENO, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        image.insert(image.end(), block, block + n);
    }
    return load_profile_image("standard input", image, parameters, points);
}

// The download file into the open output, committed; the byte count printed.
int write_download(platform::AtomicFile& out, const Options& options, const PlotRectangle& plot,
                   const ProfileParameters& parameters, const PointList& points) {
    const DownloadRecords records = download_records(parameters, points, plot);
    if (records.fault != ProfileFault::None)
        return fail(options.profile_file, profile_fault_text(records.fault));
    if (!out.write(download_file_text(records)) || !out.commit())
        return fail(options.download_file, out.reason());
    std::printf("%u\n", unsigned(profile_byte_count(parameters.total_time)));
    return kWritten;
}

// The outputs of a run: the download file, or the pictures asked for.
struct Outputs {
    platform::AtomicFile download;
    platform::AtomicFile png;
    platform::AtomicFile svg;
};

// The pictures of the profile into the open outputs, committed. The
// velocity PNG is the graph of the reopened profile as the editor first
// shows it: the frame (with no controller, no bytes free), the labels, the
// curve and the cursor. The position PNG and both SVGs are the graph's
// figure, in the same layout.
int draw_pictures(Outputs& out, const Options& options, const PlotRectangle& plot,
                  const ProfileParameters& parameters, PointList points) {
    const std::string& first = options.png_file.empty() ? options.svg_file : options.png_file;
    const std::optional<graphics::ConsoleFont> font =
        graphics::load_graph_font(options.height, {""});
    if (!font) return fail(first, " No Console Font For The Graph ");
    graphics::Framebuffer screen(options.width, options.height, *font);
    const GraphFigure figure = graph_figure(options.plot, screen, plot, parameters, points);
    if (out.svg.is_open() && (!out.svg.write(figure_svg(figure)) || !out.svg.commit()))
        return fail(options.svg_file, out.svg.reason());
    if (!out.png.is_open()) return kWritten;
    bool written = false;
    if (options.plot == PlotKind::Position) {
        draw_figure(screen, figure);
        written = graphics::write_png(out.png, screen);
    } else {
        ProfileGraph graph(screen, plot);
        graph.draw_frame(0);
        bool drawn = false;
        bool modified = false;
        // The first key the editor waits for finds the screen drawn; ESC leaves it.
        const EditorIo io{[&] {
                              if (!drawn) written = graphics::write_png(out.png, screen);
                              drawn = true;
                              return EditorKey{platform::kKeyEsc, false};
                          },
                          [] {}};
        edit_profile(graph, parameters, points, modified, io);
    }
    if (!written || !out.png.commit())
        return fail(options.png_file, out.png.reason().empty()
                                          ? profile_fault_text(ProfileFault::CannotWrite)
                                          : out.png.reason());
    return kWritten;
}

}  // namespace

int main(int argc, char** argv) {
    int status = kWritten;
    const std::optional<Options> options = parse_command_line(argc, argv, status);
    if (!options) return status;
    cli::remove_temporaries_on_stop_signals();
    const std::optional<PlotRectangle> plot = plot_rectangle(options->width, options->height);
    if (!plot) return fail(options->profile_file, profile_fault_text(ProfileFault::PlotTooSmall));

    Outputs out;
    for (auto [file, name] :
         {std::pair{&out.download, &options->download_file},
          std::pair{&out.png, &options->png_file}, std::pair{&out.svg, &options->svg_file}})
        if (!name->empty() && !file->open(*name)) return fail(*name, file->reason());

    ProfileParameters parameters;
    PointList points;
    const ProfileLoad load = load_profile(options->profile_file, parameters, points);
    if (load.outcome == LoadOutcome::Refused)
        return fail(load.message_title, load.reason.empty() ? load.message_text : load.reason);
    // Only the download file is there: there is no profile to write it from.
    if (load.outcome == LoadOutcome::DownloadOnly)
        return fail(options->profile_file, load.reason.empty() ? kFileMissingText : load.reason);

    if (!options->download_file.empty())
        return write_download(out.download, *options, *plot, parameters, points);
    return draw_pictures(out, *options, *plot, parameters, points);
}

// A profile file loaded and drawn as tolmar-profile draws it: the editor's
// graph of the reopened profile, the position figure, the SVG and the
// download records. Properties: whatever the points, drawing finishes
// (run.sh stops an input slower than 10 s), leaves only the graph's two
// colours on the screen, and the download records, when the profile makes
// any, form a file the controller can take.
#include <algorithm>
#include <optional>

#include "fuzz/fuzz_support.h"
#include "graphics/console_font.h"
#include "graphics/framebuffer.h"
#include "platform/keys.h"
#include "profile/graph/graph_figure.h"
#include "profile/graph/profile_editor.h"
#include "profile/graph/profile_graph.h"
#include "profile/profile_files.h"

using namespace tolmar;
using namespace tolmar::profile;

namespace {

const graphics::ConsoleFont& font() {
    static const std::optional<graphics::ConsoleFont> loaded = graphics::load_graph_font(350, {});
    fuzz::require(loaded.has_value(), "the graph's console font is installed");
    return *loaded;
}

bool only_graph_colours(const graphics::Framebuffer& screen) {
    return std::all_of(screen.pixels().begin(), screen.pixels().end(), [](uint8_t colour) {
        return colour == graphics::kBlue || colour == graphics::kBrightWhite;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_work_folder();
    fuzz::put_file("P.BIN", std::string(reinterpret_cast<const char*>(data), size));
    ProfileParameters parameters;
    PointList points;
    if (load_profile_file("P.BIN", parameters, points).outcome != LoadOutcome::Loaded) return 0;
    const PlotRectangle plot = *plot_rectangle(640, 350);

    graphics::Framebuffer screen(640, 350, font());
    ProfileGraph graph(screen, plot);
    graph.draw_frame(0);
    PointList edited = points;
    bool modified = false;
    edit_profile(graph, parameters, edited, modified,
                 EditorIo{[] {
                              return EditorKey{platform::kKeyEsc, false};
                          },
                          [] {}});
    fuzz::require(only_graph_colours(screen), "the editor's graph has two colours");

    for (PlotKind kind : {PlotKind::Velocity, PlotKind::Position}) {
        const GraphFigure figure = graph_figure(kind, screen, plot, parameters, points);
        draw_figure(screen, figure);
        fuzz::require(only_graph_colours(screen), "a figure has two colours");
        fuzz::require(figure_svg(figure).ends_with("</svg>\n"), "the SVG is whole");
    }

    const DownloadRecords download = download_records(parameters, points, plot);
    if (download.fault == ProfileFault::None) {
        std::string text;
        for (const std::string& record : download.records)
            text += record + "\n";
        fuzz::require(download_text_fault(text).empty(), "the records make a download file");
    }
    return 0;
}

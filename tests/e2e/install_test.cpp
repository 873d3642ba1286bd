// The installed toolkit: `cmake --install` of this build into a scratch
// prefix, as `make install` and the Debian package do. The tree holds the
// programs, their data files, their manual pages, the copyright file and
// the changelog and nothing else, and a tree moved elsewhere still starts
// and finds its own help and examples.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/run_tool.h"
#include "support/toolkit_test.h"

namespace tolmar::testing {
namespace {

namespace fs = std::filesystem;

class InstalledToolkit : public ToolkitTest {
  protected:
    ScratchFolder root_{ScratchFolder::kEmpty};

    // Installs the build under the prefix; the installer's output on failure.
    void install(const std::string& prefix) {
        const ToolRun run =
            run_tool(TOLMAR_CMAKE_COMMAND, {"--install", TOLMAR_BUILD_DIR, "--prefix", prefix});
        ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    }
};

// Every file below the folder, as paths relative to it.
std::set<std::string> files_below(const std::string& folder) {
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) files.insert(fs::relative(entry.path(), folder).string());
    return files;
}

TEST_F(InstalledToolkit, HoldsTheProgramsTheirDataManualPagesAndDocumentsOnly) {
    const std::string prefix = root_.file("usr");
    install(prefix);
    std::set<std::string> expected{
        "bin/tolmar",
        "bin/tolmar-check",
        "bin/tolmar-lsp",
        "bin/tolmar-profile",
        "bin/tolmar-xfer",
        "share/doc/tolmar/changelog.gz",
        "share/doc/tolmar/copyright",
        "share/man/man1/tolmar-check.1.gz",
        "share/man/man1/tolmar-lsp.1.gz",
        "share/man/man1/tolmar-profile.1.gz",
        "share/man/man1/tolmar-xfer.1.gz",
        "share/man/man1/tolmar.1.gz",
        "share/tolmar/examples.tlx",
        "share/tolmar/tolmar.hlp",
        "share/tolmar/tolmar.ndx",
    };
#ifdef TOLMAR_SIM_BINARY
    expected.insert({"bin/tolmar-sim", "share/man/man1/tolmar-sim.1.gz"});
#endif
    EXPECT_EQ(files_below(prefix), expected);
    ScratchFolder built(ScratchFolder::kHelpFiles);
    for (const char* help : {"tolmar.hlp", "tolmar.ndx"})
        EXPECT_TRUE(fs::file_size(prefix + "/share/tolmar/" + help) ==
                    fs::file_size(built.file(help)))
            << help;
}

TEST_F(InstalledToolkit, AMovedTreeFindsItsOwnHelpAndExamples) {
    install(root_.file("first"));
    fs::copy(root_.file("first"), root_.file("moved"), fs::copy_options::recursive);
    fs::remove_all(root_.file("first"));
    // The working folder holds the configuration and a program, not the data files.
    fs::remove(folder_.file("tolmar.hlp"));
    fs::remove(folder_.file("tolmar.ndx"));
    folder_.write("PROG.BAS", "10 PRINT 1\n");

    Launch launch({root_.file("moved/bin/tolmar")}, folder_.path());
    ASSERT_TRUE(term_.start(launch)) << term_.error();
    wait_for(" Main Menu ");
    term_.send_key(VTermKey(VTERM_KEY_FUNCTION(1)));
    wait_for("Every utility of the toolkit starts");
    term_.send_key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(term_.wait_until([this] { return !term_.find_text("Help Screen"); }, kWaitMs))
        << term_.screen_text();

    choose('e');
    wait_for(" ENTER FILENAME ");
    term_.send_text("PROG.BAS");
    term_.send_key(VTERM_KEY_ENTER);
    wait_for("Free:19989 Ins");
    term_.send_key(VTermKey(VTERM_KEY_FUNCTION(6)));
    wait_at(1, 1, "EXAMPLE PROGRAMS.");
    term_.send_key(VTermKey(VTERM_KEY_FUNCTION(6)));
    term_.send_key(VTERM_KEY_ESCAPE);
    wait_for(" Exiting Editor ");
    term_.send_text("A");
    wait_for(" Main Menu ");
    quit();
}

}  // namespace
}  // namespace tolmar::testing

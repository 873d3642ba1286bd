// The manual pages as the build makes them, rendered by man as a user reads
// them: no warning from the formatter, and every section a reader looks for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/run_tool.h"

namespace tolmar::testing {
namespace {

const char* const kPages[] = {"tolmar",     "tolmar-check", "tolmar-profile",
                              "tolmar-sim", "tolmar-xfer",  "tolmar-lsp"};
const char* const kSections[] = {"NAME",        "SYNOPSIS",    "DESCRIPTION", "OPTIONS", "FILES",
                                 "ENVIRONMENT", "EXIT STATUS", "EXAMPLES",    "SEE ALSO"};

// Renders at the usual 80 columns, whatever the test's own terminal is.
class ManualPages : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* width = std::getenv("MANWIDTH")) previous_width_ = width;
        setenv("MANWIDTH", "80", 1);
    }
    void TearDown() override {
        if (previous_width_)
            setenv("MANWIDTH", previous_width_->c_str(), 1);
        else
            unsetenv("MANWIDTH");
    }
    static ToolRun render(const std::string& page) {
        return run_tool(TOLMAR_MAN_PROGRAM,
                        {"--warnings", "-l", std::string(TOLMAR_MAN_DIR) + "/" + page + ".1"});
    }

  private:
    std::optional<std::string> previous_width_;
};

TEST_F(ManualPages, RenderWithoutWarningsAndWithEverySection) {
    for (const char* page : kPages) {
        const ToolRun run = render(page);
        EXPECT_EQ(run.exit_code, 0) << page;
        EXPECT_EQ(run.err, "") << page;
        for (const char* section : kSections)
            EXPECT_NE(run.out.find("\n" + std::string(section) + "\n"), std::string::npos)
                << page << " has no " << section;
        EXPECT_NE(run.out.find("--version"), std::string::npos) << page;
    }
}

TEST_F(ManualPages, TheToolkitsPageNamesItsEnvironment) {
    const ToolRun run = render("tolmar");
    for (const char* variable : {"TOLMAR_COM1", "TOLMAR_COM2", "NO_COLOR"})
        EXPECT_NE(run.out.find(variable), std::string::npos) << variable;
}

}  // namespace
}  // namespace tolmar::testing

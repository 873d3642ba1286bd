// tolmar-check's gcc format read by an editor as it is: Debian's neovim,
// headless, loads the output into its quickfix list with its own default
// errorformat, and every finding lands on its file, line and column.
#include <gtest/gtest.h>

#include <string>

#include "support/headless_neovim.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"

namespace tolmar::testing {
namespace {

// Loads the errors file into the quickfix list and writes one line per
// entry: file, line, column and text; then quits.
constexpr const char* kInit = R"lua(
vim.cmd("cgetfile " .. os.getenv("TOLMAR_ERRORS"))
local file = io.open(os.getenv("TOLMAR_OUT"), "w")
for _, e in ipairs(vim.fn.getqflist()) do
  if e.valid == 1 then
    file:write(string.format("%s:%d:%d:%s\n", vim.fn.bufname(e.bufnr), e.lnum, e.col, e.text))
  end
end
file:close()
vim.cmd("qa!")
)lua";

TEST(TolmarCheckQuickfix, NeovimsDefaultErrorformatReadsTheGccFormat) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    folder.enter();
    folder.write("MOVE.PRG", ":LOOP C1\nJ:LOOP 2\nC2\nK\n");
    const ToolRun check =
        run_tool(TOLMAR_CHECK_BINARY, {"--hardware", "3", "--format=gcc", "MOVE.PRG"});
    EXPECT_EQ(check.exit_code, 1) << check.err;
    folder.write("errors.txt", check.out);
    const ToolRun run = run_headless_neovim(folder, kInit,
                                            {"TOLMAR_ERRORS=" + folder.file("errors.txt"),
                                             "TOLMAR_OUT=" + folder.file("quickfix.txt")});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string entries = folder.read("quickfix.txt");
    EXPECT_EQ(entries.substr(0, entries.find(':', entries.find(':', entries.find(':') + 1) + 1)),
              "MOVE.PRG:3:2")
        << check.out << entries;
    EXPECT_NE(entries.find("invalid number; input number is out of range"), std::string::npos)
        << entries;
}

}  // namespace
}  // namespace tolmar::testing

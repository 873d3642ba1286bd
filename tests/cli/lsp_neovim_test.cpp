// tolmar-lsp with a real client: Debian's neovim, headless, opens a program
// with an error, starts the server through its own LSP client (as the
// README's set-up for neovim 0.7 does) and writes the diagnostics it got to
// a file. neovim has its own home and XDG folders in the scratch folder, so
// no configuration of the machine's user takes part.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/headless_neovim.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"

namespace tolmar::testing {
namespace {

// Starts the client when neovim has started, waits for the diagnostics of
// the buffer (10 s at most) and writes one line each: line, column,
// severity, code, message (line ends as "|"); then quits.
constexpr const char* kInit = R"lua(
local server, out = os.getenv("TOLMAR_LSP"), os.getenv("TOLMAR_OUT")
vim.api.nvim_create_autocmd("VimEnter", { callback = function()
  local client = vim.lsp.start_client({
    name = "tolmar", cmd = { server }, root_dir = vim.fn.getcwd(),
  })
  vim.lsp.buf_attach_client(0, client)
  vim.wait(10000, function() return #vim.diagnostic.get(0) > 0 end, 20)
  local file = io.open(out, "w")
  for _, d in ipairs(vim.diagnostic.get(0)) do
    file:write(string.format("%d:%d:%d:%s:%s\n", d.lnum, d.col, d.severity,
      tostring(d.code), (d.message:gsub("\n", "|"))))
  end
  file:close()
  vim.lsp.stop_client(client)
  vim.cmd("qa!")
end })
)lua";

TEST(LspNeovim, HeadlessNeovimShowsTheServersDiagnostics) {
    ScratchFolder folder(ScratchFolder::kEmpty);
    folder.enter();
    // The third line's C2 is out of range (message 11).
    folder.write("MOVE.PRG", ":LOOP C1\nJ:LOOP 2\nC2\nK\n");
    const ToolRun run = run_headless_neovim(folder, kInit,
                                            {std::string("TOLMAR_LSP=") + TOLMAR_LSP_BINARY,
                                             "TOLMAR_OUT=" + folder.file("diagnostics.txt")},
                                            {folder.file("MOVE.PRG")});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(folder.read("diagnostics.txt"),
              "2:1:1:11:invalid number; input number is out of range\n");
}

}  // namespace
}  // namespace tolmar::testing

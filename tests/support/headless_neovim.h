// Debian's neovim for tests of the editor set-ups, headless and with a home
// and XDG folders of its own in the test's folder, so that no configuration
// of the machine's user takes part.
#pragma once

#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/scratch_folder.h"

namespace tolmar::testing {

// Runs nvim with the Lua init file's text, the environment entries
// ("NAME=value") and the file arguments, in the folder; the run as
// run_tool gives it (exit code -1 when nvim is not on PATH).
ToolRun run_headless_neovim(const ScratchFolder& folder, const std::string& init_lua,
                            const std::vector<std::string>& env,
                            const std::vector<std::string>& files = {});

}  // namespace tolmar::testing

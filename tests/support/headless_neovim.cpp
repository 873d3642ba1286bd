// neovim with folders of its own.
#include "support/headless_neovim.h"

#include <filesystem>

namespace tolmar::testing {

// Builds one command line for /usr/bin/env: variable assignments first, then nvim with its options
// and files. The folders are created and init.lua is written before the run, because the
// assignments and the -u option point at them.
ToolRun run_headless_neovim(const ScratchFolder& folder, const std::string& init_lua,
                            const std::vector<std::string>& env,
                            const std::vector<std::string>& files) {
    const std::string nvim = on_path("nvim");
    if (nvim.empty())
        return {-1, "", "nvim is not on PATH (tools/install-deps.sh installs neovim)"};
    std::vector<std::string> args;
    for (const char* sub : {"home", "config", "data", "state", "cache"})
        std::filesystem::create_directories(folder.file(sub));
    for (const auto& [variable, sub] : {std::pair{"HOME", "home"},
                                        {"XDG_CONFIG_HOME", "config"},
                                        {"XDG_DATA_HOME", "data"},
                                        {"XDG_STATE_HOME", "state"},
                                        {"XDG_CACHE_HOME", "cache"}})
        args.push_back(std::string(variable) + "=" + folder.file(sub));
    // env applies assignments in order, so an entry of the caller's replaces one of the folder
    // settings above. They must all stand before nvim, since env takes the first word without an
    // equals sign as the command.
    args.insert(args.end(), env.begin(), env.end());
    folder.write("init.lua", init_lua);
    args.insert(args.end(), {nvim, "--headless", "--clean", "-n", "-u", folder.file("init.lua")});
    args.insert(args.end(), files.begin(), files.end());
    return run_tool("/usr/bin/env", args);
}

}  // namespace tolmar::testing

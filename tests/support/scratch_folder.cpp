// Scratch folders for tests that work on real files.
#include "support/scratch_folder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tolmar::testing {

ScratchFolder::ScratchFolder(bool with_help_files) {
    char name[] = "/tmp/tolmar-e2e-XXXXXX";
    if (mkdtemp(name) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    path_ = name;
    if (with_help_files) {
        for (const char* help : {"tolmar.hlp", "tolmar.ndx"}) {
            copy_in(std::string(TOLMAR_HELP_DIR) + "/" + help, help);
        }
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::copy_in(const std::string& source, const std::string& name) const {
    namespace fs = std::filesystem;
    std::string target = file(name);
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    fs::permissions(target, fs::status(source).permissions());
    return target;
}

}  // namespace tolmar::testing

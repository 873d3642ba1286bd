// A throw-away working folder under /tmp, optionally stocked with the built
// help files, removed with everything in it when the test ends.
#pragma once

#include <string>

namespace tolmar::testing {

// A fresh folder under /tmp, removed with everything in it when the object
// goes. With help files, tolmar.hlp and tolmar.ndx are copied in from the build.
class ScratchFolder {
  public:
    explicit ScratchFolder(bool with_help_files = true);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Copies a file in under the given name, keeping its permissions; returns its new path.
    std::string copy_in(const std::string& source, const std::string& name) const;

  private:
    std::string path_;
};

}  // namespace tolmar::testing

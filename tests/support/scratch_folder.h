// A throw-away working folder under /tmp for tests that work on real files,
// removed with everything in it when the test ends.
#pragma once

#include <string>
#include <string_view>

namespace tolmar::testing {

class ScratchFolder {
  public:
    enum Contents {
        kEmpty,      // nothing at all
        kHelpFiles,  // tolmar.hlp and tolmar.ndx from the build
        kToolkit,    // the help files and the configuration files, so the
                     // toolkit starts without any message
    };
    explicit ScratchFolder(Contents contents = kToolkit);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Copies a file in under the given name, keeping its permissions; returns its new path.
    std::string copy_in(const std::string& source, const std::string& name) const;
    // Writes (or replaces) a file with the bytes.
    void write(const std::string& name, std::string_view bytes) const;
    std::string read(const std::string& name) const;
    // Makes the folder the current directory until the object goes.
    void enter();

    // The bytes of a "hard.cfg" for a hardware code and controller value string.
    static std::string hardware_config(int code, std::string_view controller);

  private:
    std::string path_;
    std::string previous_directory_;
};

}  // namespace tolmar::testing

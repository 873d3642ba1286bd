// A throw-away working folder under /tmp for tests that work on real files,
// removed with everything in it when the test ends.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/serial_peer.h"

namespace tolmar::testing {

class ScratchFolder {
  public:
    enum Contents {
        kEmpty,      // nothing at all
        kHelpFiles,  // tolmar.hlp and tolmar.ndx from the build
        kToolkit,    // the help files, the configuration files and a serial
                     // line, so the toolkit starts without any message
    };
    // A kToolkit folder also holds two serial lines for its whole life and
    // points TOLMAR_COM1 and TOLMAR_COM2 at them (the previous values come
    // back when the folder goes), so toolkits started in this process or by
    // it open these lines, never a real serial port.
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

    // The far end of the kToolkit folder's COM1 (port 1) or COM2 (port 2)
    // line; throws for other folders.
    SerialPeer& serial(int port = 1) const;

    // The bytes of a "hard.cfg" for a hardware code and controller value string.
    static std::string hardware_config(int code, std::string_view controller);
    // The bytes of a "port.cfg": base address, port index, line parameters, axis.
    static std::string port_config(int base_address, int port_index, int line_parameters, int axis);

  private:
    std::string path_;
    std::string previous_directory_;
    struct Line {
        const char* variable;
        std::unique_ptr<SerialPeer> peer;
        std::optional<std::string> previous;  // the variable before the folder set it
    };
    Line lines_[2] = {{"TOLMAR_COM1", {}, {}}, {"TOLMAR_COM2", {}, {}}};
};

}  // namespace tolmar::testing

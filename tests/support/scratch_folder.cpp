// Scratch folders for tests that work on real files.
#include "support/scratch_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace tolmar::testing {

ScratchFolder::ScratchFolder(Contents contents) {
    char name[] = "/tmp/tolmar-test-XXXXXX";
    // mkdtemp writes the real name over the X's, so the name has to be a writable array.
    if (mkdtemp(name) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = name;
    if (contents == kEmpty) return;
    for (const char* help : {"tolmar.hlp", "tolmar.ndx"})
        copy_in(std::string(TOLMAR_HELP_DIR) + "/" + help, help);
    if (contents != kToolkit) return;
    write("hard.cfg", hardware_config(0, "TX100/TX400       0"));
    write("port.cfg", port_config(0x3F8, 0, 0xE3, 0));
    for (Line& line : lines_) {
        line.peer = std::make_unique<SerialPeer>();
        // The earlier value is saved before it is replaced, so the destructor can put it back, or
        // unset the variable if there was none. Programs started from now on inherit the test
        // line's device path.
        if (const char* value = std::getenv(line.variable)) line.previous = value;
        setenv(line.variable, line.peer->device_path().c_str(), 1);
    }
}

ScratchFolder::~ScratchFolder() {
    for (const Line& line : lines_) {
        // A folder without serial lines never touched the variables.
        if (!line.peer) continue;
        if (line.previous)
            setenv(line.variable, line.previous->c_str(), 1);
        else
            unsetenv(line.variable);
    }
    // The process has to leave the folder before it is deleted. If it cannot go back it stops, as
    // later tests would otherwise run in a directory that is gone.
    if (!previous_directory_.empty() && chdir(previous_directory_.c_str()) != 0) std::abort();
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

void ScratchFolder::write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file(name));
}

std::string ScratchFolder::read(const std::string& name) const {
    // A missing file reads as an empty string.
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void ScratchFolder::enter() {
    // Call this once at most: a second call would record the scratch folder itself as the place to
    // return to.
    previous_directory_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

SerialPeer& ScratchFolder::serial(int port) const {
    if (port < 1 || port > 2 || !lines_[port - 1].peer)
        throw std::logic_error("only a toolkit folder has serial lines, COM1 and COM2");
    return *lines_[port - 1].peer;
}

std::string ScratchFolder::port_config(int base_address, int port_index, int line_parameters,
                                       int axis) {
    // Five bytes, the address low byte first: 0x3F8, 0, 0xE3, 0 gives F8 03 00 E3 00.
    return {char(base_address & 0xFF), char((base_address >> 8) & 0xFF), char(port_index),
            char(line_parameters), char(axis)};
}

std::string ScratchFolder::hardware_config(int code, std::string_view controller) {
    // Code, then the controller and package buffers as the toolkit fills
    // them: the value string and a NUL over 39 blanks and a final NUL.
    auto buffer = [](std::string_view value) {
        std::string text(39, ' ');
        text += '\0';
        // Replaces as many blanks as the value has characters, so the length stays 40. A value of
        // 19 puts its NUL at index 19; 39 is the longest that fits. With the two code bytes the
        // file comes to 82.
        text.replace(0, value.size(), value);
        text[value.size()] = '\0';
        return text;
    };
    std::string bytes{char(code & 0xFF), char((code >> 8) & 0xFF)};
    return bytes + buffer(controller) + buffer("-S1 Discrete Speed Control 0");
}

}  // namespace tolmar::testing

// The port.cfg reader. Properties: whatever the file holds, the port is
// COM1 or COM2 and the axis 0 to 7; the bytes the file lacks keep the
// settings read before it (here COM2, 1200 baud, axis 2); the file written
// back holds the base address and line parameters as read and reads back to
// the same settings.
#include "fuzz/fuzz_support.h"
#include "serial/port_settings.h"

using namespace tolmar;
using namespace tolmar::serial;

namespace {

const std::string kBefore{"\xF8\x02\x01\x83\x02", 5};

bool same(const PortSettings& a, const PortSettings& b) {
    return a.base_address == b.base_address && a.port_index == b.port_index &&
           a.line_parameters == b.line_parameters && a.axis == b.axis;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_work_folder();
    fuzz::put_file("port.cfg", kBefore);
    PortSettings read;
    fuzz::require(read_port_config(read) == 0, "the known file is read");
    std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::put_file("port.cfg", input);
    fuzz::require(read_port_config(read) == 0, "a port.cfg that exists is read");
    fuzz::require(read.port_index <= 1, "the port is COM1 or COM2");
    fuzz::require(read.axis <= 7, "the axis is 0 to 7");
    // What the reader takes: the file's bytes over the settings before it.
    const std::string taken = input.substr(0, 5) + kBefore.substr(std::min<size_t>(size, 5));
    fuzz::require(read.base_address == uint16_t(uint8_t(taken[0]) | (uint8_t(taken[1]) << 8)),
                  "the base address is as stored");
    fuzz::require(read.line_parameters == uint8_t(taken[3]), "the line parameters are as stored");

    fuzz::require(write_port_config(read), "the settings are written");
    const std::string written = fuzz::file_bytes("port.cfg");
    fuzz::require(written.size() == 5, "port.cfg has 5 bytes");
    fuzz::require(written.compare(0, 2, taken, 0, 2) == 0 && written[3] == taken[3],
                  "the base address and line parameters are written as read");
    PortSettings again;
    fuzz::require(read_port_config(again) == 0 && same(again, read),
                  "the written file reads back to the same settings");
    return 0;
}

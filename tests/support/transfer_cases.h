// The controller jobs that both front ends run against the simulator, with
// what each must leave: the bytes on the line and the files, byte for byte.
// The menus' end-to-end tests and tolmar-xfer's tests read the same table,
// so the two are held to the same expectations.
#pragma once

#include <string>

namespace tolmar::testing {

// A program that goes down to a simulated controller and comes back.
struct ProgramCase {
    const char* name;
    const char* kind;             // tolmar-sim --kind
    int code;                     // the hardware code of hard.cfg
    const char* controller_text;  // the controller text of hard.cfg
    const char* file;             // the program file, and what it holds
    const char* program;
    bool clear_memory;       // the clear-memory question answered yes
    const char* downloaded;  // every byte the controller receives for the download
    const char* back_file;   // the upload's file, and what it holds afterwards
    const char* uploaded;
};
extern const ProgramCase kProgramCases[3];
const ProgramCase& program_case(const std::string& kind);

// The drive parameters of the 8610/8710 as the simulator starts with them:
// the file a save writes begins so and has one line per parameter.
constexpr const char* kSavedParametersStart = "ACCEL.RATE = 100\r\nCYCLE.COUNT = 1\r\n";
constexpr int kSavedParameterCount = 19;
constexpr const char* kSaveStartsWith = "\x03\x03PRINT ACCEL.RATE\rPRINT CYCLE.COUNT\r";

// A parameter file restored to a TX100/TX400, and the bytes that go.
constexpr const char* kRestoredFile = "ACCEL.RATE = 250\r\nCYCLE.COUNT = 3\r\n";
constexpr const char* kRestoreSends = "ACCEL.RATE = 250\n\rCYCLE.COUNT = 3\n\r\r";

// Every byte that went one way ("recv": to the simulator, "sent": from it)
// in a simulator's log.
std::string bytes_in_log(const std::string& log_path, const std::string& direction = "recv");

}  // namespace tolmar::testing

// The table of program round trips, one per command-language family.
#include "support/transfer_cases.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tolmar::testing {

// Program round trips held as literal bytes, with a lookup by simulator kind and a reader that
// turns one direction of a simulator's log back into raw bytes, so that the two can be compared
// directly.
const ProgramCase kProgramCases[3] = {
    {"Tx", "tx", 2, "TX100/TX400       0", "PROG.BAS", "10 PRINT \"A\", INT1\r\n20 END\r\n", true,
     "\x03\x03new\r10 PRINT \"A\", INT1\r20 END\r", "BACK.BAS",
     "10 PRINT \"A\" , INT1 \r\n20 END \r\n"},
    {"Zemo", "8120", 3, "8120/8140 Series  1", "MOVE.PRG", ":TOP C 1\nK\nJ :TOP\n", false,
     "A1\re\rC1\rK\rJ000\r\x1b\r", "BACK.PRG", ":L000  C1\r\n       K\r\n       J:L000 \r\n"},
    {"Code1", "8300", 1, "8300 Series       2", "PROG.TXT", "B100\r\nB200 X\r\n", false,
     "AC\re\rB100\rB200 X\r\x1b\r", "BACK.TXT", "B100\r\nB200 X\r\n"},
};

const ProgramCase& program_case(const std::string& kind) {
    for (const ProgramCase& c : kProgramCases)
        if (kind == c.kind) return c;
    // An unlisted kind throws, so a returned reference is to a row of the static table.
    throw std::invalid_argument("no program case for " + kind);
}

std::string bytes_in_log(const std::string& log_path, const std::string& direction) {
    std::ifstream log(log_path);
    std::string bytes;
    for (std::string line; std::getline(log, line);) {
        std::istringstream fields(line);
        std::string seconds, way, hex;
        fields >> seconds >> way;
        if (way != direction) continue;
        // After the time and the direction come hex bytes, up to a field that starts with '|':
        // "0.5 recv 41 0d |A." adds "A\r".
        while (fields >> hex && hex[0] != '|')
            bytes += char(std::stoi(hex, nullptr, 16));
    }
    return bytes;
}

}  // namespace tolmar::testing

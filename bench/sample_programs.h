// Programs of both languages for the checker benches: the n-th of a series
// of small ones that differ in their numbers, some 30 lines each.
#pragma once

#include <string>

namespace tolmar::bench {

// A ZEMO program of some 30 lines: labels, jumps and commands with operands.
inline std::string zemo_program(int n) {
    std::string text;
    for (int block = 0; block < 4; ++block) {
        const std::string label = ":L" + std::to_string(block);
        text += label + " V " + std::to_string(100 + (n * 7 + block) % 9000) + "\n";
        text += "F " + std::to_string(14 + (n + block) % 1000) + "\n";
        text += "R " + std::to_string((n * 13 + block * 100) % 10000 - 5000) + "\n";
        text += "G 0\nW " + std::to_string(1 + (n + block * 31) % 60000) + "\n";
        text += "H5 1\nJ " + label + " " + std::to_string(block + 2) + "\n";
    }
    return text + "K\n";
}

// A numbered Vavuvo DUVIR program of some 30 lines.
inline std::string basic_program(int n) {
    std::string text;
    int line = 10;
    auto add = [&](const std::string& statement) {
        text += std::to_string(line) + " " + statement + "\n";
        line += 10;
    };
    add("REM Move back and forth, program " + std::to_string(n));
    for (int block = 0; block < 4; ++block) {
        add("INDEX.DIST = " + std::to_string(1000 + (n * 17 + block) % 9000));
        add("FOR INT1 = 1 TO " + std::to_string(2 + (n + block) % 8));
        add("TARGET.POS = INDEX.DIST : GOSUB 900");
        add("TARGET.POS = 0 : GOSUB 900");
        add("NEXT INT1");
        add("IF INP" + std::to_string(1 + block) + " THEN PRINT \"Block done\"");
    }
    add("END");
    line = 900;
    add("WHILE MOVING");
    add("WEND");
    add("RETURN");
    return text;
}

}  // namespace tolmar::bench

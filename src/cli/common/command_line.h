// The command line and the messages every program of the toolkit shares.
// Options are read with getopt_long: a long option takes its value after
// "=" or as the next argument, a short one right after it or as the next
// argument, "--" ends the options and "-" is an operand (the standard
// input, where a program reads a file). "-h"/"--help" and "-V"/"--version"
// are answered alike by every program, on the standard output. Every
// message goes to the standard error as "PROGRAM: SUBJECT: reason"; a
// refused command line says what was wrong, then the usage, and ends the
// program with status 2.
//
// A program describes itself in a Program and its options in a table, one
// row each; a handler takes each option as it comes.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolmar::cli {

// The exit status of a refused command line, in every program.
inline constexpr int kUsageStatus = 2;

struct Program {
    const char* name;   // "tolmar-check"
    const char* usage;  // the usage, "usage: ..." lines, each with its line feed
    const char* help;   // the text --help prints
};

// One option of a program's table. Help and version are in every table
// already.
struct Option {
    // What the handler is given: a letter is also the option's short form
    // ('o' for -o); a number from 256 up is an option with a long name only.
    int id;
    const char* name;   // the long name, without "--"
    const char* value;  // what its value is, for the message when it is
                        // missing ("N", "FILE.DLD"); nullptr: it takes none
};
inline constexpr int kLongOnly = 256;

// Takes one option with its value (nullptr when it takes none). Returns
// why the value is refused, said then as "PROGRAM: --NAME: reason"; empty
// when it was taken.
using OptionTaker = std::function<std::string(int id, const char* value)>;

struct CommandLine {
    enum class Outcome {
        kRun,       // go on with the operands
        kAnswered,  // help or the version was printed: exit 0
        kRefused,   // what was wrong and the usage were printed: exit 2
    };
    Outcome outcome = Outcome::kRun;
    std::vector<std::string> operands;  // the arguments that are no options, in order
    int exit_status() const { return outcome == Outcome::kRefused ? kUsageStatus : 0; }
};

// Reads the options of argv (argv[0] being the program or command) by the
// table, in any order among the operands, handing each to take; answers
// help and the version; refuses an unknown option (an abbreviation of two
// names, too), a missing value, a value given to an option that takes
// none, and a value take refuses. With in_order the options end at the
// first operand: it and all after it are operands, for a program whose
// command has options of its own.
CommandLine read_command_line(const Program& program, std::span<const Option> options, int argc,
                              char** argv, const OptionTaker& take, bool in_order = false);

// For the toolkit, whose arguments are no options: answers help or the
// version when it is the only argument; false, printing nothing, otherwise.
bool answer_info_alone(const Program& program, int argc, char** argv);

// Says "PROGRAM: SUBJECT: reason" on the standard error.
void error(const Program& program, std::string_view subject, std::string_view reason);

// Says what was wrong, then the usage, on the standard error; returns
// kUsageStatus.
int usage_error(const Program& program, std::string_view subject, std::string_view reason);

}  // namespace tolmar::cli

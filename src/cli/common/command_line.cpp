// The shared command line over getopt_long: the table becomes getopt's
// option array and short-option string, and getopt's refusals become
// messages that name the option as the command line spelled it.
#include "cli/common/command_line.h"

#include <getopt.h>

#include <cctype>
#include <cstdio>

#include "toolkit_version.h"

namespace tolmar::cli {
namespace {

constexpr Option kInfoOptions[] = {
    {'h', "help", nullptr},
    {'V', "version", nullptr},
};

bool has_letter(const Option& option) {
    return option.id < kLongOnly && std::isalnum(option.id);
}

// The options of a program's table and the two every program has.
std::vector<Option> all_options(std::span<const Option> options) {
    std::vector<Option> all(options.begin(), options.end());
    all.insert(all.end(), std::begin(kInfoOptions), std::end(kInfoOptions));
    return all;
}

// The long option spelled in the argument, without its "=" and value.
std::string long_spelling(std::string_view argument) {
    return std::string(argument.substr(0, argument.find('=')));
}

// The options a spelled long option may mean: the one of its name, else
// those whose names begin with it (as getopt_long takes abbreviations).
std::vector<const Option*> meant_by(const std::vector<Option>& all, std::string_view spelled) {
    const std::string_view name = spelled.substr(2);
    std::vector<const Option*> meant;
    for (const Option& option : all)
        if (option.name == name) return {&option};
    for (const Option& option : all)
        if (std::string_view(option.name).starts_with(name)) meant.push_back(&option);
    return meant;
}

const Option* only_one(const std::vector<const Option*>& options) {
    return options.size() == 1 ? options[0] : nullptr;
}

std::string needs_value(const Option* option) {
    if (option == nullptr || option->value == nullptr) return "needs a value";
    return std::string("needs a value (") + option->value + ")";
}

// The subject and reason of an option getopt_long refused: id is ':' for
// a missing value, else '?'; argument is the last argument it took, and
// optopt the short option (or the long option's id) at fault, 0 for an
// unknown or ambiguous long option.
std::pair<std::string, std::string> refusal(const std::vector<Option>& all, int id,
                                            std::string_view argument) {
    const bool long_form = argument.starts_with("--");
    const std::string spelled_long = long_spelling(argument);
    const std::string spelled_short = std::string("-") + char(optopt);
    if (id == ':') {
        if (long_form) return {spelled_long, needs_value(only_one(meant_by(all, spelled_long)))};
        for (const Option& option : all)
            if (option.id == optopt) return {spelled_short, needs_value(&option)};
        return {spelled_short, needs_value(nullptr)};
    }
    if (optopt != 0) {
        const Option* option = long_form ? only_one(meant_by(all, spelled_long)) : nullptr;
        if (option && option->id == optopt && !option->value)
            return {spelled_long, "takes no value"};
        return {spelled_short, "unknown option"};
    }
    const std::vector<const Option*> meant = meant_by(all, spelled_long);
    if (meant.size() < 2) return {spelled_long, "unknown option"};
    std::string names;
    for (const Option* option : meant)
        names += std::string(names.empty() ? "" : ", ") + "--" + option->name;
    return {spelled_long, "ambiguous option (" + names + ")"};
}

CommandLine answered(const Program& program, int id) {
    if (id == 'h')
        std::fputs(program.help, stdout);
    else
        std::printf("%s %s\n", program.name, kToolkitVersion);
    return {CommandLine::Outcome::kAnswered, {}};
}

CommandLine refused(const Program& program, std::string_view subject, std::string_view reason) {
    usage_error(program, subject, reason);
    return {CommandLine::Outcome::kRefused, {}};
}

}  // namespace

CommandLine read_command_line(const Program& program, std::span<const Option> options, int argc,
                              char** argv, const OptionTaker& take, bool in_order) {
    const std::vector<Option> all = all_options(options);
    std::vector<option> long_options;
    // "+": stop at the first operand; ":": a missing value returns ':'.
    std::string letters = in_order ? "+:" : ":";
    for (const Option& o : all) {
        long_options.push_back({o.name, o.value ? required_argument : no_argument, nullptr, o.id});
        if (!has_letter(o)) continue;
        letters += char(o.id);
        if (o.value) letters += ':';
    }
    long_options.push_back({nullptr, 0, nullptr, 0});
    opterr = 0;
    optind = 0;  // a fresh start, also for a second command line in one program
    for (int id;
         (id = getopt_long(argc, argv, letters.c_str(), long_options.data(), nullptr)) != -1;) {
        if (id == '?' || id == ':') {
            const auto [subject, reason] =
                refusal(all, id, optind > 0 && optind <= argc ? argv[optind - 1] : "");
            return refused(program, subject, reason);
        }
        if (id == 'h' || id == 'V') return answered(program, id);
        if (std::string reason = take(id, optarg); !reason.empty()) {
            for (const Option& o : all)
                if (o.id == id) return refused(program, std::string("--") + o.name, reason);
        }
    }
    return {CommandLine::Outcome::kRun, std::vector<std::string>(argv + optind, argv + argc)};
}

bool answer_info_alone(const Program& program, int argc, char** argv) {
    if (argc != 2) return false;
    const std::string_view argument = argv[1];
    for (const Option& o : kInfoOptions)
        if (argument == std::string("--") + o.name || argument == std::string("-") + char(o.id)) {
            answered(program, o.id);
            return true;
        }
    return false;
}

void error(const Program& program, std::string_view subject, std::string_view reason) {
    std::fprintf(stderr, "%s: %.*s: %.*s\n", program.name, int(subject.size()), subject.data(),
                 int(reason.size()), reason.data());
}

int usage_error(const Program& program, std::string_view subject, std::string_view reason) {
    error(program, subject, reason);
    std::fputs(program.usage, stderr);
    return kUsageStatus;
}

}  // namespace tolmar::cli

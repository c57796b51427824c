// The command line of every program of the product, through getopt_long and
// with the same conventions everywhere: -h/--help and --version answer on
// standard output and end with status 0; an unknown option or a missing
// value is an error with a one-line hint and status 2; "--" ends the
// options; long options take their value as "--name VALUE" or
// "--name=VALUE" and may be shortened to any unique prefix.
#pragma once
#include <span>
#include <string>
#include <vector>

namespace qvx {

enum class OptionValue { None, Required, Optional };

struct OptionSpec {
    const char* name;          // long name, without "--"
    char short_name;           // 0: none
    OptionValue value = OptionValue::None;
};

// An option or an operand, in the order given.
struct CommandItem {
    static constexpr int kOperand = -1;
    int option = kOperand;     // index into the table of options, or kOperand
    std::string value;         // the option's value or the operand itself
    bool has_value = false;    // an Optional option given with "=VALUE" (always for the others)
    int argv_index = 0;        // the last word it took (the value's, when that stands apart)
};

struct CommandLine {
    enum class Outcome { Run, Help, Version, Error };
    Outcome outcome = Outcome::Run;
    std::vector<CommandItem> items;
    std::string error;         // with Error: what is wrong, without the program's name
};

// The whole command line against the options (help and version are added).
// The first of help, version and an error decides; the rest is not looked at.
CommandLine parse_command_line(int argc, char** argv, std::span<const OptionSpec> options);

// Answers what the tool does not run for: the help text (help), "tool
// VERSION" (version), or the error and hint (usage_error). The status to end
// with, or -1 when the tool is to run.
int answer_command_line(const CommandLine& line, const char* tool, const char* help);

// "tool: message" and "Try 'tool --help'." on standard error; returns 2.
int usage_error(const char* tool, const std::string& message);

// The product's version, from the build.
const char* product_version();

}  // namespace qvx

// The command line every program parses: options and operands in their
// order, both value forms, "--", and the errors with their texts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/command_line.h"

namespace qvx {
namespace {

// Checks parse_command_line against one small option table by comparing texts. parse() turns a
// list of words into the argc and argv that a program would get, and items() flattens the parsed
// items into one line that a case can spell out. The first test covers lines that run to their
// end, the second what stops a parse early and what is left of its items.
enum { kAll, kTo, kToday, kOutput, kPrinter };
// items() uses an item's option as an index into this table. The prefix cases need both to and
// today: --tod fits one name, --t fits two.
constexpr OptionSpec kOptions[] = {
    {"all", 0},
    {"to", 0, OptionValue::Required},
    {"today", 0, OptionValue::Required},
    {"output", 'o', OptionValue::Required},
    {"printer", 0, OptionValue::Optional},
};

CommandLine parse(std::initializer_list<const char*> args) {
    // The program name takes index 0, so the first argument of a case is @1.
    std::vector<std::string> words{"tool"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken only once words is complete: a later insertion could move the strings
    // and leave argv dangling.
    for (std::string& w : words) argv.push_back(w.data());
    // argv ends in a null pointer, as it does in main; argc comes from words and does not count
    // it.
    argv.push_back(nullptr);
    return parse_command_line(static_cast<int>(words.size()), argv.data(), kOptions);
}

// "option=value@index" per item, operands as "<value>@index".
std::string items(const CommandLine& line) {
    std::string s;
    for (const CommandItem& i : line.items) {
        if (!s.empty()) s += ' ';
        // The operand test comes first because kOperand marks an item without an entry in
        // kOptions. has_value keeps "--printer=" (printer=) apart from a bare "--printer"
        // (printer).
        if (i.option == CommandItem::kOperand) s += "<" + i.value + ">";
        else s += std::string(kOptions[i.option].name) + (i.has_value ? "=" + i.value : "");
        // For a value in a word of its own the index is that of the value: with --to at 3 and its
        // date at 4 the item reads to=10-15-1994@4.
        s += "@" + std::to_string(i.argv_index);
    }
    return s;
}

TEST(CommandLine, OptionsAndOperandsComeInTheirOrderWithEitherValueForm) {
    struct Case {
        std::initializer_list<const char*> args;
        const char* items;
    } cases[] = {
        {{}, ""},
        {{"DIR", "--all", "--to", "10-15-1994", "X"}, "<DIR>@1 all@2 to=10-15-1994@4 <X>@5"},
        {{"--to=1", "--today", "2"}, "to=1@1 today=2@3"},  // "--to" is no prefix of --today here
        {{"-oFILE", "-o", "F2", "--output=", "--out", "F3"}, "output=FILE@1 output=F2@3 output=@4 output=F3@6"},
        {{"--printer", "NAME", "--printer=P", "--printer="}, "printer@1 <NAME>@2 printer=P@3 printer=@4"},
        {{"--to", "--all"}, "to=--all@2"},  // a required value is taken as it stands
        {{"--all", "--", "--to", "-o", "-"}, "all@1 <--to>@3 <-o>@4 <->@5"},
        {{"", "-"}, "<>@1 <->@2"},
        {{"--tod", "3", "--a"}, "today=3@2 all@3"},  // unique prefixes
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.args);
        EXPECT_EQ(line.outcome, CommandLine::Outcome::Run) << c.items << ": " << line.error;
        EXPECT_EQ(items(line), c.items);
    }
}

TEST(CommandLine, TheFirstOfHelpVersionAndAnErrorDecides) {
    struct Case {
        std::initializer_list<const char*> args;
        CommandLine::Outcome outcome;
        const char* error;
    } cases[] = {
        {{"-h"}, CommandLine::Outcome::Help, ""},
        {{"DIR", "--help", "--bogus"}, CommandLine::Outcome::Help, ""},
        {{"--version", "-h"}, CommandLine::Outcome::Version, ""},
        {{"--bogus", "--help"}, CommandLine::Outcome::Error, "unknown option '--bogus'"},
        {{"--bogus=1"}, CommandLine::Outcome::Error, "unknown option '--bogus=1'"},
        {{"-x"}, CommandLine::Outcome::Error, "unknown option '-x'"},
        {{"--to"}, CommandLine::Outcome::Error, "option '--to' needs a value"},
        {{"-o"}, CommandLine::Outcome::Error, "option '-o' needs a value"},
        {{"--all=yes"}, CommandLine::Outcome::Error, "option '--all' takes no value"},
        {{"--help=me"}, CommandLine::Outcome::Error, "option '--help' takes no value"},
        {{"--t", "1"}, CommandLine::Outcome::Error, "ambiguous option '--t' (--to, --today)"},
        {{"--", "--help"}, CommandLine::Outcome::Run, ""},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.args);
        EXPECT_EQ(line.outcome, c.outcome) << c.error;
        EXPECT_EQ(line.error, c.error);
        // Items read before the deciding word are dropped too: DIR ahead of --help leaves none.
        if (line.outcome != CommandLine::Outcome::Run) {
            EXPECT_TRUE(line.items.empty());
        }
    }
    // A second parse starts afresh.
    EXPECT_EQ(items(parse({"--all", "A"})), "all@1 <A>@2");
    // A position kept from the call before would change these items or their indexes.
    EXPECT_EQ(items(parse({"--all", "A"})), "all@1 <A>@2");
}

}  // namespace
}  // namespace qvx

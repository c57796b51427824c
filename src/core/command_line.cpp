// The command line through getopt_long, in the order given ("-" mode: each
// operand is returned where it stands), with its own messages.
#include "core/command_line.h"

#include <getopt.h>

#include <cstdio>

#ifndef QVX_VERSION
#error "QVX_VERSION comes from the build (the project's version)"
#endif

namespace qvx {

namespace {

// getopt_long's codes: the table's options from kFirstLong on, help as 'h'.
constexpr int kFirstLong = 0x1000;
constexpr int kVersionCode = kFirstLong - 1;

std::string option_name(int code, std::span<const OptionSpec> options) {
    if (code == 'h') return "--help";
    if (code == kVersionCode) return "--version";
    if (code >= kFirstLong && code - kFirstLong < static_cast<int>(options.size()))
        return std::string("--") + options[static_cast<size_t>(code - kFirstLong)].name;
    return std::string("-") + static_cast<char>(code);
}

int index_of_short(int c, std::span<const OptionSpec> options) {
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].short_name && options[i].short_name == c) return static_cast<int>(i);
    return -1;
}

// "--word" or "--word=value" that getopt_long did not take: unknown, or a
// prefix of more than one option.
std::string unknown_long(const std::string& word, std::span<const OptionSpec> options) {
    const std::string name = word.substr(2, word.find('=') == std::string::npos ? std::string::npos
                                                                                : word.find('=') - 2);
    std::string matches;
    int count = 0;
    auto consider = [&](const char* o) {
        if (std::string(o).compare(0, name.size(), name) == 0) {
            matches += std::string(count++ ? ", --" : "--") + o;
        }
    };
    for (const OptionSpec& o : options) consider(o.name);
    consider("help");
    consider("version");
    if (count > 1 && !name.empty()) return "ambiguous option '--" + name + "' (" + matches + ")";
    return "unknown option '" + word + "'";
}

}  // namespace

const char* product_version() { return QVX_VERSION; }

CommandLine parse_command_line(int argc, char** argv, std::span<const OptionSpec> options) {
    CommandLine line;
    std::string shorts = "-:h";
    std::vector<option> longs;
    for (size_t i = 0; i < options.size(); ++i) {
        const OptionSpec& o = options[i];
        const int has = o.value == OptionValue::None       ? no_argument
                        : o.value == OptionValue::Required ? required_argument
                                                           : optional_argument;
        longs.push_back({o.name, has, nullptr, kFirstLong + static_cast<int>(i)});
        if (o.short_name) {
            shorts += o.short_name;
            if (o.value != OptionValue::None) shorts += o.value == OptionValue::Required ? ":" : "::";
        }
    }
    longs.push_back({"help", no_argument, nullptr, 'h'});
    longs.push_back({"version", no_argument, nullptr, kVersionCode});
    longs.push_back({nullptr, 0, nullptr, 0});

    auto fail = [&](std::string message) {
        line.outcome = CommandLine::Outcome::Error;
        line.error = std::move(message);
        line.items.clear();
        return line;
    };
    opterr = 0;
    optind = 0;  // a fresh scan (GNU getopt), also when called again
    for (;;) {
        const int before = optind ? optind : 1;
        const int c = getopt_long(argc, argv, shorts.c_str(), longs.data(), nullptr);
        if (c == -1) break;
        if (c == 'h') {
            line.outcome = CommandLine::Outcome::Help;
            line.items.clear();
            return line;
        }
        if (c == kVersionCode) {
            line.outcome = CommandLine::Outcome::Version;
            line.items.clear();
            return line;
        }
        if (c == ':') return fail("option '" + option_name(optopt, options) + "' needs a value");
        if (c == '?') {
            if (optopt >= kFirstLong || optopt == kVersionCode || optopt == 'h')
                return fail("option '" + option_name(optopt, options) + "' takes no value");
            if (optopt != 0) return fail(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
            const int at = before < argc ? before : argc - 1;
            return fail(unknown_long(argv[at], options));
        }
        CommandItem item;
        item.argv_index = optind - 1;
        if (c == 1) {
            item.value = optarg;
        } else {
            item.option = c >= kFirstLong ? c - kFirstLong : index_of_short(c, options);
            if (item.option < 0) return fail(std::string("unknown option '-") + static_cast<char>(c) + "'");
            item.has_value = optarg != nullptr;
            if (optarg) item.value = optarg;
        }
        line.items.push_back(std::move(item));
    }
    for (int i = optind; i < argc; ++i) {
        CommandItem item;
        item.value = argv[i];
        item.argv_index = i;
        line.items.push_back(std::move(item));
    }
    return line;
}

int usage_error(const char* tool, const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", tool, message.c_str(), tool);
    return 2;
}

int answer_command_line(const CommandLine& line, const char* tool, const char* help) {
    switch (line.outcome) {
    case CommandLine::Outcome::Run:
        return -1;
    case CommandLine::Outcome::Error:
        return usage_error(tool, line.error);
    case CommandLine::Outcome::Help:
        std::fputs(help, stdout);
        break;
    case CommandLine::Outcome::Version:
        std::printf("%s %s\n", tool, QVX_VERSION);
        break;
    }
    // A help text that could not be written (a full disk) is a failure.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace qvx

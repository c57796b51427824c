// The command line of qvxprint.
#pragma once
#include <string>

#include "core/command_line.h"
#include "print_layout.h"

namespace qvx::print {

extern const char* const kUsage;

struct PrintOptions {
    std::string report;
    std::string output;        // empty: the report's name + ".pdf" here
    LayoutOptions layout;
    bool paper_given = false;  // --paper: else letter, or the printer's default
    bool first_label_given = false;
    bool to_printer = false;
    std::string printer;       // empty: the default printer
};

// The options qvxprint takes, in the order of the enum.
enum PrintOption { kOutputOption, kPaperOption, kOnePerPageOption, kStartLabelOption, kPrinterOption, kPrintOptionCount };
extern const OptionSpec kPrintOptions[kPrintOptionCount];

// The parsed command line as print options; false with *error set for one
// that cannot be followed.
bool parse_options(const CommandLine& line, PrintOptions* options, std::string* error);

}  // namespace qvx::print

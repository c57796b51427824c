// The command line of qvxprint.
#pragma once
#include <string>

#include "print_layout.h"

namespace qvx::print {

extern const char* const kUsage;

struct PrintOptions {
    std::string report;
    std::string output;        // empty: the report's name + ".pdf" here
    LayoutOptions layout;
    bool first_label_given = false;
    bool to_printer = false;
    std::string printer;       // empty: the default printer
    bool help = false;
};

// False with *error set for a command line that cannot be followed.
bool parse_options(int argc, char** argv, PrintOptions* options, std::string* error);

}  // namespace qvx::print

// Command-line parsing of qvxprint.
#include "print_options.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace qvx::print {

const char* const kUsage = R"(Usage: qvxprint REPORT [-o FILE.pdf] [--paper letter|a4] [--printer [NAME]]
                [--one-per-page | --start-label N]

Makes a PDF of a report file that prints as the form did: 10 characters per
inch, 6 lines per inch, the report's own code page 437 characters.

  REPORT              NAME.ORD   invoices, one 42-line invoice page per page
                      NAME.LBL   labels on a 3 x 10 sheet of 2 5/8 x 1 in labels
                      NAME.PIK, .CMR, .TAX, .ZPC, .SRC, .PER
                                 lists, on pages with a running header
  -o, --output FILE   the PDF to write (default: REPORT's file name + .pdf,
                      in the current directory); - for standard output. An
                      existing FIFO or device is written into, not replaced
  --paper letter|a4   paper size (default letter)
  --one-per-page      labels: one label per page, 2 5/8 x 1 in (a label printer)
  --start-label N     labels: start at position N (1-30, across then down) of
                      the first sheet, to use up a sheet already started
  --printer [NAME]    hand the PDF to the print spooler (lp), to printer NAME
                      or to the default printer; without -o no PDF is kept
  -h, --help          this text

Exit status: 0 done, 1 failed (an empty report, a file that could not be
read or written, the spooler refused), 2 bad command line or not a report.
)";

namespace {

bool value_of(std::string_view arg, std::string_view name, std::string* value) {
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        *value = std::string(arg.substr(name.size() + 1));
        return true;
    }
    return false;
}

bool set_paper(std::string value, PrintOptions* o, std::string* error) {
    for (char& c : value)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (value == "letter") o->layout.paper = &kLetter;
    else if (value == "a4") o->layout.paper = &kA4;
    else {
        *error = "--paper takes letter or a4";
        return false;
    }
    return true;
}

bool set_first_label(const std::string& value, PrintOptions* o, std::string* error) {
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end || n < 1 || n > kLabelsPerSheet) {
        *error = "--start-label takes a position from 1 to 30";
        return false;
    }
    o->layout.first_label = static_cast<int>(n);
    o->first_label_given = true;
    return true;
}

}  // namespace

bool parse_options(int argc, char** argv, PrintOptions* o, std::string* error) {
    std::vector<std::string> reports;
    int printer_guess = -1;  // "--printer WORD": WORD may be the report instead
    bool only_names = false;
    bool output_given = false;
    auto need = [&](int& i, const char* name, std::string* value) {
        if (i + 1 >= argc) {
            *error = std::string(name) + " needs a value";
            return false;
        }
        *value = argv[++i];
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string value;
        if (only_names || arg == "-" || arg.empty() || arg[0] != '-') {
            reports.emplace_back(arg);
        } else if (arg == "--") {
            only_names = true;
        } else if (arg == "-h" || arg == "--help") {
            o->help = true;
        } else if (arg == "-o" || arg == "--output") {
            if (!need(i, "-o", &o->output)) return false;
            output_given = true;
        } else if (value_of(arg, "--output", &o->output)) {
            output_given = true;
        } else if (arg.size() > 2 && arg.substr(0, 2) == "-o") {
            o->output = std::string(arg.substr(2));
            output_given = true;
        } else if (arg == "--paper") {
            if (!need(i, "--paper", &value) || !set_paper(value, o, error)) return false;
        } else if (value_of(arg, "--paper", &value)) {
            if (!set_paper(value, o, error)) return false;
        } else if (arg == "--one-per-page") {
            o->layout.one_label_per_page = true;
        } else if (arg == "--start-label") {
            if (!need(i, "--start-label", &value) || !set_first_label(value, o, error)) return false;
        } else if (value_of(arg, "--start-label", &value)) {
            if (!set_first_label(value, o, error)) return false;
        } else if (arg == "--printer") {
            o->to_printer = true;
            if (i + 1 < argc && argv[i + 1][0] != '-' && argv[i + 1][0] != '\0') {
                printer_guess = static_cast<int>(reports.size());
                reports.emplace_back(argv[++i]);
            }
        } else if (value_of(arg, "--printer", &o->printer)) {
            o->to_printer = true;
            if (o->printer.empty()) {
                *error = "--printer= needs a printer name";
                return false;
            }
        } else {
            *error = "unknown option " + std::string(arg);
            return false;
        }
    }
    if (o->help) return true;
    // "--printer NAME REPORT": NAME is the printer; "--printer REPORT": the
    // default printer.
    if (printer_guess >= 0 && reports.size() > 1) {
        o->printer = reports[static_cast<size_t>(printer_guess)];
        reports.erase(reports.begin() + printer_guess);
    }
    if (reports.size() != 1) {
        *error = reports.empty() ? "no report file given" : "one report file at a time";
        return false;
    }
    o->report = reports.front();
    if (output_given && o->output.empty()) {
        *error = "-o needs a file name";
        return false;
    }
    if (o->layout.one_label_per_page && o->first_label_given) {
        *error = "--start-label is for label sheets, not --one-per-page";
        return false;
    }
    return true;
}

}  // namespace qvx::print

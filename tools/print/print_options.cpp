// Command-line parsing of qvxprint.
#include "print_options.h"

#include <cstdlib>
#include <vector>

namespace qvx::print {

// Turns the command line, already split into items, into PrintOptions and checks the values.
// parse_options stores each item as it comes and judges what depends on the whole line, such as
// the printer's name or options that exclude each other, after the loop. The first problem ends it
// with false and a message in *error, and the options may then be partly filled in. The help text
// repeats limits that the code takes from the layout constants, so both have to change together.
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
  --paper letter|a4   paper size (default letter; with --printer the printer's
                      default paper, letter when the spooler tells none)
  --one-per-page      labels: one label per page, 2 5/8 x 1 in (a label printer)
  --start-label N     labels: start at position N (1-30, across then down) of
                      the first sheet, to use up a sheet already started
  --printer [NAME]    hand the PDF to the print spooler (lp), to printer NAME
                      or to the default printer, telling it the paper and
                      not to scale the pages; without -o no PDF is kept
  -h, --help          this text
  --version           the version

A value may also follow its option with "=" (--paper=a4); "--" ends the
options. The manual page (man qvxprint) tells more.

Exit status: 0 done, 1 failed (an empty report, a file that could not be
read or written, the spooler refused), 2 bad command line or not a report.
)";

namespace {

bool set_paper(std::string value, PrintOptions* o, std::string* error) {
    // Only ASCII letters are lowered, enough for "A4" or "Letter" to be accepted.
    for (char& c : value)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (value == "letter") o->layout.paper = &kLetter;
    else if (value == "a4") o->layout.paper = &kA4;
    else {
        *error = "--paper takes letter or a4";
        return false;
    }
    // Tells a letter size that was asked for from the default one.
    o->paper_given = true;
    return true;
}

bool set_first_label(const std::string& value, PrintOptions* o, std::string* error) {
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    // An empty value needs its own test, as strtol stops at its end without an error. "12x" fails
    // on the leftover x, and a number too large for long comes back as the limit of long, outside
    // the range.
    if (value.empty() || *end || n < 1 || n > kLabelsPerSheet) {
        *error = "--start-label takes a position from 1 to 30";
        return false;
    }
    o->layout.first_label = static_cast<int>(n);
    o->first_label_given = true;
    return true;
}

}  // namespace

// A new option also needs its case in parse_options, its lines in kUsage and a higher
// kPrintOptionCount. The printer's value is optional, which is why a word after --printer has to
// be sorted out later.
const OptionSpec kPrintOptions[kPrintOptionCount] = {
    {"output", 'o', OptionValue::Required},      {"paper", 0, OptionValue::Required},
    {"one-per-page", 0},                         {"start-label", 0, OptionValue::Required},
    {"printer", 0, OptionValue::Optional},
};

bool parse_options(const CommandLine& line, PrintOptions* o, std::string* error) {
    std::vector<std::string> reports;
    // With "--printer laser A.ORD" the word laser directly follows the option, so its place in
    // reports, 0, is noted. Two operands are then found and laser becomes the printer. With
    // "--printer A.ORD" there is one operand, and it stays the report.
    int printer_guess = -1;  // "--printer WORD": WORD may be the report instead
    int printer_word = -1;   // where a --printer without a name stood
    bool output_given = false;
    for (const CommandItem& item : line.items) {
        switch (item.option) {
        case CommandItem::kOperand:
            if (printer_word >= 0 && item.argv_index == printer_word + 1)
                printer_guess = static_cast<int>(reports.size());
            reports.push_back(item.value);
            break;
        case kOutputOption:
            o->output = item.value;
            output_given = true;
            break;
        case kPaperOption:
            if (!set_paper(item.value, o, error)) return false;
            break;
        case kOnePerPageOption:
            o->layout.one_label_per_page = true;
            break;
        case kStartLabelOption:
            if (!set_first_label(item.value, o, error)) return false;
            break;
        case kPrinterOption:
            o->to_printer = true;
            // Clears the mark of an earlier --printer, so that only a word directly after the
            // latest one without a name can be taken for a printer.
            printer_word = -1;
            if (!item.has_value) {
                printer_word = item.argv_index;
            } else if ((o->printer = item.value).empty()) {
                *error = "--printer= needs a printer name";
                return false;
            }
            break;
        }
    }
    // "--printer NAME REPORT": NAME is the printer; "--printer REPORT": the
    // default printer.
    if (printer_guess >= 0 && reports.size() > 1) {
        // The name is copied out before erase removes it from the list; the count below then sees
        // only reports.
        o->printer = reports[static_cast<size_t>(printer_guess)];
        reports.erase(reports.begin() + printer_guess);
    }
    if (reports.size() != 1) {
        *error = reports.empty() ? "no report file given" : "one report file at a time";
        return false;
    }
    o->report = reports.front();
    // An output never given is allowed and leaves the default name to apply; one given as empty is
    // refused.
    if (output_given && o->output.empty()) {
        *error = "-o needs a file name";
        return false;
    }
    // Tested after the loop, since the two options may come in either order. The flag is used
    // instead of the number, so an explicit --start-label 1 is refused as well.
    if (o->layout.one_label_per_page && o->first_label_given) {
        *error = "--start-label is for label sheets, not --one-per-page";
        return false;
    }
    return true;
}

}  // namespace qvx::print

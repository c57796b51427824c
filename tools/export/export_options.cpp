// Command-line parsing of qvxexport.
#include "export_options.h"

#include "core/command_line.h"

namespace qvx::exporter {

// Turns the arguments of qvxexport into an ExportOptions or into a status to exit with.
// parse_options has the arguments split by the table kOptions, lets requests such as help be
// answered with the usage text, and only then has check copy the values and test which of them go
// together. A result of -1 means the export can run.
const char* const kUsage = R"(Usage: qvxexport DATA_DIR --from MM-DD-YYYY --to MM-DD-YYYY
                 [--seller NAME.SLR | --all] (--csv DIR | --sqlite FILE)

Gives the orders of a date range to other programs: every order a START run
of the report module reads in DATA_DIR for the same dates and sellers, with
its item lines, and the sales tax by ship-to state and the sales by ZIP code.
Cancelled orders are left out. Nothing is written into DATA_DIR unless DIR
or FILE lies in it.

  --from MM-DD-YYYY   first day of the range
  --to MM-DD-YYYY     last day of the range
  --seller NAME.SLR   one seller file (default: the seller of the session
                      file RPRTSLOG.TMP, else the first seller file)
  --all               every seller file, in the file list's order
  --csv DIR           orders.csv, items.csv, tax_by_state.csv and
                      sales_by_zip.csv in DIR (created when missing): UTF-8,
                      CR LF, money as decimal text with two places
  --sqlite FILE       one SQLite database: tables sellers, orders, items,
                      views tax_by_state, sales_by_zip; money in cents
  -h, --help          this text
  --version           the version

A value follows its option as the next argument or after "="; long options
may be shortened to a unique prefix; "--" ends the options. The manual page
(man qvxexport) tells more: the columns, the database's schema and example
queries.

Files are written under temporary names and take their own names only when
complete: an interrupted export leaves no half file and replaces nothing.

Exit status: 0 done; 1 a damaged day file (reported with the file and the
order; everything else is exported) or an output that could not be written;
2 bad command line.
)";

namespace {

// check tells the options apart by these values, which follow the order of the entries in
// kOptions; a new option needs the same place in both.
enum ExportOption { kFrom, kTo, kSeller, kAll, kCsv, kSqlite };
constexpr OptionSpec kOptions[] = {
    {"from", 0, OptionValue::Required},   {"to", 0, OptionValue::Required},
    {"seller", 0, OptionValue::Required}, {"all", 0},
    {"csv", 0, OptionValue::Required},    {"sqlite", 0, OptionValue::Required},
};

// Returns the complaint, or an empty string when the line can be run. The fields of o are filled
// along the way, so after a complaint they may be partly set.
std::string check(const CommandLine& line, ExportOptions* o) {
    int dirs = 0;
    for (const CommandItem& item : line.items) {
        // Stays null for an option without a value, such as --all, and the copying below is then
        // skipped.
        std::string* value = nullptr;
        switch (item.option) {
        // A second directory overwrites the first, but the count then fails the test after the
        // loop.
        case CommandItem::kOperand: value = &o->data_dir, ++dirs; break;
        case kFrom: value = &o->from; break;
        case kTo: value = &o->to; break;
        case kSeller: value = &o->seller; break;
        case kAll: o->all = true; break;
        case kCsv: value = &o->csv_dir; break;
        case kSqlite: value = &o->sqlite_file; break;
        }
        if (!value) continue;
        // Refusing an empty value, as in --seller=, lets the tests below take an empty field to
        // mean that the option was not given.
        if (item.value.empty()) return item.option == CommandItem::kOperand ? "an empty data directory name" : "an empty value";
        *value = item.value;
    }
    if (dirs != 1) return dirs ? "one data directory at a time" : "no data directory given";
    // Only the presence of the dates is tested here, not their form.
    if (o->from.empty() || o->to.empty()) return "--from and --to are needed";
    if (o->all && !o->seller.empty()) return "--seller and --all exclude each other";
    // The two sides are equal when both outputs are missing and also when both are given, so this
    // one test refuses either case.
    if (o->csv_dir.empty() == o->sqlite_file.empty()) return "one of --csv DIR and --sqlite FILE is needed";
    return {};
}

}  // namespace

int parse_options(int argc, char** argv, ExportOptions* o) {
    const CommandLine line = parse_command_line(argc, argv, kOptions);
    // Comes before check, so that --help alone is answered instead of drawing a complaint about
    // the missing directory. Status 0 is an answer too, hence the test for >= 0.
    if (int answered = answer_command_line(line, "qvxexport", kUsage); answered >= 0) return answered;
    if (std::string error = check(line, o); !error.empty()) return usage_error("qvxexport", error);
    return -1;
}

}  // namespace qvx::exporter

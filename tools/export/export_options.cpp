// Command-line parsing of qvxexport.
#include "export_options.h"

#include <string_view>

namespace qvx::exporter {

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

Files are written under temporary names and take their own names only when
complete: an interrupted export leaves no half file and replaces nothing.

Exit status: 0 done; 1 a damaged day file (reported with the file and the
order; everything else is exported) or an output that could not be written;
2 bad command line.
)";

const char* const kVersion = "qvxexport 1.0\n";

namespace {

// "--name=value" gives value.
bool value_of(std::string_view arg, std::string_view name, std::string* value) {
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        *value = std::string(arg.substr(name.size() + 1));
        return true;
    }
    return false;
}

}  // namespace

bool parse_options(int argc, char** argv, ExportOptions* o, std::string* error) {
    const std::pair<std::string_view, std::string*> valued[] = {{"--from", &o->from},     {"--to", &o->to},
                                                                {"--seller", &o->seller}, {"--csv", &o->csv_dir},
                                                                {"--sqlite", &o->sqlite_file}};
    bool only_names = false;
    int dirs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (only_names || arg.empty() || arg[0] != '-' || arg == "-") {
            o->data_dir = std::string(arg);
            ++dirs;
            continue;
        }
        if (arg == "--") {
            only_names = true;
        } else if (arg == "-h" || arg == "--help") {
            o->help = true;
        } else if (arg == "--version") {
            o->version = true;
        } else if (arg == "--all") {
            o->all = true;
        } else {
            bool known = false;
            for (auto [name, value] : valued) {
                if (arg == name) {
                    if (i + 1 >= argc) return *error = std::string(name) + " needs a value", false;
                    *value = argv[++i];
                    known = true;
                } else if (value_of(arg, name, value)) {
                    known = true;
                }
                if (known) {
                    if (value->empty()) return *error = std::string(name) + " needs a value", false;
                    break;
                }
            }
            if (!known) return *error = "unknown option " + std::string(arg), false;
        }
    }
    if (o->help || o->version) return true;
    if (dirs != 1) return *error = dirs ? "one data directory at a time" : "no data directory given", false;
    if (o->from.empty() || o->to.empty()) return *error = "--from and --to are needed", false;
    if (o->all && !o->seller.empty()) return *error = "--seller and --all exclude each other", false;
    if (o->csv_dir.empty() == o->sqlite_file.empty()) return *error = "one of --csv DIR and --sqlite FILE is needed", false;
    return true;
}

}  // namespace qvx::exporter

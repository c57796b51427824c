// qvxrun: runs START on a data directory without a terminal, with the
// settings given on the command line, through the program's own code.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/command_line.h"
#include "core/text.h"
#include "engine/start_run.h"
#include "frame/app.h"
#include "headless.h"
#include "platform/linux/signals.h"
#include "screen/error_recovery.h"
#include "screen/file_picker.h"
#include "settings/output_naming.h"
#include "settings/seller.h"
#include "settings/session_file.h"

using namespace qvx;

namespace {

// Performs one report run in place of a user at the screens. parse fills RunOptions from the
// command line, main builds a headless platform on the data directory and an App on top of it, and
// apply_settings stores in the App's settings what the screens would have stored. The order
// matters: the session file is read first, the options are laid over it, and only then does
// run_start begin. Failed file operations are counted by the headless keyboard and decide the exit
// status at the end.
const char* kHelp = R"(Usage: qvxrun [OPTIONS] DATA_DIR

Runs START (F5) on the seller files of DATA_DIR as the report module would
after the settings below were made on its screens, without a terminal. The
session file RPRTSLOG.TMP of DATA_DIR is read as at start-up (logon record,
user name, seller). Reports are written below DATA_DIR.

  --seller NAME          one seller file, e.g. ACME.SLR (default: the session
                         file's seller, else the first seller file)
  --all                  all seller files, in the file list's order
  --out-mode MODE        where the reports go:
                           seller      the seller's own directory, NAME.DIR
                                       (the default for one seller)
                           designated  the directory of --out-dir (the
                                       default for all sellers)
                           per-seller  *.DIR: each seller's reports in its
                                       own directory (all-sellers runs)
  --out-dir NAME         designated output directory, shortened as the screen
                         does (8 characters before the dot, then .DIR);
                         default OUTPUT.DIR
  --from MM-DD-YYYY      starting date (default: --today)
  --to MM-DD-YYYY        ending date (default: --today)
  --reports LIST         comma-separated: STATUS, LABELS, ORDERS, PICKING,
                         CUSTOMER, TAX, ZIP, SOURCE, SALES, or ALL or NONE
                         (default: ORDERS,PICKING,CUSTOMER as at start-up)
  --search TEXT          order search string (upper-cased; default *ALL*)
  --today MM-DD-YYYY     the system date the run sees (default: the system's
                         date, as the program takes it); it becomes the
                         creation date of the reports
  --time HH:MM:SS        the system time (default: the system's time)
  --screen               print the final screen rows
  -h, --help             this text
  --version              the version

A value may also follow its option with "=" (--today=10-15-1994); "--" ends
the options. The manual page (man qvxrun) tells more.

Exit status: 0 when the run ended without a failure, 1 when a file
operation failed and was given up (the message is printed), 2 for bad usage,
128 + the signal's number when SIGINT, SIGTERM or SIGHUP ended the run (the
whole orders read until then are written). A file-size limit (ulimit -f) is a
failing write, as a full disk is.
)";

// The position of a name is the number of its report switch: set_reports finds "ZIP" at 6 and sets
// switch 6. The order must therefore match that of the settings' switches, and each of the
// kReportCount places needs a name because all of them are compared.
const char* kReportNames[kReportCount] = {"STATUS", "LABELS", "ORDERS", "PICKING", "CUSTOMER",
                                          "TAX",    "ZIP",    "SOURCE", "SALES"};

// The options as typed, before any padding or upper-casing. An empty string means "not given" for
// most of them. search_set exists because an empty search is a choice of its own: --search= stores
// 30 blanks, while leaving the option out keeps the search already in the settings.
struct RunOptions {
    std::string dir, seller, out_mode, out_dir = "OUTPUT.DIR";
    std::string from, to, today, time;  // today and time empty: the system's
    std::string reports, search;
    bool all = false, screen = false, search_set = false;
};

int usage_error(const std::string& msg) { return qvx::usage_error("qvxrun", msg); }

// Replaces the report switches by those named in a comma-separated list; false for an unknown
// name. "ORDERS,ZIP" clears all switches, then sets 2 and 6. The names may be in lower case but
// are not trimmed, so a blank after a comma makes a name unknown. Switches set before the bad name
// stay set, which does no harm as the caller then gives up the run.
bool set_reports(App& app, const std::string& list) {
    auto& sw = app.settings.switches;
    sw.fill(0);
    if (list == "NONE") return true;
    size_t at = 0;
    // The test is <= so that a trailing comma is seen: in "ZIP," the second round starts at 4, the
    // size of the list, reads an empty name and refuses the list.
    while (at <= list.size()) {
        size_t end = list.find(',', at);
        std::string name = to_upper(list.substr(at, end == std::string::npos ? end : end - at));
        bool known = false;
        for (int r = 0; r < kReportCount; ++r)
            if (name == kReportNames[r] || name == "ALL") sw[r] = 1, known = true;
        if (!known) return false;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return true;
}

// The seller file of an entry of the picker's list, as the SELLER screen takes it.
Text list_seller(const App& app, int i) { return pad(trim_right(mid(app.picker.entry(i), 2, 12)), 12); }

// Puts the seller choice of the command line into the settings, or leaves the session file's
// choice untouched when there is none. It has to run after read_session_file, which would
// otherwise bring its own seller back. File names are kept 12 wide, as in "ACME.SLR    "; only
// seller_spec is stored without the padding.
void choose_seller_file(App& app, const RunOptions& o) {
    Settings& s = app.settings;
    if (o.all) {
        pick_file(app.console, app.picker, "SLR", 1);  // the file list, seller files from entry 2 on
        s.seller_spec = "*.SLR";
        // Padded to 12 like a single file name. designated_name looks for this *.SLR prefix to
        // tell a run over all sellers.
        s.seller_display = "*.SLR       ";
        // list_seller reads the picker's entries, so pick_file must have filled them before.
        s.current_seller_file = list_seller(app, 2);
    } else if (!o.seller.empty()) {
        s.current_seller_file = pad(to_upper(o.seller), 12);
        s.seller_spec = trim_right(s.current_seller_file);
        s.seller_display = s.current_seller_file;
    } else {
        return;  // the session file's choice stands
    }
    // Reached only when the seller was chosen here. The header, the output names and the default
    // directory are renewed in this order, after current_seller_file has its new value.
    load_seller_header(app.console, app.settings);
    build_output_names(app.settings);
    default_output_directory(app.settings);
}

// The output directory as the SELLER screen stores what the user typed.
Text designated_name(const App& app, const std::string& typed) {
    // Only the first 8 characters count, and the added dot makes sure that the find below
    // succeeds. "acme.out" becomes "ACME.OUT." and then "ACME.DIR"; "longdirectory" becomes
    // "LONGDIRE." and then "LONGDIRE.DIR".
    Text t = trim_right(pad(to_upper(typed), 12).substr(0, 8)) + ".";
    Text d = t.substr(0, t.find('.')) + ".DIR";
    // An empty name, or one starting with a dot, leaves just ".DIR". In a run over all sellers
    // that means each seller's own directory.
    if (d == ".DIR" && app.settings.seller_display.rfind("*.SLR", 0) == 0) d = "*.DIR";
    return pad(d, 12);
}

// Lays the options over the settings read from the session file. False means an unknown --out-mode
// or a bad report list; parse leaves both to this function. o.today must be filled by then, as it
// stands in for a missing --from or --to.
bool apply_settings(App& app, const RunOptions& o) {
    Settings& s = app.settings;
    choose_seller_file(app, o);
    s.starting_date = o.from.empty() ? o.today : o.from;
    s.ending_date = o.to.empty() ? o.today : o.to;
    // The names built in choose_seller_file came before the dates were set, and with the session
    // file's seller that function builds none, so they are built here in any case.
    build_output_names(app.settings);
    if (o.out_mode == "designated") {
        s.output_dir = s.designated_output_dir = designated_name(app, o.out_dir);
    } else if (o.out_mode == "per-seller") {
        // Stored directly, since designated_name would need an empty name to arrive at "*.DIR".
        s.output_dir = s.designated_output_dir = pad("*.DIR", 12);
    } else if (o.out_mode != "seller") {
        // The mode "seller" changes nothing: the output directory already in the settings stays.
        return false;
    }
    if (!o.reports.empty() && !set_reports(app, o.reports)) return false;
    // The search field is 30 wide, filled up with blanks.
    if (o.search_set) s.search = pad(to_upper(o.search), 30);
    return true;
}

// The values index kOptions, so both lists must keep the same order: kSeller is 0 and "seller" is
// entry 0, kScreen is 10 and "screen" is entry 10.
enum RunOption { kSeller, kAll, kOutMode, kOutDir, kFrom, kTo, kReports, kSearch, kToday, kTime, kScreen };
constexpr OptionSpec kOptions[] = {
    {"seller", 0, OptionValue::Required},  {"all", 0},
    {"out-mode", 0, OptionValue::Required}, {"out-dir", 0, OptionValue::Required},
    {"from", 0, OptionValue::Required},    {"to", 0, OptionValue::Required},
    {"reports", 0, OptionValue::Required}, {"search", 0, OptionValue::Required},
    {"today", 0, OptionValue::Required},   {"time", 0, OptionValue::Required},
    {"screen", 0},
};

// MM-DD-YYYY or HH:MM:SS: digits where the form has them.
bool has_form(const std::string& s, const char* form) {
    if (s.size() != std::char_traits<char>::length(form)) return false;
    // A 9 in the form stands for a digit and any other character for itself. Only the shape is
    // tested: "13-45-1994" fits "99-99-9999". The length test above keeps form[i] within the form.
    for (size_t i = 0; i < s.size(); ++i)
        if (form[i] == '9' ? s[i] < '0' || s[i] > '9' : s[i] != form[i]) return false;
    return true;
}

// Collects the options and refuses combinations that cannot go together; on false, *err holds the
// text for the user. When an option is repeated the last value counts, while a second directory is
// an error. The returns use the comma operator: the message is stored first, then false is
// returned.
bool parse(const CommandLine& line, RunOptions* o, std::string* err) {
    for (const CommandItem& item : line.items) {
        const std::string& v = item.value;
        switch (item.option) {
        case CommandItem::kOperand:
            if (!o->dir.empty()) return *err = "more than one data directory", false;
            o->dir = v;
            break;
        case kSeller: o->seller = v; break;
        case kAll: o->all = true; break;
        case kOutMode: o->out_mode = v; break;
        case kOutDir: o->out_dir = v; break;
        case kFrom: o->from = v; break;
        case kTo: o->to = v; break;
        case kReports: o->reports = v; break;
        case kSearch: o->search = v, o->search_set = true; break;
        case kToday:
            if (!has_form(v, "99-99-9999")) return *err = "--today takes MM-DD-YYYY, not '" + v + "'", false;
            o->today = v;
            break;
        case kTime:
            if (!has_form(v, "99:99:99")) return *err = "--time takes HH:MM:SS, not '" + v + "'", false;
            o->time = v;
            break;
        case kScreen: o->screen = true; break;
        }
    }
    if (o->dir.empty()) return *err = "no data directory given", false;
    if (o->all && !o->seller.empty()) return *err = "--all and --seller exclude each other", false;
    // The SELLER screen offers no seller-named directory for all sellers: it
    // asks for a directory, OUTPUT.DIR unless the user types another.
    if (o->all && o->out_mode == "seller")
        return *err = "--all takes --out-mode designated or per-seller", false;
    // The default depends on --all, which may come after other options, so it is chosen once all
    // of them are read. It must also follow the test above, which is meant for a "seller" the user
    // typed.
    if (o->out_mode.empty()) o->out_mode = o->all ? "designated" : "seller";
    return true;
}

// Prints the final screen as plain ASCII. Each byte outside 32 to 126, such as a line-drawing
// character, becomes one dot, so the columns keep their places.
void print_screen(const App& app) {
    for (int r = 0; r < ScreenGrid::kRows; ++r) {
        std::string row = row_text(app.console.screen, r);
        for (char& c : row)
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '.';
        std::printf("%s\n", row.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = parse_command_line(argc, argv, kOptions);
    if (int answered = answer_command_line(line, "qvxrun", kHelp); answered >= 0) return answered;
    RunOptions o;
    std::string err;
    if (!parse(line, &o, &err)) return usage_error(err);
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(o.dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) return usage_error("no directory " + o.dir);

    signals::install();
    HeadlessPlatform hp(dir.string());
    hp.clock.date_text = o.today;
    hp.clock.time_text = o.time;
    // With no --today this takes the date the clock gives, so the default report dates and the
    // run's date come from the same place. The reference below sees the filled-in value.
    o.today = hp.clock.date();
    const std::string& today = o.today;
    App app(hp.platform);
    // The headless keyboard gets pointers to the App's screen and error state, so it must be
    // connected before anything below can fail or ask for a key, and app must stay in place during
    // the run.
    hp.keyboard.grid = &app.console.screen;
    hp.keyboard.errors_state = &app.console.errors.state;
    // The year starts at position 6 of MM-DD-YYYY: "10-15-1994" gives "1994".
    app.current_year = today.substr(6);
    app.settings.starting_date = app.settings.ending_date = today;
    try {
        arm_error_handler(app.console);
        read_session_file(app.console, app.settings, app.picker);
        if (!apply_settings(app, o)) return usage_error("bad --out-mode or --reports");
        arm_error_handler(app.console);
        run_start(app.console, app.settings, app.picker, app.run);
    } catch (const TerminationRequested& t) {
        std::fprintf(stderr, "qvxrun: terminated\n");
        // A run ended by a signal returns from here without printing the screen or the error
        // count: SIGINT (2) gives 130, SIGTERM (15) gives 143.
        return 128 + t.signal;
    }
    if (o.screen) print_screen(app);
    // Tested after the screen is printed, so --screen shows its rows for a run with failures too.
    // Only the first message is shown, next to the number of failures.
    if (hp.keyboard.errors > 0) {
        std::fprintf(stderr, "qvxrun: %d failed file operation(s) given up; first: %s\n",
                     hp.keyboard.errors, trim(hp.keyboard.first_error).c_str());
        return 1;
    }
    return 0;
}

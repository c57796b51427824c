// Sample data in the order-entry program's stored layout: seller files, day
// files in year directories and the session file, deterministic from a seed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qvx::gen {

struct CivilDate {
    int y = 1994, m = 10, d = 1;
    bool operator==(const CivilDate&) const = default;
};

// "MM-DD-YYYY" of a real calendar date; false for anything else.
bool parse_date(std::string_view text, CivilDate* out);
std::string date_text(const CivilDate& d);  // MM-DD-YYYY
CivilDate add_days(const CivilDate& d, int n);
int64_t day_number(const CivilDate& d);      // days since 1970-01-01
CivilDate today();                           // local date

struct Options {
    uint64_t seed = 1;
    int sellers = 2;
    CivilDate from{1994, 10, 1}, to{1994, 10, 14};
    int orders_min = 2, orders_max = 6;  // per day file
    int items_min = 0, items_max = 8;    // item lines per ordinary order
    int distinct_items = 200;            // distinct item code / price pairs
    int day_percent = 80;                // share of days that have a day file
    bool edge = false;                   // every edge case in each seller's first days
    int sprinkle = 3;                    // percent of orders of a random unusual kind
    int odd_numbers = 0;                 // percent of number fields in irregular forms
    bool session = true;                 // write RPRTSLOG.TMP
    std::string logon_code = "JD01";
    std::string user_name = "JANE DOE";
    int session_seller = 1;              // seller named on line 2 (1-based)
    std::string session_time = "08:00:00";  // session start on line 4
    bool progress = false;               // a dot per month on stderr
};

struct Summary {
    int sellers = 0, day_files = 0, orders = 0, cancelled = 0, item_lines = 0;
    uint64_t bytes = 0;
};

// Writes the data set into dir (created when missing). Returns false with a
// message when a file cannot be written.
bool generate(const Options& opt, const std::string& dir, Summary* sum, std::string* error);

// A few sellers with orders in the last weeks up to and including today, and
// a session file: what a new user sees reports of on the first START.
// The session starts now (HH:MM:SS), so the farewell summary reads as it would.
Options demo_options(const CivilDate& today);

// Writes the session file RPRTSLOG.TMP of the options (session date opt.to).
bool write_session_file(const Options& opt, const std::string& dir, std::string* error);

// The last day with a day file of one of the options' sellers in dir.
bool last_order_day(const Options& opt, const std::string& dir, CivilDate* last);

struct DemoReport {
    bool created = false;   // a new demo folder was made
    CivilDate added_from;   // first day of the orders written (when sum.day_files > 0)
    Summary sum;            // what was written
};

// Makes dir ready for a demo run on today: a new demo when dir is missing or
// empty; a demo whose orders end before today gets orders up to today (over
// the demo's weeks at most); either way a fresh session file is written, and
// the demo's replacement table REPLACE.QVX when there is none. False with a
// message when dir holds something else or a file cannot be written.
bool prepare_demo(const std::string& dir, const CivilDate& today, DemoReport* report,
                  std::string* error);

// Seller file base names in the order they are generated ("ACME", ...).
std::string seller_base(const Options& opt, int index);

}  // namespace qvx::gen

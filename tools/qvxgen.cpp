// qvxgen: writes sample seller files, day files and a session file.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/command_line.h"
#include "datagen.h"

using namespace qvx::gen;

namespace {

// Turns the command line into one of two jobs: bringing a demo directory up to date through
// prepare_demo, or writing a set of sample files through generate. The loop in main reads all
// options first and stops at the first bad value, so nothing is written before the whole line has
// been accepted. Values that depend on each other, such as the end date and the sprinkle rate, are
// settled after the loop, which makes the order of the options irrelevant to them. A summary goes
// to stdout, and a failure to stderr with exit status 1.
const char* kHelp = R"(Usage: qvxgen [OPTIONS] DIR
       qvxgen --demo DIR

Writes sample order data into DIR (created when missing), in the layout the
order-entry program stores: one seller file NAME.SLR per seller, one day file
per seller and day in a directory named after the year (YYYY\NAME.MDD, with
the month and the day as base-36 digits), and the session file RPRTSLOG.TMP.
The same options and seed always give the same bytes.

  --demo DIR            a demo directory: 3 sellers with orders on the last
                        four weeks up to today (every day of the last week),
                        a session file and a replacement table REPLACE.QVX,
                        so START shows reports at once. On a demo made
                        before, it puts a fresh session file back and adds
                        orders up to today when they end before it; the
                        other files (reports made in it too) stay
  --today MM-DD-YYYY    with --demo: the day taken as today
  --seed N              random seed (default 1)
  --sellers N           number of seller files (default 2)
  --from MM-DD-YYYY     first day of the range (default 10-01-1994)
  --to MM-DD-YYYY       last day of the range (default 10-14-1994)
  --days N              range of N days starting at --from (instead of --to)
  --orders A[-B]        orders per day file, A to B (default 2-6)
  --items A[-B]         item lines per ordinary order, A to B (default 0-8)
  --distinct N          distinct item code / price pairs (default 200)
  --day-percent P       share of days that have a day file (default 80; the
                        last seven days of the range always have one)
  --edge                the edge-case mix: each seller's first day file holds
                        a cancelled order, orders of 0, 10, 11 and 100 items
                        (followed by a stray item line), blank entries between
                        used ones, comment lines of every marker pair, negative
                        change, a card payment, lower-case and accented
                        addresses, a blank first ship-to line, a long
                        locality, returns, a search target and blank fields;
                        its second day file starts with a stray item line, the
                        third holds no orders (3644 bytes), the fourth only
                        the end line; the third seller is mostly returns
  --sprinkle P          percent of later orders of a random unusual kind
                        (default 3, 15 with --edge, 0 turns it off)
  --odd-numbers P       percent of amount and count fields written in irregular
                        forms (one or three decimals, a sign, a comma, a bare
                        point, text, blanks, left-aligned; default 0)
  --user NAME           user name of the logon record (default JANE DOE)
  --logon CODE          logon code, 4 characters (default JD01)
  --session-seller N    seller named in the session file (default 1)
  --no-session          write no session file
  --progress            show progress on stderr
  -h, --help            this text
  --version             the version

A value may also follow its option with "=" (--seed=7); "--" ends the
options, so "qvxgen -- -V" writes into a directory named -V. The manual
page (man qvxgen) tells more.
)";

// Reads "A-B" or a single "A" into *a and *b. "2-6" stops the first strtol at the dash and gives 2
// and 6; "5" has no dash, so y keeps the value of x and both ends become 5. "6-2" is refused
// because the end lies below the start, and "-3" because the start is negative. The outputs are
// written only on success.
bool parse_range(const char* s, int* a, int* b) {
    char* end = nullptr;
    long x = std::strtol(s, &end, 10);
    long y = x;
    if (*end == '-') y = std::strtol(end + 1, &end, 10);
    if (*end || x < 0 || y < x) return false;
    *a = int(x);
    *b = int(y);
    return true;
}

// Accepts a whole decimal number from lo to hi, both included. Text left after the digits
// ("12abc") and an empty string are refused, and *out is then left alone. A number too large for
// long needs no errno test here: strtol returns LONG_MAX or LONG_MIN, which the callers' much
// narrower limits reject.
bool parse_int(const char* s, long lo, long hi, long* out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

int usage_error(const std::string& msg) { return qvx::usage_error("qvxgen", msg); }

// A seed: digits only (strtoull alone would take "-1" and "12abc").
bool parse_seed(const char* s, uint64_t* out) {
    if (!*s) return false;
    for (const char* p = s; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    // strtoull sets errno on overflow but never clears it, so a stale ERANGE from an earlier call
    // would refuse a good seed. With the reset, 18446744073709551615 passes and
    // 18446744073709551616 is refused. The end pointer needs no test, since the loop above has
    // already let only digits through.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s, &end, 10);
    if (errno == ERANGE) return false;
    *out = v;
    return true;
}

// Prepares the demo and tells which of three things happened: a new demo was created, orders were
// added to an existing one, or the orders already reached today. The last two differ only in
// whether the report counts any day files. r.added_from is printed only in the first two cases, as
// the third has added nothing. Returns the exit status.
int make_demo(const std::string& dir, const CivilDate& today) {
    DemoReport r;
    std::string error;
    if (!prepare_demo(dir, today, &r, &error)) {
        std::fprintf(stderr, "qvxgen: %s\n", error.c_str());
        return 1;
    }
    const std::string to = date_text(today);
    if (r.created)
        std::printf("%s: a new demo, %d seller files, %d day files, %d orders, %s to %s\n",
                    dir.c_str(), r.sum.sellers, r.sum.day_files, r.sum.orders,
                    date_text(r.added_from).c_str(), to.c_str());
    else if (r.sum.day_files > 0)
        std::printf("%s: orders added from %s to %s (%d day files); a fresh session file\n",
                    dir.c_str(), date_text(r.added_from).c_str(), to.c_str(), r.sum.day_files);
    else
        std::printf("%s: orders up to %s already; a fresh session file\n", dir.c_str(), to.c_str());
    return 0;
}

// The values index kOptions, and the error message in main looks an option's name up by them. Both
// lists must therefore keep the same order: kDemo is 0 and "demo" is entry 0, kSeed is 2 and
// "seed" is entry 2. An option added to one list needs the same place in the other.
enum GenOption {
    kDemo, kToday, kSeed, kSellers, kFrom, kTo, kDays, kOrders, kItems, kDistinct,
    kDayPercent, kEdge, kSprinkle, kOddNumbers, kUser, kLogon, kSessionSeller, kNoSession, kProgress
};
constexpr qvx::OptionSpec kOptions[] = {
    {"demo", 0},
    {"today", 0, qvx::OptionValue::Required},    {"seed", 0, qvx::OptionValue::Required},
    {"sellers", 0, qvx::OptionValue::Required},  {"from", 0, qvx::OptionValue::Required},
    {"to", 0, qvx::OptionValue::Required},       {"days", 0, qvx::OptionValue::Required},
    {"orders", 0, qvx::OptionValue::Required},   {"items", 0, qvx::OptionValue::Required},
    {"distinct", 0, qvx::OptionValue::Required}, {"day-percent", 0, qvx::OptionValue::Required},
    {"edge", 0},
    {"sprinkle", 0, qvx::OptionValue::Required}, {"odd-numbers", 0, qvx::OptionValue::Required},
    {"user", 0, qvx::OptionValue::Required},     {"logon", 0, qvx::OptionValue::Required},
    {"session-seller", 0, qvx::OptionValue::Required},
    {"no-session", 0},                      {"progress", 0},
};

}  // namespace

int main(int argc, char** argv) {
    const qvx::CommandLine line = qvx::parse_command_line(argc, argv, kOptions);
    // A result of 0 or more is an exit status to return at once; a negative one means there is
    // still work to do.
    if (int answered = qvx::answer_command_line(line, "qvxgen", kHelp); answered >= 0) return answered;
    Options opt;
    std::string dir;
    // 0 stands for "not given", which cannot clash with a real value because --days starts at 1.
    int days = 0;
    // -1 stands for "not given", since 0 is a value the user may choose to turn the unusual orders
    // off.
    int sprinkle = -1;
    bool demo = false;
    CivilDate demo_today = today();
    for (const qvx::CommandItem& item : line.items) {
        const char* v = item.value.c_str();
        long n = 0;
        bool ok = true;
        switch (item.option) {
        case qvx::CommandItem::kOperand:
            if (!dir.empty()) return usage_error("more than one directory given");
            dir = item.value;
            break;
        case kDemo: demo = true; break;
        case kEdge: opt.edge = true; break;
        case kNoSession: opt.session = false; break;
        case kProgress: opt.progress = true; break;
        case kSeed: ok = parse_seed(v, &opt.seed); break;
        // The assignment to ok binds before the comma, so ok holds the result of parse_int and the
        // second half stores the number. On a refused value n is still 0 and that 0 is stored, but
        // the test after the switch leaves main before the option is used. The other parse_int
        // cases work the same way.
        case kSellers: ok = parse_int(v, 0, 98, &n), opt.sellers = int(n); break;
        case kFrom: ok = parse_date(v, &opt.from); break;
        case kTo: ok = parse_date(v, &opt.to); break;
        case kToday: ok = parse_date(v, &demo_today); break;
        case kDays: ok = parse_int(v, 1, 100000, &n), days = int(n); break;
        case kOrders: ok = parse_range(v, &opt.orders_min, &opt.orders_max); break;
        // The upper limit is tested only after parse_range has succeeded, as items_max holds the
        // new value only then. "0-100" passes, "0-101" does not.
        case kItems: ok = parse_range(v, &opt.items_min, &opt.items_max) && opt.items_max <= 100; break;
        case kDistinct: ok = parse_int(v, 1, 10000000, &n), opt.distinct_items = int(n); break;
        case kDayPercent: ok = parse_int(v, 0, 100, &n), opt.day_percent = int(n); break;
        case kSprinkle: ok = parse_int(v, 0, 100, &n), sprinkle = int(n); break;
        case kOddNumbers: ok = parse_int(v, 0, 100, &n), opt.odd_numbers = int(n); break;
        case kUser: opt.user_name = item.value; break;
        case kLogon: opt.logon_code = item.value; break;
        case kSessionSeller: ok = parse_int(v, 1, 98, &n), opt.session_seller = int(n); break;
        }
        // Only cases of real options can clear ok, so item.option is a valid index into kOptions
        // here and never kOperand.
        if (!ok)
            return usage_error("bad value for --" + std::string(kOptions[item.option].name) + ": " + item.value);
    }
    if (dir.empty()) return usage_error("no directory given");
    // The demo takes just the directory and its day. Other options given with --demo are still
    // checked by the loop above but have no effect.
    if (demo) return make_demo(dir, demo_today);
    // The first day counts, hence the minus one: 10-01-1994 with --days 14 ends on 10-14-1994.
    // Done after the loop, so --days wins over --to and uses the final --from, whatever their
    // order on the command line.
    if (days > 0) opt.to = add_days(opt.from, days - 1);
    // Both dates are compared as day numbers, because their MM-DD-YYYY text does not sort by time.
    // Equal dates are a valid range of one day.
    if (day_number(opt.to) < day_number(opt.from)) return usage_error("--to is before --from");
    // An explicit rate, 0 included, stands; otherwise --edge raises the default from 3 to 15.
    opt.sprinkle = sprinkle >= 0 ? sprinkle : opt.edge ? 15 : 3;
    Summary sum;
    std::string error;
    if (!generate(opt, dir, &sum, &error)) {
        std::fprintf(stderr, "qvxgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %d seller files, %d day files, %d orders (%d cancelled), %d item lines, "
                "%s to %s\n",
                dir.c_str(), sum.sellers, sum.day_files, sum.orders, sum.cancelled,
                sum.item_lines, date_text(opt.from).c_str(), date_text(opt.to).c_str());
    return 0;
}

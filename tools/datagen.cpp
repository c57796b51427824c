// Sample data in the order-entry program's stored layout (see datagen.h).
#include "datagen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

namespace qvx::gen {
namespace fs = std::filesystem;

// ---------------------------------------------------------------- dates

namespace {
// Gregorian rule: 1900 is not a leap year, 2000 is, since a century year counts only when 400
// divides it.
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// m must be 1 to 12, because it indexes the table without a check; parse_date tests the month
// before it calls this.
int month_days(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : kDays[m - 1];
}
}  // namespace

// Reads MM-DD-YYYY at fixed positions, so a month or day without its leading zero is refused. *out
// is written only after every test has passed; on false the caller's value is untouched.
bool parse_date(std::string_view t, CivilDate* out) {
    if (t.size() != 10 || t[2] != '-' || t[5] != '-') return false;
    // num below turns characters into digits unchecked, so the eight digit positions have to be
    // proved here first.
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (t[i] < '0' || t[i] > '9') return false;
    auto num = [&](int at, int n) {
        int v = 0;
        for (int i = 0; i < n; ++i) v = v * 10 + (t[at + i] - '0');
        return v;
    };
    CivilDate d{num(6, 4), num(0, 2), num(3, 2)};
    // The order of the tests matters: month_days runs only once the month is known to be 1 to 12.
    // Years before 1900 are refused even when the date exists.
    if (d.m < 1 || d.m > 12 || d.d < 1 || d.d > month_days(d.y, d.m) || d.y < 1900) return false;
    *out = d;
    return true;
}

std::string date_text(const CivilDate& d) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d-%02d-%04d", d.m, d.d, d.y);
    return b;
}

// Years are counted from March, so the leap day falls at the end of a year and needs no special
// case. January and February therefore belong to the year before. For 01-01-1970: y = 1969, era =
// 4, yoe = 369, doy = 306, doe = 135080, and 4 * 146097 + 135080 - 719468 = 0.
int64_t day_number(const CivilDate& c) {
    // Days from civil (proleptic Gregorian), 1970-01-01 = 0.
    int y = c.y - (c.m <= 2);
    // Integer division truncates toward zero; taking off 399 first makes it round down for
    // negative years, which keeps yoe within 0 to 399.
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    int doy = (153 * (c.m + (c.m > 2 ? -3 : 9)) + 2) / 5 + c.d - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return int64_t(era) * 146097 + doe - 719468;
}

// Turns the date into a day count, adds n (which may be negative) and reverses the steps of
// day_number, so month ends, leap days and year ends need no handling of their own.
CivilDate add_days(const CivilDate& c, int n) {
    int64_t z = day_number(c) + n + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // The three corrections take out the leap days gathered so far in the 400-year era, so that
    // the division by 365 gives the right year even on the last day of a leap year.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int d = int(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March as 0. January is mp 10 and gives 10 - 9 = 1; January and
    // February then get one year added back below.
    int m = int(mp < 10 ? mp + 3 : mp - 9);
    return CivilDate{int(yoe + era * 400 + (m <= 2)), m, d};
}

// The date in the machine's local time zone, so it changes at local midnight and not at UTC
// midnight.
CivilDate today() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return CivilDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// ---------------------------------------------------------------- helpers

namespace {

// First byte of an item line. Order lines begin with a digit or with the asterisk of the cancel
// text, so the first byte tells the two apart.
constexpr char kItemMarker = '\xDD';
const std::string kCrLf = "\r\n";

// SplitMix64 generator. The whole state is one number, so equal seeds give equal sequences, and an
// added or removed draw shifts every later value taken from the same Rng.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed) {}
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Both ends are included. When hi is not above lo the result is lo and no number is drawn, so
    // the stream does not advance.
    int range(int lo, int hi) { return hi <= lo ? lo : lo + int(next() % uint64_t(hi - lo + 1)); }
    // True in pct of 100 cases: 0 or less is never true, 100 or more is always true. A number is
    // drawn in either case.
    bool chance(int pct) { return int(next() % 100) < pct; }
    template <class T, size_t N>
    const T& pick(const std::array<T, N>& a) { return a[next() % N]; }
};

// Folds two values into one new seed. The arguments are not interchangeable; calls are nested to
// add a third value.
uint64_t mix(uint64_t a, uint64_t b) { return Rng(a * 0x100000001B3ull ^ b).next(); }

// Gives exactly n characters: longer text loses its end, shorter text gets blanks on the right.
// The fixed columns of the stored lines depend on this length.
std::string pad(std::string_view s, size_t n) {
    std::string r(s.substr(0, std::min(n, s.size())));
    r.resize(n, ' ');
    return r;
}

// Right-aligns in n columns. Text that is too long loses its front, so a number too wide for its
// field keeps its last digits: 1234 in three columns becomes 234.
std::string right(std::string_view s, size_t n) {
    if (s.size() >= n) return std::string(s.substr(s.size() - n));
    return std::string(n - s.size(), ' ') + std::string(s);
}

std::string rtrim(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s.substr(0, n));
}

// An amount of cents as stored: two decimals, right-aligned in width.
std::string amount(int64_t cents, size_t width) {
    char b[32];
    // The sign is split off because -5 cents divided by 100 is 0, which would lose the minus; this
    // way it prints as -0.05.
    int64_t a = cents < 0 ? -cents : cents;
    std::snprintf(b, sizeof b, "%s%lld.%02lld", cents < 0 ? "-" : "", (long long)(a / 100),
                  (long long)(a % 100));
    return right(b, width);
}

// One character for 0 to 35: 9 gives 9, 10 gives A, 31 gives V. That is enough for months, days
// and hours.
char base36(int n) { return n < 10 ? char('0' + n) : char('A' + n - 10); }

// Places t (cut to width) at 1-based column col.
void put(std::string& line, int col, int width, std::string_view t) {
    // v has exactly width characters, so the replacement swaps equal lengths and later columns do
    // not move. The field has to lie wholly inside the line.
    std::string v = pad(t, width);
    line.replace(col - 1, width, v);
}

// Unread bytes: short text lines ending in CR LF, exactly n bytes long.
std::string filler(size_t n, std::string_view title) {
    std::string out;
    std::string first = pad(title, 78);
    // Whole lines are 78 characters plus CR LF. The title goes into the first of them, so it
    // appears only when n is at least 80.
    while (out.size() + 80 <= n) {
        out += out.empty() ? first : std::string(78, ' ');
        out += kCrLf;
    }
    size_t rest = n - out.size();
    // A remainder of two or more bytes still ends in CR LF: for n = 371, four lines take 320 and
    // the last 51 are 49 blanks plus CR LF. A single byte left over has no room for a line end and
    // becomes a blank.
    if (rest >= 2) out += std::string(rest - 2, ' ') + kCrLf;
    else out += std::string(rest, ' ');
    return out;
}

// ---------------------------------------------------------------- word lists

const std::array<const char*, 12> kSellerBases = {"ACME",    "BAYSIDE", "CEDAR",   "DUNMORE",
                                                  "ELMWOOD", "FAIRVIEW", "GRANITE", "HARBOR",
                                                  "IRONWOOD", "JUNIPER", "KESTREL", "LAKELAND"};
const std::array<const char*, 12> kSellerNames = {
    "Acme Garden Supply", "Bayside Kitchenware", "Cedar Hill Crafts", "Dunmore Hobby House",
    "Elmwood Tool Company", "Fairview Seed & Bulb", "Granite State Outfitters",
    "Harbor Marine Supply", "Ironwood Furniture Co.", "Juniper Herb Farm", "Kestrel Optics",
    "Lakeland Quilting"};
const std::array<const char*, 8> kFirst = {"JOHN", "MARY", "ROBERT", "LINDA",
                                           "JAMES", "SUSAN", "DAVID", "KAREN"};
const std::array<const char*, 10> kLast = {"ANDERSON", "BAKER",  "CARLSON", "DIXON",  "EVANS",
                                           "FISCHER",  "GARCIA", "HANSEN",  "JOHNSON", "KOWALSKI"};
const std::array<const char*, 8> kStreets = {"MAIN ST",    "OAK AVE",     "ELM ST",
                                             "PARK BLVD",  "LAKE SHORE DR", "HILLCREST RD",
                                             "MAPLE LN",   "RIVER RD"};
struct Place {
    const char* city;
    const char* state;
    const char* zip;
};
const std::array<Place, 8> kPlaces = {{{"MINNEAPOLIS", "MN", "55401"},
                                       {"SAINT PAUL", "MN", "55101"},
                                       {"DULUTH", "MN", "55802"},
                                       {"MADISON", "WI", "53703"},
                                       {"DES MOINES", "IA", "50309"},
                                       {"FARGO", "ND", "58102"},
                                       {"SIOUX FALLS", "SD", "57104"},
                                       {"ROCHESTER", "MN", "55901"}}};
// Lower-case and code page 437 accented addresses (the search upper-cases them).
const std::array<const char*, 6> kAccentedNames = {
    "jos\x82 mu\xA4oz", "Ren\x82" "e Gar\x87on", "Bj\x94rn \x86kesson",
    "J\x81rgen M\x81ller", "m\x84rta sch\x84" "fer", "Fran\x87ois L\x82vesque"};
// Literals are split after some accented bytes because a hex escape takes in every hex digit that
// follows; an e or a directly behind it would become part of the number.
const std::array<const char*, 4> kAccentedStreets = {"12 rue de la \x82glise", "K\x94nigstra\xE1" "e 7",
                                                     "4 calle espa\xA4" "a", "9 smith street"};
const std::array<const char*, 10> kAdjectives = {"Deluxe", "Mini",   "Large", "Classic", "Heavy",
                                                 "Compact", "Cedar", "Brass", "Ceramic", "Woven"};
const std::array<const char*, 12> kNouns = {"Garden Hose", "Trowel",    "Planter",  "Bird Feeder",
                                            "Seed Tray",   "Rake",      "Lantern",  "Wind Chime",
                                            "Watering Can", "Tool Belt", "Gloves",   "Hand Pruner"};
const std::array<const char*, 5> kShipVia = {"UPS GROUND", "US MAIL", "FEDEX 2DAY", "UPS BLUE",
                                             "WILL CALL"};
const std::array<const char*, 5> kCards = {"VISA", "MC  ", "AMEX", "DISC", "CARD"};
const std::array<const char*, 6> kNotes = {"LEAVE AT BACK DOOR", "GIFT - NO INVOICE",
                                           "CALL BEFORE DELIVERY", "", "", ""};
const std::array<const char*, 6> kComments = {"PLEASE GIFT WRAP",
                                              "BACKORDER WILL FOLLOW IN 2 WEEKS",
                                              "SUBSTITUTE SIMILAR COLOR IF NEEDED",
                                              "CUSTOMER PICKUP SATURDAY",
                                              "FRAGILE - PACK WITH EXTRA CARE",
                                              "SEE NOTE ON BILL-TO"};

// ---------------------------------------------------------------- catalogue

struct CatalogItem {
    std::string code, desc;
    int64_t price;  // cents
    bool taxable;
};

// The catalogue has its own random stream, so it depends only on the seed and n and not on how
// many orders or days are generated.
std::vector<CatalogItem> make_catalog(uint64_t seed, int n) {
    Rng r(mix(seed, 0xCA7A106));
    std::vector<CatalogItem> cat;
    cat.reserve(n);
    for (int i = 0; i < n; ++i) {
        CatalogItem it;
        // The test for i > 0 protects cat.back(), which needs an earlier entry. The copy keeps
        // code, description and tax flag and costs 0.25 to 5.00 more. Such copies can follow each
        // other, each dearer than the last.
        if (i > 0 && r.chance(8)) {
            // The same code at another price: a separate picking line.
            it = cat.back();
            it.price += r.range(1, 20) * 25;
        } else {
            char code[16];
            // The number part is 10000 plus the position, so two codes made here differ even when
            // their letters match.
            std::snprintf(code, sizeof code, "%c%c-%05d", 'A' + int(r.next() % 26),
                          'A' + int(r.next() % 26), 10000 + i);
            it.code = code;
            it.desc = std::string(r.pick(kAdjectives)) + " " + r.pick(kNouns);
            // Price bands in cents: six in ten items cost 0.99 to 29.99, three in ten 30.00 to
            // 99.99, and one in ten 100.00 to 499.99.
            int band = r.range(0, 9);
            it.price = band < 6 ? r.range(99, 2999) : band < 9 ? r.range(3000, 9999)
                                                                : r.range(10000, 49999);
            it.taxable = r.chance(70);
        }
        cat.push_back(it);
    }
    return cat;
}

// ---------------------------------------------------------------- orders

// What makes an order unusual; Normal is an ordinary order.
enum class Kind {
    // The values take effect in entries_for, which chooses the items, and in make_order, which
    // changes addresses, payment and fields. A kind without its own case in entries_for gets a
    // random number of items.
    Normal, Cancelled, Items0, Items10, Items11, Items100, BlankBetween, BlankAtPageStart,
    Markers, Due, Card, Accented, BlankShipLine1, LongLocality, Returns, Search, BlankFields,
    WillCall
};

// The edge orders of a seller's first day file, in this order.
const std::array<Kind, 17> kEdgeSchedule = {
    Kind::Normal,        Kind::Cancelled,   Kind::Items0,         Kind::Items10,
    Kind::Items11,       Kind::BlankBetween, Kind::BlankAtPageStart, Kind::Markers,
    Kind::Due,           Kind::Card,        Kind::Accented,       Kind::BlankShipLine1,
    Kind::LongLocality,  Kind::Returns,     Kind::Search,         Kind::BlankFields,
    Kind::Items100};
// Kinds mixed at random among ordinary orders by day_file. WillCall comes from this list alone, as
// the edge schedule does not hold it.
const std::array<Kind, 10> kSprinkles = {Kind::Cancelled, Kind::Items0,   Kind::BlankBetween,
                                         Kind::Markers,   Kind::Due,      Kind::Card,
                                         Kind::Accented,  Kind::WillCall, Kind::Returns,
                                         Kind::Items11};

// One order before it is written out; append_order adds the CR LF, so the lengths here are without
// line ends.
struct Order {
    std::string line;                // 704 characters
    std::vector<std::string> items;  // 89 characters each
    bool cancelled = false;
    bool stray_after = false;        // an item line follows where an order line belongs
};

// Builds the 82-character entry without marker or number. Columns are 1-based for put, while e[64]
// is 0-based and so means column 65. ext is taken as given and not worked out from qty and price.
std::string item_entry(std::string_view code, std::string_view desc, int qty, int64_t price,
                       int64_t ext, char tax) {
    std::string e(82, ' ');
    put(e, 1, 12, code);
    put(e, 15, 22, desc);
    put(e, 39, 3, right(std::to_string(qty), 3));
    put(e, 44, 8, amount(price, 8));
    put(e, 54, 9, amount(ext, 9));
    e[64] = tax;
    return e;
}

// Columns: marker in 1, number in 2 to 4, a blank in 5, the entry in 6 to 87, blanks in 88 and 89.
// A column of the entry is thus five further right in the line; the price moves from 44 to 49.
std::string item_line(int n, std::string_view entry) {
    std::string l(89, ' ');
    l[0] = kItemMarker;
    put(l, 2, 4, right(std::to_string(n), 3) + " ");
    put(l, 6, 82, entry);
    return l;
}

// State shared by the orders of one seller's day. It refers to the options and the catalogue, so
// both must outlive it. seq counts order numbers handed out and starts again with each new
// context.
struct DayContext {
    const Options& opt;
    const std::vector<CatalogItem>& cat;
    CivilDate date;
    int seller;
    int seq = 0;
    bool returns_seller = false;
};

// Filled only by catalog_entry. Comments, blank entries and the item-like marker entries leave it
// alone, so an order can have more item lines than lines counts.
struct Totals {
    int64_t sub = 0, taxable = 0;
    int lines = 0;
};

// An ordinary item of the catalogue; qty may be negative for a return.
std::string catalog_entry(Rng& r, const DayContext& c, Totals& t, bool ret) {
    // The remainder needs a catalogue with at least one item; generate asks for one even when the
    // options say zero.
    const CatalogItem& it = c.cat[r.next() % c.cat.size()];
    int band = r.range(0, 19);
    // Quantities: 70 percent are 1 to 4, 25 percent 5 to 12, and 5 percent 13 to 99, which still
    // fits the three-column field.
    int qty = band < 14 ? r.range(1, 4) : band < 19 ? r.range(5, 12) : r.range(13, 99);
    // A return replaces the quantity just drawn by -1 to -3. The extension turns negative with it
    // and lowers both sub and taxable.
    if (ret) qty = -r.range(1, 3);
    int64_t ext = qty * it.price;
    t.sub += ext;
    if (it.taxable) t.taxable += ext;
    ++t.lines;
    return item_entry(it.code, it.desc, qty, it.price, ext, it.taxable ? 'Y' : 'N');
}

// Padded to the same 82 characters as an item entry, so item_line can number and place it in the
// same way.
std::string comment_entry(std::string_view marker, std::string_view text) {
    return pad(std::string(marker) + std::string(text), 82);
}

// Entries for every comment marker pair the reports tell apart; some are
// laid out like items so that a report that does not see a comment reads
// numbers from them.
std::vector<std::string> marker_entries(Rng& r, const DayContext& c, Totals& t) {
    std::vector<std::string> v;
    v.push_back(catalog_entry(r, c, t, false));
    v.push_back(comment_entry("< ", "PLEASE GIFT WRAP EACH ITEM SEPARATELY"));
    // The amounts in this and the other item-like marker entries are not added to t. The order
    // ends up with eight item lines, but its stored count is 2 and its subtotal covers just the
    // two catalogue items.
    v.push_back(item_entry(" [ENGRAVE", "CUSTOM ENGRAVING", 1, 1500, 1500, 'Y'));
    v.push_back(comment_entry("[ ", "SEE ATTACHED NOTE"));
    v.push_back(item_entry("\xC5<KIT", "ASSEMBLY KIT", 2, 425, 850, 'N'));
    v.push_back(item_entry(" <BACKORDER", "REPLACEMENT VALVE", 3, 350, 1050, 'N'));
    v.push_back(item_entry("\xB3[FREIGHT", "OVERSIZE HANDLING", 1, 995, 995, 'N'));
    v.push_back(catalog_entry(r, c, t, false));
    return v;
}

struct Person {
    std::string l1, l2, l3, l4, l5, l6, code1, code2, phone, phone2;
};

// State and postal code come from one place, so they agree. With accented set, name, street and
// city come from the accented texts instead, while the state and code still come from the place
// drawn.
Person make_person(Rng& r, bool accented) {
    Person p;
    const Place& pl = r.pick(kPlaces);
    p.l1 = accented ? r.pick(kAccentedNames)
                    : std::string(r.pick(kFirst)) + " " + r.pick(kLast);
    if (r.chance(20)) p.l2 = "ATTN: RECEIVING";
    char street[40];
    std::snprintf(street, sizeof street, "%d %s", r.range(10, 9999), r.pick(kStreets));
    p.l3 = accented ? r.pick(kAccentedStreets) : street;
    if (r.chance(15)) p.l4 = "APT " + std::to_string(r.range(1, 40));
    p.l5 = accented ? "st. paul" : pl.city;
    p.l6 = pl.state;
    p.code1 = pl.zip;
    if (r.chance(30)) p.code2 = std::to_string(r.range(1000, 9999));
    char ph[16];
    std::snprintf(ph, sizeof ph, "%03d-555-%04d", r.range(200, 999), r.range(0, 9999));
    p.phone = ph;
    if (r.chance(20)) {
        std::snprintf(ph, sizeof ph, "%03d-555-%04d", r.range(200, 999), r.range(0, 9999));
        p.phone2 = ph;
    }
    return p;
}

// Fills 224 columns from col: six fields of 30, two of 10 and two of 12. The shipping block at 81
// therefore ends at 304, right before the billing block at 305.
void put_person(std::string& line, int col, const Person& p) {
    const std::string* v[] = {&p.l1, &p.l2, &p.l3, &p.l4, &p.l5, &p.l6};
    for (int i = 0; i < 6; ++i) put(line, col + 30 * i, 30, *v[i]);
    put(line, col + 180, 10, p.code1);
    put(line, col + 190, 10, p.code2);
    put(line, col + 200, 12, p.phone);
    put(line, col + 212, 12, p.phone2);
}

// Ten characters: last digit of the year, then month, day and a number from 8 to 17 in base 36,
// two random pairs from 00 to 59, and the sequence number. 03-15-1994 with 14, 05, 30 and sequence
// 7 gives 43FE053007. The sequence part goes back to 00 at the hundredth order of a day.
std::string order_number(Rng& r, DayContext& c) {
    ++c.seq;
    char b[16];
    std::snprintf(b, sizeof b, "%c%c%c%c%02d%02d%02d", char('0' + c.date.y % 10),
                  base36(c.date.m), base36(c.date.d), base36(r.range(8, 17)), r.range(0, 59),
                  r.range(0, 59), c.seq % 100);
    return b;
}

std::vector<std::string> entries_for(Kind k, Rng& r, const DayContext& c, Totals& t) {
    std::vector<std::string> v;
    auto items = [&](int n) {
        for (int i = 0; i < n; ++i) v.push_back(catalog_entry(r, c, t, false));
    };
    // Has no code or description, but its zeros and N stand in the columns where item_entry puts
    // quantity, price, extension and tax flag. The entry for BlankAtPageStart has blanks in those
    // columns too.
    const std::string blank = std::string(40, ' ') + "0      0.00       0.00  N     0.00     ";
    switch (k) {
    case Kind::Items0: break;
    case Kind::Items10: items(10); break;
    case Kind::Items11: items(11); break;
    case Kind::Items100: items(100); break;
    case Kind::BlankBetween:
        items(2);
        v.push_back(pad(blank, 82));
        items(2);
        break;
    case Kind::BlankAtPageStart:
        // Ten items come first so that the blank entry is number 11.
        items(10);
        v.push_back(std::string(82, ' '));
        items(2);
        break;
    case Kind::Markers: v = marker_entries(r, c, t); break;
    case Kind::Returns:
        items(1);
        v.push_back(catalog_entry(r, c, t, true));
        break;
    default: {
        int n = r.range(c.opt.items_min, c.opt.items_max);
        for (int i = 0; i < n; ++i) {
            // Comments count toward n, so an order may hold fewer catalogue items than items_min,
            // or none. Outside edge mode the test stops before chance and draws nothing.
            bool comment = c.opt.edge && r.chance(4);
            if (comment) v.push_back(comment_entry(r.chance(50) ? "< " : "[ ", r.pick(kComments)));
            else v.push_back(catalog_entry(r, c, t, c.returns_seller && r.chance(60)));
        }
    }
    }
    return v;
}

// Numbers as another program or a hand edit may leave them: one decimal or
// three, a sign, a comma, a bare point, text, blanks, left-aligned.
std::string odd_number(Rng& r, size_t width) {
    static const std::array<const char*, 22> kOdd = {
        "12.5", "+3.00", "1,234.00", ".50", "-.25", "5.", "", "abc", "-0.00", "1e3", "3.999",
        "0.125", "2.675", "0.005", "0.015", "-7.5", "99999.999", "1.1.1", "4 2", "0.1", "1.5",
        "-1"};
    std::string t = r.pick(kOdd);
    // Cuts from the end, unlike right, so the start of the text survives: 1,234.00 in a
    // three-column quantity field becomes 1,2.
    if (t.size() > width) t = t.substr(0, width);
    return r.chance(75) ? right(t, width) : pad(t, width);
}

// Builds the items first because the item count and amounts in the order line come from their
// totals, then fills the line field by field at fixed columns, and last turns the entries into
// numbered item lines.
Order make_order(Kind k, Rng& r, DayContext& c) {
    Order o;
    Totals t;
    std::vector<std::string> entries = entries_for(k, r, c, t);
    std::string& L = o.line;
    L.assign(704, ' ');
    o.cancelled = k == Kind::Cancelled;
    // A cancelled order loses just its number; items, addresses and amounts stay as for an
    // ordinary one. order_number is not called for it, so it uses up no sequence number.
    put(L, 1, 10, o.cancelled ? "* CANCEL *" : order_number(r, c));
    put(L, 11, 4, right(std::to_string(c.seller + 1), 2) + "  ");
    char ref[16];
    std::snprintf(ref, sizeof ref, "PO-%06d", r.range(0, 999999));
    put(L, 15, 12, r.chance(70) ? ref : "CATALOG 94");
    std::snprintf(ref, sizeof ref, "C%07d", r.range(0, 9999999));
    put(L, 27, 10, ref);

    // Kind::Card is charged in every case; a Normal order has a 30 percent chance. Other kinds pay
    // by check or cash, which keeps the paid and change fields of Kind::Due meaningful.
    bool card = k == Kind::Card || (k == Kind::Normal && r.chance(30));
    std::string via = k == Kind::WillCall ? "WILL CALL" : r.pick(kShipVia);
    put(L, 37, 22, via);
    put(L, 59, 22, card ? "CHARGE" : r.chance(50) ? "CHECK " + std::to_string(r.range(100, 9999))
                                                  : "CASH");
    Person ship = make_person(r, k == Kind::Accented);
    if (k == Kind::BlankShipLine1) {
        ship.l1.clear();
        ship.l2 = "RECEIVING DEPT";
    }
    if (k == Kind::LongLocality) {
        // This text has 33 characters and the field 30, so it is stored as NORTH SAINT PAUL
        // HEIGHTS TOWNS.
        ship.l5 = "NORTH SAINT PAUL HEIGHTS TOWNSHIP";
        ship.l6 = "MINNESOTA";
        ship.code1 = "55109";
        ship.code2 = "USA";
    }
    if (k == Kind::Search) {
        ship.l1 = "PAT SMITHSON";
    }
    // The position of this copy matters: changes to ship above it reach the billing address in 70
    // percent of the orders, changes below it stay in one of the two addresses.
    Person bill = r.chance(70) ? ship : make_person(r, k == Kind::Accented);
    // Made after the copy, so the lower-case street is in the billing address alone, while the
    // name SMITHSON is in the shipping address and perhaps in both.
    if (k == Kind::Search) bill.l3 = "200 smith street";
    if (k == Kind::BlankFields) {
        ship.l6.clear();
        ship.code1.clear();
        ship.code2.clear();
    }
    put_person(L, 81, ship);
    put_person(L, 305, bill);
    put(L, 529, 22, "SRC" + std::to_string(r.range(10, 99)));
    put(L, 551, 22, r.pick(kNotes));
    put(L, 573, 4, card ? r.pick(kCards) : "");
    put(L, 577, 12, "REP" + std::to_string(r.range(1, 9)));
    put(L, 589, 22, "");
    put(L, 611, 22, r.chance(20) ? "NET 30" : "");
    // Counts catalogue items only, not the comment or blank lines that follow the order line.
    put(L, 633, 6, right(std::to_string(t.lines), 6));

    int64_t disc = r.chance(20) ? t.sub / 10 : 0;
    // 6.25 percent of the taxable items, before the discount. The 5000 rounds a half cent up: 1000
    // cents give 630000 / 10000 = 63, where the exact tax is 62.5.
    int64_t tax = (t.taxable * 625 + 5000) / 10000;
    // Tests the text and not the kind, because an order of another kind can also draw WILL CALL.
    // Three items cost 395 + 150 = 545 cents; an order without catalogue items ships free.
    int64_t ship_cost = via == "WILL CALL" || t.lines == 0 ? 0 : 395 + 50 * t.lines;
    int64_t total = t.sub - disc + tax + ship_cost;
    int64_t paid = 0;
    if (!card) {
        // Due pays 1.00 to 20.00 too little, but not less than zero. Others round the total up to
        // a multiple of 5.00, sometimes with 5.00 more: 12.34 is paid with 15.00 or 20.00.
        paid = k == Kind::Due ? std::max<int64_t>(0, total - r.range(100, 2000))
                              : ((total + 499) / 500) * 500 + (r.chance(30) ? 500 : 0);
        if (r.chance(10) && k != Kind::Due) paid = total;
    }
    // Negative when less than a positive total was paid: 25.00 on a total of 30.00 is stored as
    // -5.00. Card orders keep 0 in both fields.
    int64_t change = card ? 0 : paid - total;
    put(L, 639, 10, amount(t.sub, 10));
    // For BlankFields the discount is left blank, yet it has already been taken off the total.
    put(L, 649, 9, k == Kind::BlankFields ? "" : amount(disc, 9));
    put(L, 658, 9, amount(tax, 9));
    put(L, 667, 9, amount(ship_cost, 9));
    put(L, 676, 10, amount(total, 10));
    put(L, 686, 9, amount(paid, 9));
    put(L, 695, 9, amount(change, 9));
    // Index 703 is column 704, the last one; the change field before it ends at 703.
    L[703] = '.';

    // Runs after the sums are done, so the odd texts do not alter the other stored amounts.
    // Subtotal (639) and paid (686) are left out. With the option at 0 nothing is drawn, and the
    // random stream stays the same.
    if (c.opt.odd_numbers > 0) {
        for (auto [col, width] : {std::pair{649, 9}, {658, 9}, {667, 9}, {676, 10}, {695, 9}})
            if (r.chance(c.opt.odd_numbers)) put(L, col, width, odd_number(r, width));
        // Goes over comments and blank entries as well, so an odd number can land in the middle of
        // a comment's columns.
        for (std::string& e : entries)
            for (auto [col, width] : {std::pair{39, 3}, {44, 8}, {54, 9}})
                if (r.chance(c.opt.odd_numbers)) put(e, col, width, odd_number(r, width));
    }
    // Every entry takes a number, comments and blanks included, starting from 1 in each order.
    for (size_t i = 0; i < entries.size(); ++i)
        o.items.push_back(item_line(int(i) + 1, entries[i]));
    o.stray_after = k == Kind::Items100;
    return o;
}

// ---------------------------------------------------------------- files

struct SellerInfo {
    std::string base, name, branch, address, loc1, loc2, loc3, code1, code2, phone, note;
};

// Uses no random numbers: the same index and options give the same seller each time. Places repeat
// after eight sellers; names beyond the list are made from the base.
SellerInfo seller_info(const Options& opt, int i) {
    SellerInfo s;
    s.base = seller_base(opt, i);
    s.name = s.base == "NORTHERN"               ? "Northern Woods Supply"
             : i < int(kSellerNames.size()) ? kSellerNames[i]
                                            : "Seller " + s.base;
    s.branch = i % 2 ? "Mail Order Division" : "Main Street Store";
    s.address = std::to_string(100 + 17 * i) + " Commerce Way";
    const Place& p = kPlaces[i % kPlaces.size()];
    s.loc1 = p.city;
    s.loc2 = p.state;
    s.loc3 = i % 3 == 2 ? "USA" : "";
    s.code1 = p.zip;
    s.code2 = i % 2 ? "" : "0042";
    char ph[32];
    std::snprintf(ph, sizeof ph, "800-555-%04d", (100 + i) % 10000);
    s.phone = ph;
    s.note = "Ask for our new catalog";
    return s;
}

// The ten values without labels, 242 characters in all, in the order and widths that seller_file
// uses with labels.
std::string header_line(const SellerInfo& s) {
    return pad(s.name, 30) + pad(s.branch, 30) + pad(s.address, 30) + pad(s.loc1, 30) +
           pad(s.loc2, 30) + pad(s.loc3, 30) + pad(s.code1, 10) + pad(s.code2, 10) +
           pad(s.phone, 12) + pad(s.note, 30);
}

std::string seller_file(const SellerInfo& s, bool short_lines) {
    static const char* kLabels[] = {"Seller name", "Branch",   "Address",  "Locality 1",
                                    "Locality 2",  "Locality 3", "Code 1", "Code 2",
                                    "Re-order phone", "Re-order note"};
    std::string values[] = {s.name, s.branch, s.address, s.loc1, s.loc2, s.loc3,
                            s.code1, s.code2, s.phone, s.note};
    const int widths[] = {30, 30, 30, 30, 30, 30, 10, 10, 12, 30};
    std::string out = filler(371, "QVX SELLER FILE " + s.base + "SLR");
    for (int k = 0; k < 10; ++k) {
        // Label and colon take 20 characters, so each value starts in column 21 of its line.
        std::string label = pad(std::string(kLabels[k]) + " ", 19) + ":";
        // A header line may stop right after its value instead of filling it.
        out += label + (short_lines ? rtrim(values[k]) : pad(values[k], widths[k])) + kCrLf;
    }
    out += filler(240, "ORDER ENTRY SETTINGS");
    return out;
}

// The result is 3644 bytes whatever the seller: 1050 of filler, 244 for the header line with its
// CR LF, and 2350 to fill up. Orders therefore start at a fixed offset.
std::string day_header(const SellerInfo& s, const CivilDate& d) {
    std::string out = filler(1050, "QVX DAY FILE " + s.base + " " + date_text(d));
    out += header_line(s) + kCrLf;
    out += filler(3644 - out.size(), "ORDER AREA FOLLOWS");
    return out;
}

std::string day_path(const std::string& dir, const std::string& base, const CivilDate& d) {
    char b[8];
    // The month is one base-36 character, which keeps the extension at three: October 5 gives A05.
    // day_file_date reads this form back.
    std::snprintf(b, sizeof b, "%c%02d", base36(d.m), d.d);
    return dir + "/" + std::to_string(d.y) + "/" + base + "." + b;
}

bool write_file(const std::string& path, const std::string& bytes, std::string* error) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing before the test flushes the buffer, so a full disk shows up in the stream state. A
    // failed open is caught by the same test.
    f.close();
    if (!f) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

std::string logon_record(const Options& opt, const CivilDate& d) {
    // Each field is padded or cut to its width inside the quotes, which keeps the record at 74
    // characters.
    auto q = [](std::string_view s, size_t n) { return "\"" + pad(s, n) + "\""; };
    return q(opt.logon_code, 4) + "  " + q(opt.user_name, 24) + "  " + q(date_text(d), 10) +
           "  " + q("REPORTS", 10) + "  " + q(opt.session_time, 8);
}

// Which kind of day a day index of a seller's range is in edge mode.
enum class DayShape { Orders, EdgeOrders, StrayFirst, HeaderOnly, EndOnly };

// index counts files already written for the seller, not calendar days, so a skipped day does not
// use up one of the four special shapes.
DayShape shape_of(const Options& opt, int index) {
    if (!opt.edge) return DayShape::Orders;
    switch (index) {
    case 0: return DayShape::EdgeOrders;
    case 1: return DayShape::StrayFirst;
    case 2: return DayShape::HeaderOnly;
    case 3: return DayShape::EndOnly;
    default: return DayShape::Orders;
    }
}

void append_order(std::string& out, const Order& o, Summary* sum) {
    out += o.line + kCrLf;
    for (const auto& it : o.items) out += it + kCrLf;
    sum->orders += 1;
    sum->cancelled += o.cancelled;
    // Includes comments and blank entries, but not stray item lines, which day_file adds outside
    // any order.
    sum->item_lines += int(o.items.size());
}

std::string stray_item_line(Rng& r, const DayContext& c) {
    // The totals are thrown away, since a stray line belongs to no order.
    Totals t;
    return item_line(1, catalog_entry(r, c, t, false));
}

std::string day_file(const SellerInfo& s, DayContext& c, DayShape shape, Summary* sum) {
    // Seeded from the seed, the seller and the date, so a file's random choices do not depend on
    // which other days or sellers were generated before it.
    Rng r(mix(mix(c.opt.seed, uint64_t(c.seller) + 1), uint64_t(day_number(c.date))));
    std::string out = day_header(s, c.date);
    // This shape ends without the END line, while EndOnly has the header and that line but no
    // orders.
    if (shape == DayShape::HeaderOnly) return out;
    if (shape == DayShape::StrayFirst) out += stray_item_line(r, c) + kCrLf;
    if (shape != DayShape::EndOnly) {
        std::vector<Kind> kinds;
        // The edge schedule comes first, and the random number of further orders is added behind
        // it.
        if (shape == DayShape::EdgeOrders) kinds.assign(kEdgeSchedule.begin(), kEdgeSchedule.end());
        int n = r.range(c.opt.orders_min, c.opt.orders_max);
        for (int i = 0; i < n; ++i) {
            kinds.push_back(r.chance(c.opt.sprinkle) ? r.pick(kSprinkles) : Kind::Normal);
        }
        for (Kind k : kinds) {
            Order o = make_order(k, r, c);
            append_order(out, o, sum);
            if (o.stray_after) out += stray_item_line(r, c) + kCrLf;
        }
    }
    out += "<< END >>" + kCrLf;
    return out;
}

}  // namespace

// Gives at most eight characters for indexes up to 99999. It is also how existing files are
// recognised later, so a changed base makes day_file_date pass over files written under the old
// one.
std::string seller_base(const Options& opt, int i) {
    if (opt.edge && i == 1) return "NORTHERN";  // a base of the full 8 characters
    if (i < int(kSellerBases.size())) return kSellerBases[i];
    char b[16];
    std::snprintf(b, sizeof b, "SLR%05d", i);
    return b;
}

// Writes, for each seller, the seller file and then its day files, and the session file last.
// Files of the same name are overwritten. On failure it stops at once: files already written
// remain, and *sum covers the work up to then.
bool generate(const Options& opt, const std::string& dir, Summary* sum, std::string* error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        *error = "cannot create " + dir + ": " + ec.message();
        return false;
    }
    std::vector<CatalogItem> cat = make_catalog(opt.seed, std::max(1, opt.distinct_items));
    *sum = Summary{};
    // Both ends count, so equal dates give one day. With from after to, no day files are made, but
    // the seller files still are.
    int days = int(day_number(opt.to) - day_number(opt.from)) + 1;
    for (int si = 0; si < opt.sellers; ++si) {
        SellerInfo s = seller_info(opt, si);
        if (!write_file(dir + "/" + s.base + ".SLR", seller_file(s, opt.edge && si == 0), error))
            return false;
        ++sum->sellers;
        int index = 0;  // day files written so far for this seller
        for (int i = 0; i < days; ++i) {
            DayContext c{opt, cat, add_days(opt.from, i), si};
            c.returns_seller = opt.edge && si == 2;
            // A separate stream decides whether the day gets a file, so these draws do not disturb
            // the contents that day_file generates.
            Rng day_rng(mix(mix(opt.seed, 0xDA7E + uint64_t(si)), uint64_t(day_number(c.date))));
            // In edge mode days are forced until the four special shapes are written. Otherwise
            // the last seven days of the range are forced, unless day_percent is 0.
            bool always = opt.edge ? index < 4 : i >= days - 7 && opt.day_percent > 0;
            if (!always && !day_rng.chance(opt.day_percent)) continue;
            // The result in ec is not looked at; if the year directory is missing, write_file
            // fails and reports the path.
            fs::create_directories(dir + "/" + std::to_string(c.date.y), ec);
            std::string bytes = day_file(s, c, shape_of(opt, index), sum);
            if (!write_file(day_path(dir, s.base, c.date), bytes, error)) return false;
            ++index;
            ++sum->day_files;
            sum->bytes += bytes.size();
            if (opt.progress && c.date.d == 1) std::fputc('.', stderr);
        }
    }
    if (opt.session && !write_session_file(opt, dir, error)) return false;
    if (opt.progress) std::fputc('\n', stderr);
    return true;
}

bool write_session_file(const Options& opt, const std::string& dir, std::string* error) {
    if (opt.sellers <= 0) return true;
    // session_seller counts from 1 and is brought into range. The return above is needed because
    // clamp requires a lower bound no greater than the upper one.
    int n = std::clamp(opt.session_seller, 1, opt.sellers) - 1;
    std::string out = logon_record(opt, opt.to) + kCrLf + seller_base(opt, n) + ".SLR" + kCrLf +
                      date_text(opt.to) + kCrLf + opt.session_time + kCrLf;
    return write_file(dir + "/RPRTSLOG.TMP", out, error);
}

namespace {

// The month of a day file name's base-36 digit (1-9, A-C), 0 for another.
int month_of(char c) {
    // Lower-case letters are not accepted, matching the capitals that base36 writes.
    if (c >= '1' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'C') return c - 'A' + 10;
    return 0;
}

// The date a day file YYYY/BASE.MDD of one of the sellers stands for.
bool day_file_date(const Options& opt, const std::string& year, const std::string& name,
                   CivilDate* d) {
    const size_t dot = name.find('.');
    // Demands exactly three characters after the first dot: the month and two for the day.
    if (dot == std::string::npos || name.size() != dot + 4) return false;
    bool ours = false;
    for (int i = 0; i < opt.sellers; ++i) ours = ours || name.substr(0, dot) == seller_base(opt, i);
    const int m = month_of(name[dot + 1]);
    if (!ours || m == 0) return false;
    char text[16];
    // Rebuilds the text form and lets parse_date do the checking: C24 in directory 1994 becomes
    // 12-24-1994, while a non-digit or a day such as 31 in June is refused there.
    std::snprintf(text, sizeof text, "%02d-%.2s-%.4s", m, name.c_str() + dot + 2, year.c_str());
    return parse_date(text, d);
}

}  // namespace

// Looks at names only and does not open the files. A missing or unreadable directory yields no
// entries and so false; *last is set only when the result is true.
bool last_order_day(const Options& opt, const std::string& dir, CivilDate* last) {
    bool found = false;
    std::error_code ec;
    for (const fs::directory_entry& year : fs::directory_iterator(dir, ec)) {
        const std::string y = year.path().filename().string();
        if (y.size() != 4 || !year.is_directory(ec)) continue;
        for (const fs::directory_entry& f : fs::directory_iterator(year.path(), ec)) {
            CivilDate d;
            if (!day_file_date(opt, y, f.path().filename().string(), &d)) continue;
            // found is tested first, so *last is not read before it has been set here.
            if (!found || day_number(d) > day_number(*last)) *last = d;
            found = true;
        }
    }
    return found;
}

// A small replacement table for the free-text fields: F5 in the order search
// string turns a city's abbreviation into the name the orders hold.
const char* const kDemoReplacementTable =
    "' Replacement table: F5 while the order search string is edited (F3, then\r\n"
    "' F5) expands each KEY to its text and sets the words in proper case.\r\n"
    "' Lines are KEY=Text; a line END ends the table.\r\n"
    "MPLS=Minneapolis\r\n"
    "STP=Saint Paul\r\n"
    "DSM=Des Moines\r\n"
    "SXF=Sioux Falls\r\n"
    "ROCH=Rochester\r\n"
    "END\r\n";

Options demo_options(const CivilDate& t) {
    Options o;
    // The seed follows the date, so a demo extended on a later day draws a different catalogue for
    // its new orders.
    o.seed = uint64_t(day_number(t));
    o.sellers = 3;
    // 27 days back plus today makes four full weeks.
    o.from = add_days(t, -27);
    o.to = t;
    o.orders_min = 2;
    o.orders_max = 7;
    o.items_min = 1;
    o.items_max = 9;
    o.distinct_items = 120;
    o.day_percent = 70;
    o.user_name = "DEMO USER";
    o.logon_code = "DEMO";
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char hms[16];
    std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    o.session_time = hms;
    return o;
}

// Makes a new demo, extends an old one up to today, or, when orders already reach today, renews
// just the session file. created and added_from are set only when generate is about to run.
bool prepare_demo(const std::string& dir, const CivilDate& today, DemoReport* report,
                  std::string* error) {
    Options opt = demo_options(today);
    *report = DemoReport{};
    std::error_code ec;
    // The first seller's file is the sign that the directory holds a demo. Without it a directory
    // that has anything in it is refused, so nothing is written among other files.
    const bool have_demo = fs::is_regular_file(dir + "/" + seller_base(opt, 0) + ".SLR", ec);
    if (!have_demo && fs::exists(dir, ec) && !fs::is_empty(dir, ec)) {
        *error = dir + " is not empty and holds no demo";
        return false;
    }
    CivilDate last;
    const bool have_orders = have_demo && last_order_day(opt, dir, &last);
    if (have_orders && day_number(last) >= day_number(today)) {
        if (!write_session_file(opt, dir, error)) return false;
    } else {
        // A new demo, or orders from the day after the last one (over the
        // demo's weeks at most) up to today; the session file comes with them.
        report->created = !have_demo;
        // Starts after the last day found, so those day files are not rewritten. With today 06-28
        // the range begins at 06-01; a last day of 06-20 moves it to 06-21. A last day before the
        // range leaves all four weeks to generate and a gap before them.
        if (have_orders && day_number(last) >= day_number(opt.from)) opt.from = add_days(last, 1);
        report->added_from = opt.from;
        if (!generate(opt, dir, &report->sum, error)) return false;
    }
    const std::string table = dir + "/REPLACE.QVX";
    // An existing table stays as it is, including changes a user made to it.
    if (!fs::exists(table, ec) && !write_file(table, kDemoReplacementTable, error)) return false;
    return true;
}

}  // namespace qvx::gen

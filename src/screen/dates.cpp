// Date validation and the order number keys.
#include "screen/dates.h"

#include "core/constants.h"
#include "core/number.h"

namespace qvx {

namespace {

// YYYYMMDD of MM-DD-YYYY, read exactly (a float would lose the last digit).
long long range_value(std::string_view d) {
    // Year first makes number order date order: 01-31-1995 gives 19950131. Reading stops at the
    // first character that is no digit, and a text without digits gives 0.
    Text t = mid(d, 7, 4) + mid(d, 1, 2) + mid(d, 4, 2);
    size_t i = t.find_first_not_of(' ');
    long long v = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) v = v * 10 + (t[i] - '0');
    return v;
}

int part(std::string_view d, size_t from, size_t len) {
    return static_cast<int>(read_number(mid(d, from, len)));
}

}  // namespace

// Month, day and year are corrected in turn, each on the text the last step left: 13-45-1990
// becomes 12-45-1990, then 12-31-1990, then 12-31-1993. Only the corrected date is compared with
// the other end of the range.
Text check_date(std::string_view date, int field, Text& starting_date, Text& ending_date) {
    Text t(date);
    int m = part(t, 1, 2);
    if (m < 1) t = "01" + mid(t, 3);
    if (m > 12) t = "12" + mid(t, 3);
    int d = part(t, 4, 2);
    if (d < 1 || d > 31) t = mid(t, 1, 3) + (d < 1 ? "01" : "31") + mid(t, 6);
    int y = static_cast<int>(read_number(t.size() >= 4 ? std::string_view(t).substr(t.size() - 4) : t));
    if (y < 1993) t = mid(t, 1, 6) + "1993" + mid(t, 11);
    long long v = range_value(t);
    if (field == 1 && range_value(ending_date) < v) ending_date = t;
    if (field == 2 && v < range_value(starting_date)) starting_date = t;
    return t;
}

// 03-09-1995 gives 5390000000 as a start key and 539N595999 as an end key. An empty date puts a
// blank in the year's place.
Text make_order_number_key(std::string_view date, bool end) {
    Text k;
    k += date.empty() ? ' ' : date.back();
    k += base36_digit(part(date, 1, 2));
    k += base36_digit(part(date, 4, 2));
    k += end ? "N595999" : "0000000";
    return k;
}

}  // namespace qvx

// Field figures and money texts.
#include "money.h"

#include "core/money.h"

namespace qvx::exporter {

namespace {

// Beyond this many digits a figure is no amount any field holds: the
// digits after it are not taken, so no text can overflow the sum.
constexpr int kMaxDigits = 15;

struct Decimal {
    bool negative = false;
    int64_t whole = 0;     // the digits before the point
    int64_t cents = 0;     // the first two after it
    int rest = 0;          // 0: nothing after them, 1: under a half, 2: a half, 3: over
};

Decimal read_decimal(std::string_view s) {
    Decimal d;
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) d.negative = s[i++] == '-';
    int whole_digits = 0, frac_digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            const int v = c - '0';
            if (!point) {
                if (whole_digits < kMaxDigits && (d.whole > 0 || v > 0)) d.whole = d.whole * 10 + v, ++whole_digits;
            } else if (frac_digits < 2) {
                d.cents = d.cents * 10 + v;
                ++frac_digits;
            } else if (frac_digits == 2) {
                d.rest = v > 5 ? 3 : v == 5 ? 2 : v > 0 ? 1 : 0;
                ++frac_digits;
            } else if (v > 0 && d.rest == 2) {
                d.rest = 3;  // more than a half
            } else if (v > 0 && d.rest == 0) {
                d.rest = 1;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (frac_digits == 1) d.cents *= 10;
    return d;
}

}  // namespace

int64_t field_cents(std::string_view field) { return to_money(read_amount_field(field)).cents; }

int64_t field_whole(std::string_view field) {
    const Decimal d = read_decimal(field);
    if (!d.negative) return d.whole;
    return -d.whole - (d.cents > 0 || d.rest > 0 ? 1 : 0);
}

void append_cents(std::string& out, int64_t cents) {
    uint64_t v = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    char buf[32];
    int at = sizeof buf;
    buf[--at] = static_cast<char>('0' + v % 10);
    v /= 10;
    buf[--at] = static_cast<char>('0' + v % 10);
    v /= 10;
    buf[--at] = '.';
    do {
        buf[--at] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    if (cents < 0) buf[--at] = '-';
    out.append(buf + at, sizeof buf - at);
}

std::string cents_text(int64_t cents) {
    std::string s;
    append_cents(s, cents);
    return s;
}

}  // namespace qvx::exporter

// Reading amounts exactly, sums in cents and the money mask texts.
#include "core/money.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace qvx {

namespace {

__extension__ typedef __int128 Wide;

constexpr int64_t kMost = std::numeric_limits<int64_t>::max(), kLeast = std::numeric_limits<int64_t>::min();

constexpr int64_t pow10(int k) {
    int64_t p = 1;
    while (k-- > 0) p *= 10;
    return p;
}

// The powers of ten an amount's scale needs, looked up instead of counted.
constexpr int64_t kPow10[kAmountScale + 1] = {pow10(0), pow10(1), pow10(2), pow10(3), pow10(4),
                                              pow10(5), pow10(6), pow10(7), pow10(8), pow10(9)};

// divide_to_even where v fits 64 bits, as almost every sum does (d > 0).
int64_t divide_to_even64(int64_t v, int64_t d) {
    int64_t q = v / d, r = v % d;
    int64_t twice = 2 * (r < 0 ? -r : r);
    if (twice > d || (twice == d && (q & 1))) q += v < 0 ? -1 : 1;
    return q;
}

int64_t clamp(Wide v) { return v > kMost ? kMost : v < kLeast ? kLeast : static_cast<int64_t>(v); }

// v / d rounded to the nearest whole number, a tie to the even one (d > 0).
Wide divide_to_even(Wide v, Wide d) {
    Wide q = v / d, r = v % d;
    Wide twice = 2 * (r < 0 ? -r : r);
    if (twice > d || (twice == d && (q & 1))) q += v < 0 ? -1 : 1;
    return q;
}

// The two digits of 0 to 99.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* put_pair(char* p, uint64_t two_digits) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * two_digits, 2);
    return p;
}

// The digits of |c| with two decimals and the sign, written backwards from
// end; returns the first character. Amounts below a million, as nearly
// all are, take 32-bit steps.
inline char* money_digits(char* end, int64_t c) {
    uint64_t u = c < 0 ? 0 - static_cast<uint64_t>(c) : static_cast<uint64_t>(c);
    char* p;
    if (u < 100000000) {
        uint32_t v = static_cast<uint32_t>(u);
        p = put_pair(end, v % 100);
        *--p = '.';
        for (v /= 100; v >= 100; v /= 100) p = put_pair(p, v % 100);
        if (v >= 10) p = put_pair(p, v);
        else *--p = static_cast<char>('0' + v);
    } else {
        p = put_pair(end, u % 100);
        u /= 100;
        *--p = '.';
        for (; u >= 100; u /= 100) p = put_pair(p, u % 100);
        if (u >= 10) p = put_pair(p, u);
        else *--p = static_cast<char>('0' + u);
    }
    if (c < 0) *--p = '-';
    return p;
}

// The reading of an amount of at most 15 whole and 9 decimal digits, 17 in
// all, as nearly every field holds: every digit is kept. False for any
// other text, which the general reading below then takes.
bool read_plain_amount(std::string_view s, Amount* a) {
    const char* p = s.data();
    const char* const e = p + s.size();
    uint64_t eight;
    while (e - p >= 8 && (std::memcpy(&eight, p, 8), eight == 0x2020202020202020ull)) p += 8;
    while (p < e && *p == ' ') ++p;
    bool neg = false;
    if (p < e && (*p == '+' || *p == '-')) neg = *p++ == '-';
    int64_t u = 0;
    const char* from = p;
    // Each loop stops one digit beyond its limit, before u could overflow.
    const char* stop = e - p > kAmountWholeDigits + 1 ? p + kAmountWholeDigits + 1 : e;
    while (p < stop && static_cast<unsigned>(*p - '0') < 10) u = u * 10 + (*p++ - '0');
    const std::ptrdiff_t whole = p - from;
    std::ptrdiff_t decimals = 0;
    if (whole <= kAmountWholeDigits && p < e && *p == '.') {
        from = ++p;
        const std::ptrdiff_t most = std::min<std::ptrdiff_t>(kAmountScale, 17 - whole) + 1;
        stop = e - p > most ? p + most : e;
        while (p < stop && static_cast<unsigned>(*p - '0') < 10) u = u * 10 + (*p++ - '0');
        decimals = p - from;
    }
    if (whole > kAmountWholeDigits || decimals > kAmountScale || whole + decimals > 17) return false;
    *a = whole + decimals == 0 ? Amount{} : Amount{neg ? -u : u, static_cast<int>(decimals)};
    return true;
}

// The form the amount fields are stored in: blanks, an optional sign, at most
// 13 whole digits, a point and two decimals at the field's end. Read from
// the end; false for any other text, which read_plain_amount then takes.
bool read_cents_field(std::string_view s, Amount* a) {
    const char* p = s.data();
    const size_t n = s.size();
    auto digit = [](char c) { return static_cast<unsigned>(c - '0'); };
    if (n < 3 || p[n - 3] != '.' || digit(p[n - 2]) > 9 || digit(p[n - 1]) > 9) return false;
    int64_t u = digit(p[n - 2]) * 10 + digit(p[n - 1]), place = 100;
    size_t i = n - 3;  // characters before the point
    const size_t most = i > 13 ? i - 13 : 0;
    for (; i > most && digit(p[i - 1]) <= 9; --i, place *= 10) u += digit(p[i - 1]) * place;
    bool neg = false;
    if (i > 0 && (p[i - 1] == '-' || p[i - 1] == '+')) neg = p[--i] == '-';
    if (i > 0 && i <= 8 && n >= 8) {  // the blanks before it at once
        uint64_t w;
        std::memcpy(&w, p, 8);
        if ((w ^ 0x2020202020202020ull) << (64 - 8 * i)) return false;
    } else {
        for (; i > 0; --i)
            if (p[i - 1] != ' ') return false;
    }
    *a = Amount{neg ? -u : u, 2};
    return true;
}

}  // namespace

Amount read_amount(std::string_view s) {
    if (Amount a; read_cents_field(s, &a) || read_plain_amount(s, &a)) return a;
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    bool point = false, digits = false, saturated = false;
    int whole = 0, kept = 0;  // significant digits of the whole part, and kept in all
    Amount a;
    for (; i < n; ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            int d = c - '0';
            if (!point) {
                if (whole == 0 && d == 0) continue;  // leading zeros
                if (++whole > kAmountWholeDigits) saturated = true;
                if (!saturated) a.units = a.units * 10 + d;
                ++kept;
            } else if (!saturated && a.scale < kAmountScale && kept < 18) {
                a.units = a.units * 10 + d;
                ++a.scale;
                if (a.units) ++kept;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return {};
    if (saturated) a = {pow10(kAmountWholeDigits) - 1, 0};
    if (neg) a.units = -a.units;
    return a;
}

// The reading skips leading blanks and ends at the first blank after them,
// so the blanks around a field change nothing.
Amount read_amount_field(std::string_view s) { return read_amount(s); }

Money operator-(Money a, Money b) { return {clamp(static_cast<Wide>(a.cents) - b.cents)}; }

Money rounded_money(Amount a) {
    if (a.scale <= 2) {
        int64_t c;
        if (__builtin_mul_overflow(a.units, kPow10[2 - a.scale], &c)) return {a.units > 0 ? kMost : kLeast};
        return {c};
    }
    return {divide_to_even64(a.units, kPow10[a.scale - 2])};
}

void add_rounded_money(Money& s, Amount x) {
    if (x.scale <= 2) {
        s = s + to_money(x);
        return;
    }
    int64_t d = kPow10[x.scale - 2], v;
    if (!__builtin_mul_overflow(s.cents, d, &v) && !__builtin_add_overflow(v, x.units, &v)) {
        s.cents = divide_to_even64(v, d);
        return;
    }
    s.cents = clamp(divide_to_even(static_cast<Wide>(s.cents) * d + x.units, d));
}

void ExactSum::add(Amount a) { units_ += static_cast<Wide>(a.units) * pow10(kAmountScale - a.scale); }

Money ExactSum::rounded() const { return {clamp(divide_to_even(units_, pow10(kAmountScale - 2)))}; }

Money ExactSum::rounded_minus_from(Money t) const {
    constexpr int64_t d = pow10(kAmountScale - 2);
    return {clamp(divide_to_even(static_cast<Wide>(t.cents) * d - units_, d))};
}

Text mask_text(Money m, size_t mask_width) {
    char buf[32];
    char* end = buf + sizeof buf;
    char* p = money_digits(end, m.cents);
    size_t len = static_cast<size_t>(end - p);
    if (len > mask_width) return "%" + Text(p, len);
    return Text(mask_width - len, ' ') + Text(p, len);
}

void put_money_field(char* dst, Money m, size_t mask_width, size_t n) {
    // The text at the end of a row of blanks, so that a field of up to 32
    // characters is its last n bytes (the longest text is 22 characters).
    char buf[32];
    std::memset(buf, ' ', sizeof buf);
    char* end = buf + sizeof buf;
    char* p = money_digits(end, m.cents);
    if (static_cast<size_t>(end - p) > mask_width) *--p = '%';
    const size_t len = static_cast<size_t>(end - p);
    if (len <= n && n <= sizeof buf) copy_field(dst, end - n, n);
    else put_fitted(dst, std::string_view(p, len), n);
}

Text money_field(Money m, size_t mask_width, size_t n) {
    Text t(n, ' ');
    put_money_field(t.data(), m, mask_width, n);
    return t;
}

void put_fitted(char* dst, std::string_view text, size_t n) {
    if (text.size() > n) {
        std::memset(dst, '%', n);
        return;
    }
    std::memset(dst, ' ', n - text.size());
    if (!text.empty()) std::memcpy(dst + (n - text.size()), text.data(), text.size());
}

Text fit_field(std::string_view text, size_t n) {
    Text t(n, ' ');
    put_fitted(t.data(), text, n);
    return t;
}

}  // namespace qvx

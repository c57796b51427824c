// Fast forms of reading a field, the money masks and the quantity text.
#include "reports/report_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/money.h"
#include "core/number.h"

namespace qvx {

namespace {

// Right-aligns the len characters at p in n columns and appends them; a
// text wider than n is n overflow marks.
void append_right(Text& out, const char* p, size_t len, size_t n) {
    if (len > n) {
        out.append(n, '%');
    } else {
        out.append(n - len, ' ');
        out.append(p, len);
    }
}

// "00" to "99".
constexpr struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
} kPairs;

// Decimal digits of u, written backwards from end; returns the first character.
inline char* digits_back(char* end, uint64_t u) {
    while (u >= 100) {
        end -= 2;
        std::memcpy(end, kPairs.text + 2 * (u % 100), 2);
        u /= 100;
    }
    if (u >= 10) {
        end -= 2;
        std::memcpy(end, kPairs.text + 2 * u, 2);
    } else {
        *--end = static_cast<char>('0' + u);
    }
    return end;
}

constexpr double kFastCentsLimit = 1e15;  // well inside exact integers of a double

}  // namespace

float read_field_number(std::string_view s) {
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    size_t start = i;
    bool point = false, digits = false;
    uint64_t m = 0;
    int frac = 0, count = 0;
    for (; i < n; ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            if (count < 19) {
                m = m * 10 + static_cast<uint64_t>(c - '0');
                if (m) ++count;
                frac += point;
            } else {
                count = 99;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0f;
    // Digits that a float holds exactly over a power of ten that it holds
    // exactly: one correctly rounded division gives the correctly rounded value.
    static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    if (count <= 19 && m < (1u << 24) && frac <= 10) {
        float v = static_cast<float>(m) / kPow10[frac];
        return neg ? -v : v;
    }
    float v = 0;
    auto r = std::from_chars(s.data() + start, s.data() + i, v, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != s.data() + i) return read_field(s);
    return neg ? -v : v;
}

namespace {

// A text built backwards from the end of 16 blanks.
struct BackText {
    char buf[16];
    char* p = buf + sizeof buf;
    BackText() { std::memset(buf, ' ', sizeof buf); }
    size_t size() const { return static_cast<size_t>(buf + sizeof buf - p); }
    // The last n characters, blanks in front: n at most 16.
    void put(char* dst, size_t n) const { copy_field(dst, buf + sizeof buf - n, n); }
};

}  // namespace

void put_any_quantity(char* dst, float q, size_t n) {
    if (std::fabs(q) < 1e7f && n <= 16) {
        int32_t whole = static_cast<int32_t>(q);
        if (static_cast<float>(whole) == q) {
            BackText t;
            uint32_t u = static_cast<uint32_t>(whole < 0 ? -whole : whole);
            t.p = digits_back(t.p, u);
            if (whole < 0) *--t.p = '-';
            if (t.size() > n)
                std::memset(dst, '%', n);
            else
                t.put(dst, n);
            return;
        }
    }
    put_fitted(dst, quantity_text(q), n);
}

void append_money(Text& out, float v, size_t mask_width, size_t n) {
    double cents = whole_even(static_cast<double>(v) * 100.0);
    if (!(std::fabs(cents) < kFastCentsLimit)) {
        std::string mask(mask_width, '#');
        mask[mask_width - 3] = '.';
        out += money_text(v, mask, n);
        return;
    }
    char buf[32];
    char* end = buf + sizeof buf;
    uint64_t u = static_cast<uint64_t>(std::fabs(cents));
    char* p = digits_back(end, u % 100 + 100);  // always two decimals
    *p = '.';                                   // overwrites the leading "1"
    p = digits_back(p, u / 100);
    if (cents < 0) *--p = '-';
    size_t len = static_cast<size_t>(end - p);
    if (len > mask_width) {
        *--p = '%';
        ++len;
    }
    append_right(out, p, len, n);
}

Text money(float v, size_t mask_width, size_t n) {
    Text t;
    append_money(t, v, mask_width, n);
    return t;
}

void append_quantity(Text& out, float q, size_t n) {
    if (q == std::floor(q) && std::fabs(q) < 1e7f) {
        char buf[16];
        char* end = buf + sizeof buf;
        char* p = digits_back(end, static_cast<uint64_t>(std::fabs(q)));
        if (q < 0) *--p = '-';
        append_right(out, p, static_cast<size_t>(end - p), n);
        return;
    }
    out += fit_field(quantity_text(q), n);
}

Text quantity_field(float q, size_t n) {
    Text t;
    append_quantity(t, q, n);
    return t;
}

Text count_field(float c, size_t n) { return fit_field(number_text(c), n); }

}  // namespace qvx

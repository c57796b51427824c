// Number text, masks, reading and rounding in single precision.
#include "core/number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/money.h"

namespace qvx {

namespace {

// Up to 7 significant digits without trailing zeros, fixed notation for
// moderate exponents and E notation (1.234568E+07) otherwise.
Text shortest_form(double a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6e", a);  // d.ddddddE±xx
    std::string s(buf);
    size_t e = s.find('e');
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
    int exp = std::atoi(s.c_str() + e + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    if (exp >= 7 || exp < -7) {
        std::string m = digits.substr(0, 1);
        if (digits.size() > 1) m += "." + digits.substr(1);
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        return m + eb;
    }
    if (exp >= 0) {
        if (static_cast<int>(digits.size()) <= exp + 1)
            return digits + std::string(exp + 1 - digits.size(), '0');
        return digits.substr(0, exp + 1) + "." + digits.substr(exp + 1);
    }
    return "." + std::string(-exp - 1, '0') + digits;
}

}  // namespace

Text number_text(float v) {
    if (v == 0.0f || std::isnan(v)) return " 0";
    // Only a text of some forty digits reads as infinite; it has no digits to show.
    if (std::isinf(v)) return v < 0 ? "-INF" : " INF";
    double a = std::fabs(static_cast<double>(v));
    // A whole number of at most 7 digits is its digits (the common case of
    // counts, dates and page numbers, without the general formatting).
    if (a < 1e7 && a == std::floor(a)) return (v < 0 ? "-" : " ") + std::to_string(static_cast<long>(a));
    return (v < 0 ? "-" : " ") + shortest_form(a);
}

Text quantity_text(float v) {
    Text t = number_text(v);
    return t[0] == '-' ? t : t.substr(1);
}

Text format_mask(float v, std::string_view mask) {
    double cents = std::nearbyint(static_cast<double>(v) * 100.0);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", std::fabs(cents));
    std::string d(buf);
    if (d.size() < 3) d = std::string(3 - d.size(), '0') + d;
    std::string t = (cents < 0 ? "-" : "") + d.substr(0, d.size() - 2) + "." + d.substr(d.size() - 2);
    if (t.size() > mask.size()) return "%" + t;
    return right_align(t, mask.size());
}

Text money_text(float v, std::string_view mask, size_t n) {
    return fit_field(trim_left(format_mask(v, mask)), n);
}

float read_number(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num += s[i++];
    bool point = false, digits = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            num += c;
            digits = true;
        } else if (c == '.' && !point) {
            num += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0f;
    return std::strtof(num.c_str(), nullptr);
}

float read_field(std::string_view s) { return read_number(trim(s)); }

void add_quantity(float& q, float n) { q = std::floor(q + n); }

}  // namespace qvx

// Numbers as the report writers read and print them millions of times a run:
// the same results as the rules of core/number.h, with fast paths for the
// values that occur (whole quantities, amounts in cents).
#pragma once
#include <cstdint>
#include <string_view>

#include "core/text.h"

namespace qvx {

// The value of a stored field, exactly as read_field gives it.
float field_number(std::string_view s);

// std::nearbyint in the default rounding mode (half to even), inline.
inline double whole_even(double d) {
    constexpr double kBig = 4503599627370496.0;  // 2^52: adding it rounds to a whole number
    if (d >= 0 && d < kBig)
        d = (d + kBig) - kBig;
    else if (d < 0 && d > -kBig)
        d = -((-d + kBig) - kBig);
    return d;
}

// round2, add_money and add_quantity of core/number.h, inline.
inline float cents_round(float v) { return static_cast<float>(whole_even(static_cast<double>(v) * 100.0) / 100.0); }
inline void money_sum(float& s, float x) { s = cents_round(s + x); }
inline void quantity_sum(float& q, float n) {
    float v = q + n;
    if (v != 0 && v > -8388608.0f && v < 8388608.0f) {  // below 2^23 a float can have a fraction
        float t = static_cast<float>(static_cast<int32_t>(v));
        v = t > v ? t - 1 : t;
    }
    q = v;
}

// money_text(v, mask, n) for a mask of mask_width characters.
Text money(float v, size_t mask_width, size_t n);
void append_money(Text& out, float v, size_t mask_width, size_t n);

// The same texts written to n characters at dst; each returns the value its
// text reads as (field_number of the n characters), known without reading.
float put_money(char* dst, float v, size_t mask_width, size_t n);
float put_quantity(char* dst, float q, size_t n);

// The quantity text right-aligned in n: right_align(quantity_text(q), n).
Text quantity_field(float q, size_t n);
void append_quantity(Text& out, float q, size_t n);

// A counter's number text right-aligned in n: right_align(number_text(c), n).
Text count_field(float c, size_t n);

}  // namespace qvx

namespace qvx {

// Trimming blanks without copying.
inline std::string_view strip_right(std::string_view s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}
inline std::string_view strip_left(std::string_view s) {
    size_t start = s.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view() : s.substr(start);
}

}  // namespace qvx

// Numbers as the report writers read and print them millions of times a run:
// the same results as the rules of core/number.h, with fast paths for the
// values that occur (whole quantities, amounts in cents).
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/text.h"

namespace qvx {

// Blanks are found eight characters at a time, read as one number.
static_assert(std::endian::native == std::endian::little, "the first character is the lowest byte");

// The value of a stored field, exactly as read_field gives it; the general
// reading, and the fields as stored (up to nine digits and points) inline.
float read_field_number(std::string_view s);
inline float field_number(std::string_view s) {
    static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f};
    const char *p = s.data(), *end = p + s.size();
    while (p < end && *p == ' ') ++p;
    bool neg = false;
    if (p < end && (*p == '+' || *p == '-')) neg = *p++ == '-';
    const char *q = p, *point = nullptr;
    uint32_t m = 0;  // nine digits at most: no overflow
    for (; q < end && q - p < 9; ++q) {
        unsigned d = static_cast<unsigned char>(*q) - '0';
        if (d < 10)
            m = m * 10 + d;
        else if (*q == '.' && !point)
            point = q;
        else
            break;
    }
    bool ended = q == end || !(static_cast<unsigned>(static_cast<unsigned char>(*q) - '0') < 10 || (*q == '.' && !point));
    if (ended && q - p == (point ? 1 : 0)) return 0.0f;  // no digits
    if (!ended || m >= (1u << 24)) return read_field_number(s);
    // Digits that a float holds exactly over a power of ten that it holds
    // exactly: one correctly rounded division gives the correctly rounded value.
    float v = static_cast<float>(m) / kPow10[point ? q - point - 1 : 0];
    return neg ? -v : v;
}

// std::nearbyint in the default rounding mode (half to even), inline.
inline double whole_even(double d) {
    constexpr double kBig = 4503599627370496.0;  // 2^52: adding it rounds to a whole number
    if (d >= 0 && d < kBig)
        d = (d + kBig) - kBig;
    else if (d < 0 && d > -kBig)
        d = -((-d + kBig) - kBig);
    return d;
}

// add_quantity of core/number.h, inline.
inline void quantity_sum(float& q, float n) {
    float v = q + n;
    if (v != 0 && v > -8388608.0f && v < 8388608.0f) {  // below 2^23 a float can have a fraction
        float t = static_cast<float>(static_cast<int32_t>(v));
        v = t > v ? t - 1 : t;
    }
    q = v;
}

// money_text(v, mask, n) for a mask of mask_width characters: the figures
// computed in single precision (the averages).
Text money(float v, size_t mask_width, size_t n);
void append_money(Text& out, float v, size_t mask_width, size_t n);

// The quantity text in n characters: fit_field(quantity_text(q), n), a
// total too wide for them being n overflow marks.
Text quantity_field(float q, size_t n);
void append_quantity(Text& out, float q, size_t n);
void put_any_quantity(char* dst, float q, size_t n);
// A whole quantity below a million in six to sixteen characters, as the
// picking totals are, inline; any other through put_any_quantity.
inline void put_quantity(char* dst, float q, size_t n) {
    if (q >= 0.0f && q < 1e6f && n >= 6 && n <= 16) {
        uint32_t u = static_cast<uint32_t>(q);
        if (static_cast<float>(u) == q) {
            char buf[16];
            std::memset(buf, ' ', sizeof buf);
            char* p = buf + sizeof buf;
            do {
                *--p = static_cast<char>('0' + u % 10);
                u /= 10;
            } while (u);
            copy_field(dst, buf + sizeof buf - n, n);
            return;
        }
    }
    put_any_quantity(dst, q, n);
}

// A counter's number text in n characters: fit_field(number_text(c), n).
Text count_field(float c, size_t n);

}  // namespace qvx

namespace qvx {

// Trimming blanks without copying; sixteen or eight characters at a time,
// as fields are mostly blanks behind their text, a short field read as two
// overlapping blocks.
inline std::string_view strip_right(std::string_view s) {
    const char* p = s.data();
    size_t n = s.size();
#if defined(__SSE2__)
    if (n >= 16) {
        // The characters at..at+15 that are no blank, one bit each.
        auto others = [p](size_t at) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(w, _mm_set1_epi8(' ')))) ^ 0xFFFFu;
        };
        for (; n > 32; n -= 16)
            if (uint32_t m = others(n - 16)) return s.substr(0, n - 16 + 32 - static_cast<size_t>(__builtin_clz(m)));
        const uint32_t m = others(0) | others(n - 16) << (n - 16);
        return s.substr(0, m ? 32 - static_cast<size_t>(__builtin_clz(m)) : 0);
    }
#endif
    // The last character that is no blank: the highest byte set.
    constexpr uint64_t kBlanks = 0x2020202020202020ull;
    auto others = [p](size_t at) {
        uint64_t w;
        std::memcpy(&w, p + at, 8);
        return w ^ kBlanks;
    };
    if (n >= 8) {
        for (; n > 16; n -= 8)
            if (uint64_t x = others(n - 8)) return s.substr(0, n - static_cast<size_t>(__builtin_clzll(x)) / 8);
        if (uint64_t x = others(n - 8)) return s.substr(0, n - static_cast<size_t>(__builtin_clzll(x)) / 8);
        const uint64_t x = others(0);
        return s.substr(0, x ? 8 - static_cast<size_t>(__builtin_clzll(x)) / 8 : 0);
    }
    while (n > 0 && p[n - 1] == ' ') --n;
    return s.substr(0, n);
}
inline std::string_view strip_left(std::string_view s) {
    constexpr uint64_t kBlanks = 0x2020202020202020ull;
    size_t i = 0;
    while (i + 8 <= s.size()) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        if (uint64_t x = w ^ kBlanks) return s.substr(i + static_cast<size_t>(__builtin_ctzll(x)) / 8);
        i += 8;
    }
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

}  // namespace qvx

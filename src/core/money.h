// Exact money: amounts read from their texts digit for digit, sums kept in
// whole cents, and the mask texts the reports print them with. A sum is exact
// at any size; only reading more than two decimals rounds, to even.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/text.h"

namespace qvx {

// An amount as its text holds it: units / 10^scale, exactly.
struct Amount {
    int64_t units = 0;
    int scale = 0;  // 0 to kAmountScale
};
inline constexpr int kAmountScale = 9;        // decimals read; further ones are dropped
inline constexpr int kAmountWholeDigits = 15; // a longer whole part reads as fifteen nines

// The reading rule of numbers, exactly: leading blanks, an optional sign,
// digits and at most one point, up to the first other character; no digits
// reads as 0.
Amount read_amount(std::string_view s);
// A stored field: leading and trailing blanks removed, then read_amount.
Amount read_amount_field(std::string_view s);
// read_amount of the n characters at p, for the fields of an order read
// whole (n of 8 to 16 known where it is called): the stored form, blanks,
// an optional sign, digits, a point and two decimals, read inline, any other
// text by read_amount.
template <size_t n>
inline Amount read_stored_amount(const char* p) {
    static_assert(n >= 8 && n <= 16);  // at most 13 whole digits, all kept
    auto digit = [](char c) { return static_cast<unsigned>(c - '0'); };
    if (p[n - 3] == '.' && digit(p[n - 2]) <= 9 && digit(p[n - 1]) <= 9) {
        int64_t u = digit(p[n - 2]) * 10 + digit(p[n - 1]), place = 100;
        size_t i = n - 3;  // characters before the point
        for (; i > 0 && digit(p[i - 1]) <= 9; --i, place *= 10) u += digit(p[i - 1]) * place;
        bool neg = false;
        if (i > 0 && (p[i - 1] == '-' || p[i - 1] == '+')) neg = p[--i] == '-';
        bool blanks = true;
        if (i > 0 && i <= 8) {  // the blanks before it at once
            uint64_t w;
            std::memcpy(&w, p, 8);
            blanks = ((w ^ 0x2020202020202020ull) << (64 - 8 * i)) == 0;
        } else {
            for (; i > 0; --i) blanks = blanks && p[i - 1] == ' ';
        }
        if (blanks) return Amount{neg ? -u : u, 2};
    }
    return read_amount(std::string_view(p, n));
}

// A whole number of cents. Sums stop at the largest value instead of
// wrapping, far beyond any figure a file can hold.
struct Money {
    int64_t cents = 0;
    friend bool operator==(Money, Money) = default;
};
inline Money operator+(Money a, Money b) {
    int64_t c;
    if (__builtin_add_overflow(a.cents, b.cents, &c)) return {b.cents > 0 ? INT64_MAX : INT64_MIN};
    return {c};
}
Money operator-(Money a, Money b);
inline Money cents(int64_t c) { return Money{c}; }

// The amounts of other than two decimals.
Money rounded_money(Amount a);
void add_rounded_money(Money& s, Amount x);

// The amount rounded to cents, half to even.
inline Money to_money(Amount a) { return a.scale == 2 ? Money{a.units} : rounded_money(a); }
// A money sum: s + x rounded to cents, half to even, exactly.
inline void add_money(Money& s, Amount x) {
    if (x.scale == 2) s = s + Money{x.units};
    else add_rounded_money(s, x);
}

// A sum that is not rounded (the card sales): amounts added exactly.
class ExactSum {
public:
    void add(Amount a);
    Money rounded() const;                 // to cents, half to even
    Money rounded_minus_from(Money t) const;  // t minus the sum, to cents, half to even

private:
    __extension__ __int128 units_ = 0;  // 10^-kAmountScale
};

// The mask text of a money mask of mask_width characters ("######.##" is 9):
// the digits with two decimals, right-aligned in the mask's width; a value
// too wide for it is printed whole with a leading "%".
Text mask_text(Money m, size_t mask_width);
// As the reports show an amount: the mask text without its leading blanks,
// right-aligned in the n characters of its field. A text wider than its field
// fills it with the overflow mark "%" (no digit left in it), so a figure that
// does not fit never shows as another number.
Text money_field(Money m, size_t mask_width, size_t n);
// The same n characters written at dst.
void put_money_field(char* dst, Money m, size_t mask_width, size_t n);

// A figure's text right-aligned in n characters, or n overflow marks when
// it is wider than n.
Text fit_field(std::string_view text, size_t n);
void put_fitted(char* dst, std::string_view text, size_t n);

}  // namespace qvx

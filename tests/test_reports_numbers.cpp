// The fast number forms of the report writers give exactly what the shared
// number rules give: reading fields, money masks, quantity texts, sums.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/money.h"
#include "core/number.h"
#include "reports/report_numbers.h"

using namespace qvx;

namespace {

// Field texts as stored and as damaged: signs, points, blanks, junk, long digit runs.
std::string random_field(std::mt19937& g) {
    static const char kChars[] = "0123456789.-+ x%";
    std::string s;
    int n = static_cast<int>(g() % 14);
    for (int i = 0; i < n; ++i) s += kChars[g() % (sizeof kChars - 1)];
    if (g() % 4 == 0) s = std::string(g() % 4, ' ') + std::to_string(g() % 100000000) + "." + std::to_string(g() % 100);
    if (g() % 16 == 0) s = std::string(25, '9') + ".5";
    return s;
}

float random_value(std::mt19937& g) {
    switch (g() % 4) {
        case 0: return static_cast<float>(static_cast<int>(g() % 2000001) - 1000000) / 100.0f;
        case 1: return std::ldexp(static_cast<float>(g() % 16777216), static_cast<int>(g() % 60) - 30);
        case 2: return -std::ldexp(static_cast<float>(g() % 16777216), static_cast<int>(g() % 40) - 20);
        default: return static_cast<float>(g() % 20000) / 8.0f;  // exact halves of cents
    }
}

}  // namespace

TEST(ReportNumbers, FastFormsAgreeWithTheSharedRules) {
    std::mt19937 g(1994);
    for (int i = 0; i < 100000; ++i) {
        std::string s = random_field(g);
        float a = field_number(s), b = read_field(s);
        ASSERT_TRUE(a == b && std::signbit(a) == std::signbit(b)) << '"' << s << '"';
    }
    for (int i = 0; i < 100000; ++i) {
        float v = random_value(g), x = random_value(g);
        ASSERT_EQ(money(v, 10, 10), money_text(v, kMask7, 10)) << v;
        ASSERT_EQ(money(v, 9, 9), money_text(v, kMask6, 9)) << v;
        ASSERT_EQ(quantity_field(std::floor(v), 6), fit_field(quantity_text(std::floor(v)), 6)) << v;
        ASSERT_EQ(quantity_field(v, 6), fit_field(quantity_text(v), 6)) << v;
        ASSERT_EQ(count_field(std::floor(v), 9), fit_field(number_text(std::floor(v)), 9)) << v;
        float q1 = v, q2 = v;
        quantity_sum(q1, x);
        add_quantity(q2, x);
        ASSERT_TRUE(q1 == q2 && std::signbit(q1) == std::signbit(q2)) << v << " + " << x;
    }
}

TEST(ReportNumbers, QuantitiesWrittenInPlaceAreTheirFields) {
    std::mt19937 g(437);
    auto check = [](float v) {
        char at[6];
        for (float x : {std::floor(v), v}) {
            put_quantity(at, x, 6);
            ASSERT_EQ(Text(at, 6), quantity_field(x, 6)) << x;
        }
    };
    for (float v : {0.0f, -0.0f, 0.5f, 999999.0f, 1e6f, -99999.0f, -1e5f, 1e7f, -1e9f, 2.5e20f}) check(v);
    for (int i = 0; i < 100000; ++i) check(random_value(g));
}

TEST(ReportNumbers, FieldsAndSignsOfTheReports) {
    EXPECT_EQ(field_number("   -12.50"), -12.5f);
    EXPECT_EQ(field_number(""), 0.0f);
    EXPECT_EQ(money(0.125f, 9, 9), "     0.12");  // half a cent goes to even
    EXPECT_EQ(money(-7.25f, 9, 9), "    -7.25");
    EXPECT_EQ(money(12345600.0f, 10, 10), "%%%%%%%%%%");  // "%12345600.00" does not fit
    EXPECT_EQ(quantity_field(-5, 6), "    -5");           // a negative total keeps its sign
    EXPECT_EQ(quantity_field(1234567, 6), "%%%%%%");
}

TEST(ReportNumbers, BlanksAreStrippedAtEveryLengthAndPlace) {
    auto plain = [](std::string_view s) {
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        return s;
    };
    // A text at the start of a longer buffer, so that reading beyond its end would show.
    Text buf(80, 'X');
    for (size_t n = 0; n <= 70; ++n)
        for (size_t last = 0; last <= n; ++last) {  // characters 0..last-1 may be text, the rest blanks
            for (size_t i = 0; i < n; ++i) buf[i] = i + 1 == last ? 'a' : ' ';
            const std::string_view s(buf.data(), n);
            ASSERT_EQ(strip_right(s), plain(s)) << n << " " << last;
            ASSERT_EQ(strip_right(s).data(), s.data());
        }
}

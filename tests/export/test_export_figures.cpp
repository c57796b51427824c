// The export's exact figures and ship-to places, read from field texts.
#include <gtest/gtest.h>

#include <string>

#include "export_rows.h"
#include "money.h"
#include "ship_to_place.h"

using namespace qvx::exporter;

TEST(ExportMoney, FieldTextsReadAsTheReportSumsReadThem) {
    struct Case {
        const char* field;
        int64_t cents, whole;
    } cases[] = {
        {"    322.37", 32237, 322},  {"   -12.50", -1250, -13},   {"      0.00", 0, 0},
        {"          ", 0, 0},        {"12.5", 1250, 12},         {"+3.00", 300, 3},
        {"1,234.00", 100, 1},        {".50", 50, 0},             {"-.25", -25, -1},
        {"5.", 500, 5},              {"abc", 0, 0},              {"-0.00", 0, 0},
        {"1e3", 100, 1},             {"4 2", 400, 4},            {"1.1.1", 110, 1},
        // Digits past the cents: to the nearest cent, a half to the even one.
        {"0.125", 12, 0},            {"0.135", 14, 0},           {"2.675", 268, 2},
        {"0.005", 0, 0},             {"0.015", 2, 0},            {"0.0051", 1, 0},
        {"3.999", 400, 3},           {"99999.999", 10000000, 99999},
        {"-0.125", -12, -1},         {"  7", 700, 7},
        // A whole part too long for any field reads as fifteen nines.
        {"99999999999999999999999999.99", 99999999999999900, 999999999999999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(field_cents(c.field), c.cents) << c.field;
        EXPECT_EQ(field_whole(c.field), c.whole) << c.field;
    }
}

TEST(ExportMoney, CentsAsDecimalTextWithTwoPlaces) {
    EXPECT_EQ(cents_text(0), "0.00");
    EXPECT_EQ(cents_text(5), "0.05");
    EXPECT_EQ(cents_text(-5), "-0.05");
    EXPECT_EQ(cents_text(123456), "1234.56");
    EXPECT_EQ(cents_text(-100), "-1.00");
    EXPECT_EQ(cents_text(INT64_MIN), "-92233720368547758.08");
}

TEST(ExportShipTo, StateAndZipFromTheLocalityFields) {
    struct Case {
        const char *line5, *line6, *code1, *code2, *state, *zip;
    } cases[] = {
        {"MINNEAPOLIS", "MN", "55401", "", "MN", "55401"},
        {"st. paul", "mn", "55101-1234", "", "MN", "55101"},
        {"ST PAUL, MN 55101", "", "", "", "MN", "55101"},
        {"SAINT PAUL", "", "", "55101", "unknown", "55101"},
        {"FARGO", "", "ND", "58102", "ND", "58102"},
        {"", "", "", "", "unknown", "unknown"},
        {"MADISON", "WISCONSIN", "5370", "", "unknown", "unknown"},
        {"MADISON", "WI", "537030", "53703", "WI", "53703"},
        {"TORONTO ON", "", "M5V 2T6", "", "ON", "unknown"},
    };
    for (const Case& c : cases) {
        const ShipToPlace p = ship_to_place(c.line5, c.line6, c.code1, c.code2);
        EXPECT_EQ(p.state, c.state) << c.line5 << "|" << c.line6 << "|" << c.code1;
        EXPECT_EQ(p.zip, c.zip) << c.line5 << "|" << c.line6 << "|" << c.code1;
    }
}

// Texts are trimmed and converted eight bytes at a time: every byte that is
// no printable ASCII, at every place of texts shorter and longer than eight,
// comes out as its own UTF-8 form, and only trailing blanks are dropped.
TEST(ExportText, EveryByteAtEveryPlaceAsItsUtf8Form) {
    for (size_t len = 1; len <= 19; ++len) {
        for (size_t at = 0; at < len; ++at) {
            for (int c : {0, 1, 31, 32, 126, 127, 128, 0xB3, 0xFF}) {
                std::string s(len, 'a');
                s[at] = static_cast<char>(c);
                std::string expected;
                for (unsigned char b : s) expected += utf8_of(b);
                std::string out = "x";
                append_utf8(out, s);
                EXPECT_EQ(out, "x" + expected) << len << " " << at << " " << c;
            }
            std::string padded(len, ' ');
            padded[at] = 'z';
            EXPECT_EQ(stored_text(padded), padded.substr(0, at + 1)) << len << " " << at;
        }
        EXPECT_EQ(stored_text(std::string(len, ' ')), "") << len;
    }
}

TEST(ExportText, OrderDaysAsYearMonthDayWithTheirLeadingZeros) {
    EXPECT_EQ(iso_day(1994, 3, 7), "1994-03-07");
    EXPECT_EQ(iso_day(2005, 12, 31), "2005-12-31");
    EXPECT_EQ(iso_day(999, 10, 1), "0999-10-01");
}

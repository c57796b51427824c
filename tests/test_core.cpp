// Shared helpers: code page 437 case maps, padding, overlay, numbers, tables.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "core/constants.h"
#include "core/line_reader.h"
#include "core/money.h"
#include "core/number.h"
#include "core/text.h"
#include "platform/fake/fake_platform.h"

using namespace qvx;

TEST(Text, CaseMapsCoverTheSevenAccentedLetters) {
    EXPECT_EQ(to_upper("abc xyz \x84\x94\x81\x82\xA4\x86\x87 1!"), "ABC XYZ \x8E\x99\x9A\x90\xA5\x8F\x80 1!");
    EXPECT_EQ(to_lower("ABC \x8E\x99\x9A\x90\xA5\x8F\x80 \xE1"), "abc \x84\x94\x81\x82\xA4\x86\x87 \xE1");
}

TEST(Text, TrimPadAlignAndOverlay) {
    EXPECT_EQ(trim("  a b \t "), "a b \t");  // blanks only
    EXPECT_EQ(pad("ACME.LBL", 12), "ACME.LBL    ");
    EXPECT_EQ(pad("ABCDEFGHIJKLMN", 12), "ABCDEFGHIJKL");
    EXPECT_EQ(right_align("7.25", 9), "     7.25");
    EXPECT_EQ(right_align("1234567", 6), "234567");
    Text line = blanks(10);
    overlay(line, 8, "ABCDEF");
    EXPECT_EQ(line, "       ABC");
    overlay(line, 11, "X");  // beyond the end: nothing
    EXPECT_EQ(line, "       ABC");
    EXPECT_EQ(replace_all(" ST ST x", " ST ", " Street "), " Street ST x");
}

TEST(Number, NumberText) {
    struct Case { float v; const char* text; } cases[] = {
        {0, " 0"}, {5, " 5"}, {53, " 53"}, {-3, "-3"}, {2.5f, " 2.5"}, {0.5f, " .5"},
        {1234567, " 1234567"}, {-0.1f, "-.1"}, {12345678, " 1.234568E+07"},
        {-HUGE_VALF, "-INF"},  // too many digits read: no digits to show, and no stray memory read
    };
    for (auto& c : cases) EXPECT_EQ(number_text(c.v), c.text) << c.v;
    EXPECT_EQ(quantity_text(5), "5");
    EXPECT_EQ(quantity_text(-4), "-4");  // the minus sign is kept
}

TEST(Number, Masks) {
    struct Case { float v; std::string_view mask; const char* text; } cases[] = {
        {0, kMask6, "     0.00"}, {-12.5f, kMask4, " -12.50"}, {40, kMask7, "     40.00"},
        {0.125f, kMask6, "     0.12"},  // ties to even
        {0.375f, kMask6, "     0.38"},
        {1234567.5f, kMask6, "%1234567.50"},  // too wide: printed whole after "%"
        {7.25f, kMask6, "     7.25"},
    };
    for (auto& c : cases) EXPECT_EQ(format_mask(c.v, c.mask), c.text) << c.v;
    EXPECT_EQ(money_text(25, kMask7, 10), "     25.00");
}

TEST(Number, ReadingAndRounding) {
    struct Case { const char* text; float v; } cases[] = {
        {"   -12.50", -12.5f}, {"", 0}, {"abc", 0}, {"  12x", 12}, {"1.2.3", 1.2f},
        {"+7", 7}, {"-.5", -0.5f}, {"- 5", 0}, {"%1234.00", 0},
        {"-1000000000000000000000000000000000000000", -HUGE_VALF},  // beyond single precision
    };
    for (auto& c : cases) EXPECT_EQ(read_number(c.text), c.v) << c.text;
    EXPECT_EQ(read_field("   -12.50  "), -12.5f);
    float q = 0;
    add_quantity(q, 2);
    add_quantity(q, 3.7f);
    EXPECT_EQ(q, 5.0f);
    add_quantity(q, -0.5f);
    EXPECT_EQ(q, 4.0f);  // rounded down, toward minus infinity
}

TEST(Money, AmountsAreReadDigitForDigit) {
    struct Case { const char* text; int64_t cents; } cases[] = {
        {"   -12.50", -1250}, {"", 0}, {"abc", 0}, {"  12x", 1200}, {"1.2.3", 120}, {"+7", 700},
        {"-.5", -50}, {"- 5", 0}, {"%1234.00", 0}, {"%%%%%%%%%", 0}, {"999999.99", 99999999},
        {"9999999999", 999999999900},  // beyond single precision, still exact
        {"0.125", 12}, {"0.135", 14}, {"-0.125", -12}, {"1.0051", 101},  // more decimals: to even
        {"000000012.5", 1250},
        // Around the limits of the digits kept: 15 whole, 9 decimals, 18 in all.
        {"123456789012345", 12345678901234500}, {"1234567890123456", 99999999999999900},
        {"0.123456789", 12}, {"-0.1250000001", -12}, {"123456789.125", 12345678912},
        {"12345678.123456789", 1234567812}, {"123456789.123456789", 12345678912},
        {"000000000000000000012.34", 1234}, {"   +42.", 4200}, {"7.5e3", 750}, {"          ", 0},
    };
    for (auto& c : cases) EXPECT_EQ(to_money(read_amount(c.text)), cents(c.cents)) << c.text;
    EXPECT_EQ(to_money(read_amount_field("   3.10   ")), cents(310));
    // A whole part longer than any field reads as the largest amount, not as garbage.
    EXPECT_EQ(to_money(read_amount(Text(40, '9'))), cents(99999999999999900));
}

// The stored forms are read by a shorter way: a character after the text,
// which ends the reading, leaves only the general way, and the two must
// agree on every text, scale and all.
TEST(Money, StoredFieldsReadAsTheGeneralRuleReadsThem) {
    const std::string_view alphabet = "   0123456789.-+";
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    auto same = [](std::string_view t) {
        Amount stored = read_amount(t), general = read_amount(Text(t) + "#");
        // The inline reading of the fields of an order read whole, at their widths.
        Amount field = t.size() == 9 ? read_stored_amount<9>(t.data()) : t.size() == 10 ? read_stored_amount<10>(t.data()) : stored;
        EXPECT_EQ(stored.units, general.units) << '"' << t << '"';
        EXPECT_EQ(stored.scale, general.scale) << '"' << t << '"';
        EXPECT_TRUE(field.units == stored.units && field.scale == stored.scale) << '"' << t << '"';
        return stored.units == general.units && stored.scale == general.scale && field.units == stored.units &&
               field.scale == stored.scale;
    };
    for (int i = 0; i < 100000; ++i) {
        size_t n = next() % 20, blanks = next() % (n + 1);
        Text t(blanks, ' ');
        while (t.size() < n) t += alphabet[next() >> 8 & 15];
        if (n > 3 && next() % 2) t[n - 3] = '.';  // mostly two decimals, as stored
        if (next() % 4 == 0 && blanks < n) t[blanks] = "-+"[next() & 1];
        ASSERT_TRUE(same(t));
    }
    for (std::string_view t : {"   183.66", "  -12.00", "0000000000000.01", "9999999999999.99", "99999999999999.99",
                               "999999999999999.99", "        .00", "-.50", " - 1.00", "1 2.00", "+-1.00", "12.3a",
                               // characters beside the digits in the code table, anywhere in the whole part
                               "  1/345678.00", "12:4567890.00", " 123456\xB7.00", "\xB1" "234567890123.99", "  12345@.01"})
        for (std::string_view s = t; !s.empty(); s.remove_prefix(1)) same(s);
}

TEST(Money, SumsStayExactToTheCentAtAnySize) {
    // Sums where single precision first drops cents, then dollars.
    struct Case { const char* start; std::vector<const char*> add; const char* text; } cases[] = {
        {"131071.99", {"0.01", "0.01"}, "131072.01"},
        {"262143.99", {"0.01", "0.01", "0.03"}, "262144.04"},
        {"300000.00", {"0.01", "0.01", "0.01", "0.01", "0.01", "0.01", "0.01", "0.01", "0.01", "0.01"}, "300000.10"},
        {"9999999.98", {"0.01"}, "9999999.99"},
        {"9999999.99", {"0.01"}, "%10000000.00"},
        {"4026612.37", {"-4026612.36"}, "0.01"},
        {"0.01", {"0.005"}, "0.02"},  // 0.015: a tie goes to the even cent
        {"0.00", {"0.005"}, "0.00"},
    };
    for (auto& c : cases) {
        Money s = to_money(read_amount(c.start));
        for (const char* a : c.add) add_money(s, read_amount(a));
        EXPECT_EQ(trim_left(mask_text(s, 10)), c.text) << c.start;
    }
    // A sum stops at the largest value either way, whether the amount has
    // cents or more decimals, and comes back from it exactly.
    constexpr int64_t kMost = std::numeric_limits<int64_t>::max(), kLeast = std::numeric_limits<int64_t>::min();
    struct Edge { int64_t start; const char* add; int64_t sum; } edges[] = {
        {kMost - 1, "0.05", kMost}, {kMost - 1, "0.006", kMost}, {kLeast + 1, "-0.05", kLeast},
        {kLeast + 1, "-0.0051", kLeast}, {kMost, "-0.01", kMost - 1}, {kMost, "-0.015", kMost - 1},
        {kLeast, "0.01", kLeast + 1}, {-1, "0.015", 0}, {-2, "-0.005", -2}, {-3, "0.005", -2},
    };
    for (const Edge& e : edges) {
        Money s = cents(e.start);
        add_money(s, read_amount(e.add));
        EXPECT_EQ(s, cents(e.sum)) << e.start << " + " << e.add;
    }
    EXPECT_EQ(cents(kMost) + cents(1), cents(kMost));
    EXPECT_EQ(cents(kLeast) - cents(1), cents(kLeast));
    // 118 000 orders of 34.13 add up to 4 027 340.00 exactly.
    Money year;
    for (int i = 0; i < 118000; ++i) add_money(year, read_amount("34.13"));
    EXPECT_EQ(mask_text(year, 10), "4027340.00");
    // Sums that are not rounded keep every digit until they are shown.
    ExactSum card;
    card.add(read_amount("0.005"));
    card.add(read_amount("0.005"));
    EXPECT_EQ(card.rounded(), cents(1));
    EXPECT_EQ(card.rounded_minus_from(cents(100)), cents(99));
}

TEST(Money, FiguresAtEveryDigitCountPrintTheirCents) {
    // Around the sizes where the digits are taken in other steps, and at the
    // ends of the range: the figure is its cents written out plainly.
    auto plain = [](int64_t c) {
        uint64_t u = c < 0 ? 0 - static_cast<uint64_t>(c) : static_cast<uint64_t>(c);
        Text cents = std::to_string(u % 100);
        return (c < 0 ? "-" : "") + std::to_string(u / 100) + "." + (cents.size() < 2 ? "0" : "") + cents;
    };
    constexpr int64_t kMost = std::numeric_limits<int64_t>::max(), kLeast = std::numeric_limits<int64_t>::min();
    std::vector<int64_t> values = {0, kMost, kLeast, kLeast + 1};
    int64_t p = 1;  // 10 to the power k
    for (int k = 0; k <= 18; ++k, p = k <= 18 ? p * 10 : p)
        for (int64_t v : {p - 1, p, p + 1}) values.insert(values.end(), {v, -v});
    for (int64_t c : values) {
        const Text text = plain(c);
        EXPECT_EQ(mask_text(cents(c), 30), Text(30 - text.size(), ' ') + text) << c;
        EXPECT_EQ(money_field(cents(c), 30, 32), Text(32 - text.size(), ' ') + text) << c;
    }
}

TEST(Money, AFigureTooWideForItsFieldIsAllOverflowMarks) {
    // Every mask width: the widest figure that fits, and the next cent up, for
    // both signs. The mask text marks it and prints it whole; the field it is
    // shown in keeps no digit of it.
    struct Case { size_t width; int64_t fits; } cases[] = {{7, 999999}, {8, 9999999}, {9, 99999999}, {10, 999999999}};
    for (auto& c : cases) {
        for (int64_t sign : {1, -1}) {
            int64_t fits = sign > 0 ? c.fits : c.fits / 10;  // the minus sign takes a character
            Text shown = money_field(cents(sign * fits), c.width, c.width);
            EXPECT_EQ(shown.size(), c.width);
            EXPECT_EQ(shown.find('%'), Text::npos) << shown;
            EXPECT_EQ(to_money(read_amount(shown)), cents(sign * fits)) << shown;
            Money wide = cents(sign * (fits + 1));
            EXPECT_EQ(mask_text(wide, c.width)[0], '%') << c.width;
            EXPECT_EQ(to_money(read_amount(mask_text(wide, c.width).substr(1))), wide);  // printed whole
            EXPECT_EQ(money_field(wide, c.width, c.width), Text(c.width, '%'));
            EXPECT_EQ(read_field(money_field(wide, c.width, c.width)), 0.0f);  // an average of it reads 0
        }
    }
    EXPECT_EQ(money_field(cents(1234567890), 9, 13), " %12345678.90");  // a wider field shows it marked
    EXPECT_EQ(money_text(1234567.5f, kMask6, 9), "%%%%%%%%%");
    EXPECT_EQ(fit_field("1234567", 6), "%%%%%%");
    EXPECT_EQ(fit_field("123456", 6), "123456");
}

TEST(Tables, CollationMonthsAndBlankRecords) {
    const Text& c = collation_string();
    ASSERT_EQ(c.size(), 256u);
    EXPECT_EQ(c.substr(0, 40), "\xC4" "0123456789.ABCDEFGHIJKLMNOPQRSTUVWXYZ_ ");
    EXPECT_EQ(c[40], '\0');
    EXPECT_EQ(c[72], '!');
    // Weights: "." before digits before capitals before the blank before "!".
    EXPECT_LT(collation_weight('.'), collation_weight('0'));
    EXPECT_LT(collation_weight('9'), collation_weight('A'));
    EXPECT_LT(collation_weight('Z'), collation_weight(' '));
    EXPECT_LT(collation_weight(' '), collation_weight('!'));
    EXPECT_EQ(month_name(2), " February");
    EXPECT_EQ(month_name(5), "      May");
    EXPECT_EQ(month_name(9), "September");
    EXPECT_EQ(blank_item_entry().size(), 83u);
    EXPECT_EQ(blank_logon_record().size(), 74u);
    EXPECT_EQ(base36_digit(12), 'C');
    EXPECT_EQ(base36_digit(31), 'V');
}

TEST(LineReader, LineEndsBoundsAndPastEnd) {
    FakePlatform fp;
    fp.dir.write("a.txt", "one\r\ntwo\nthree\rfour" + std::string(100, 'x'));
    std::unique_ptr<File> f;
    ASSERT_EQ(fp.fs.open("A.TXT", OpenMode::Read, &f), 0);  // case-insensitive
    LineReader r(*f, 10);
    Text line;
    std::vector<Text> got;
    while (r.read_line(&line) == 0) got.push_back(line);
    EXPECT_EQ(got, (std::vector<Text>{"one", "two", "three", "fourxxxxxx"}));
    EXPECT_EQ(r.read_line(&line), kInputPastEnd);
}

TEST(DosNames, EightThreeMatchAndLocalNames) {
    EXPECT_TRUE(is_dos_name("ACME.SLR"));
    EXPECT_TRUE(is_dos_name("a_b-1.x"));
    EXPECT_FALSE(is_dos_name("TOOLONGNAME.SLR"));
    EXPECT_FALSE(is_dos_name("A.SLRX"));
    EXPECT_FALSE(is_dos_name(".hidden"));
    EXPECT_FALSE(is_dos_name("has space.txt"));
    EXPECT_TRUE(dos_match("*.SLR", "ACME.SLR"));
    EXPECT_TRUE(dos_match("*.slr", "ACME.SLR"));
    EXPECT_FALSE(dos_match("*.SLR", "ACME.SL"));
    EXPECT_TRUE(dos_match("*.*", "README"));
    EXPECT_TRUE(dos_match("RPRTSLOG.TMP", "RPRTSLOG.TMP"));
    EXPECT_FALSE(dos_match("RPRTSLOG.TMP", "RPRTSL0G.TMP"));
    for (const char* bad : {"..\\X.SLR", "A/B.SLR", "C:X.SLR", "..", "\\ETC.SLR"})
        EXPECT_FALSE(is_local_name(bad)) << bad;
    EXPECT_TRUE(is_local_name("ACME.SLR    "));
}

TEST(HostFileSystem, ResolvesCaseInsensitivelyAndKeepsDosRules) {
    FakePlatform fp;
    fp.dir.write("1994/shop.a03", "x");
    fp.dir.write("Out.Dir/old.lbl", "y");
    std::unique_ptr<File> f;
    EXPECT_EQ(fp.fs.open("1994\\SHOP.A03", OpenMode::Read, &f), 0);
    EXPECT_EQ(fp.fs.open("1995\\SHOP.A03", OpenMode::Read, &f), kPathNotFound);
    EXPECT_EQ(fp.fs.open("1994\\SHOP.A04", OpenMode::Read, &f), kFileNotFound);
    std::vector<DirEntry> list;
    ASSERT_EQ(fp.fs.list("OUT.DIR\\*.*", false, &list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "OLD.LBL");
    EXPECT_EQ(fp.fs.make_dir("OUT.DIR"), kPathFileAccess);  // exists already
    fp.dir.write("A.TMP", "1");
    fp.dir.write("B.TMP", "2");
    EXPECT_EQ(fp.fs.rename("A.TMP", "B.TMP"), kFileAlreadyExists);  // never replaces
    EXPECT_EQ(fp.dir.read("B.TMP"), "2");
    // Closing all files makes later operations on them fail.
    ASSERT_EQ(fp.fs.open("B.TMP", OpenMode::Read, &f), 0);
    fp.fs.close_all();
    size_t got;
    char c;
    EXPECT_EQ(f->read(&c, 1, &got), kBadFileNumber);
}

TEST(HostFileSystem, DriveRootIsTheChosenFolder) {
    TempDir d;
    d.write("REPLACE.QVX", "ST=Street\r\n");
    d.write("data/1994/ACME.A03", "");
    const std::string top = std::filesystem::canonical(d.path()).string();
    std::string root, error;
    EXPECT_TRUE(drive_root_from(nullptr, &root, &error));
    EXPECT_EQ(root, "/");
    EXPECT_TRUE(drive_root_from("", &root, &error));
    EXPECT_EQ(root, "/");
    for (const std::string& bad : {d.path() + "/none", d.path() + "/REPLACE.QVX"}) {
        EXPECT_FALSE(drive_root_from(bad.c_str(), &root, &error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
    ASSERT_TRUE(drive_root_from((d.path() + "/data/..").c_str(), &root, &error));
    EXPECT_EQ(root, top);

    HostFileSystem plain(top + "/data");
    EXPECT_EQ(plain.host_path("\\REPLACE.QVX"), "/REPLACE.QVX");

    HostFileSystem fs(top + "/data");
    fs.set_drive_root(root);
    EXPECT_EQ(fs.host_path("\\REPLACE.QVX"), top + "/REPLACE.QVX");
    uint8_t attr = 0;
    EXPECT_EQ(fs.attributes("\\replace.qvx", &attr), kOk);
    EXPECT_EQ(fs.attributes("\\DATA\\1994\\ACME.A03", &attr), kOk);
    // Host paths, as current_dir() gives them, are not affected.
    const std::string here = fs.current_dir();
    EXPECT_EQ(fs.host_path(here + "/1994"), here + "/1994");
    EXPECT_FALSE(fs.at_root());
    ASSERT_EQ(fs.change_dir(".."), kOk);
    EXPECT_TRUE(fs.at_root());  // the drive has nothing above its root
    ASSERT_EQ(fs.change_dir(here), kOk);
    ASSERT_EQ(fs.change_dir("\\"), kOk);
    EXPECT_EQ(fs.current_dir(), top);
}

// The sample-data generator: stored layout byte for byte, determinism, the edge mix, the demo.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/fake/fake_platform.h"

namespace fs = std::filesystem;
using qvx::TempDir;

namespace {

// Runs the built generator through the shell and returns its exit code, or -1 if it did not exit
// normally. The arguments go in unquoted, so a value with a blank needs quotes of its own, as the
// --user option below has.
int run_gen(const std::string& args) {
    std::string cmd = std::string(QVX_BUILD_DIR) + "/qvxgen " + args + " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Maps each path, relative to the folder, to the file's bytes. Trees in two different temporary
// folders can thus be compared directly; empty directories leave no trace in the map.
std::map<std::string, std::string> tree(const TempDir& d) {
    std::map<std::string, std::string> files;
    for (auto& e : fs::recursive_directory_iterator(d.path()))
        if (e.is_regular_file()) {
            std::string rel = fs::relative(e.path(), d.path()).string();
            files[rel] = d.read(rel);
        }
    return files;
}

// One order record as the report module walks the order area.
struct Record {
    // The line has its 704 characters without the line end. An entry is the 82-character middle
    // part of an item line.
    std::string line;
    std::vector<std::string> entries;
};

// Walks a day file by byte positions: order lines of 706 bytes, item lines
// of 91, the end line last. Stray item lines at an order position are counted.
struct DayWalk {
    std::vector<Record> orders;
    int strays = 0;
    bool ended = false;
};

DayWalk walk_day(const std::string& d) {
    DayWalk w;
    // Orders begin after a head of fixed size. A file of exactly 3644 bytes gives no orders and
    // leaves ended false.
    size_t p = 3644;
    // Takes n characters and checks the CR LF behind them. The checks only record a failure and go
    // on, but substr throws if the position lies beyond the data, so a badly cut file cannot keep
    // the walk going.
    auto line_at = [&](size_t at, size_t n) {
        EXPECT_LE(at + n + 2, d.size());
        EXPECT_EQ(d.substr(at + n, 2), "\r\n") << "line end at " << at + n;
        return d.substr(at, n);
    };
    while (p < d.size()) {
        // The end line has to be recognised before the order branch, which would otherwise try to
        // read 704 characters from it.
        if (d.compare(p, 11, "<< END >>\r\n") == 0) {
            w.ended = true;
            EXPECT_EQ(p + 11, d.size());
            break;
        }
        // The cast is needed where char is signed: byte 221 would then compare as -35 and no item
        // line would be found.
        if (uint8_t(d[p]) == 221) {
            line_at(p, 89);
            ++w.strays;
            p += 91;
            continue;
        }
        Record r{line_at(p, 704), {}};
        p += 706;
        // An order takes 100 item lines at most. With 101 of them, the last is left at an order
        // position, where the outer loop counts it as a stray.
        while (r.entries.size() < 100 && p < d.size() && uint8_t(d[p]) == 221) {
            // Of the 89 characters, the first 5 and the last 2 are dropped: 5 + 82 + 2 = 89. With
            // the line end, the step is 91.
            r.entries.push_back(line_at(p, 89).substr(5, 82));
            p += 91;
        }
        w.orders.push_back(r);
    }
    return w;
}

TEST(Generator, DayFilesFollowTheStoredLayoutAndBase36Names) {
    TempDir d;
    // The four days cross a year end, and at 100 percent each gives a file. The extension is the
    // month as one base-36 digit and the day as two: December 30 is C30 and January 1 is 101, in
    // the folder of its own year.
    ASSERT_EQ(run_gen("--sellers 2 --from 12-30-1995 --to 01-02-1996 --day-percent 100 "
                      "--orders 1-3 --items 0-12 --sprinkle 0 " + d.path()),
              0);
    for (const char* rel : {"1995/ACME.C30", "1995/ACME.C31", "1996/ACME.101", "1996/ACME.102",
                            "1996/BAYSIDE.101", "ACME.SLR", "BAYSIDE.SLR"})
        EXPECT_TRUE(d.exists(rel)) << rel;
    std::string day = d.read("1996/BAYSIDE.101");
    std::string slr = d.read("BAYSIDE.SLR");
    // The day file's copy of the seller header: 242 characters at offset 1050.
    EXPECT_EQ(day.substr(1050, 30), "Bayside Kitchenware           ");
    EXPECT_EQ(day.substr(1050 + 242, 2), "\r\n");
    EXPECT_EQ(day.substr(1050 + 200, 12), "800-555-0101");
    // The seller file: ten header lines from offset 371, values from column 21.
    EXPECT_EQ(slr.substr(371 + 20, 30), "Bayside Kitchenware           ");
    // Header lines are 52 bytes apart, so the second value begins at 371 + 52 + 20 = 443.
    EXPECT_EQ(slr.substr(371 + 52 + 20, 30), "Mail Order Division           ");
    DayWalk w = walk_day(day);
    EXPECT_TRUE(w.ended);
    EXPECT_EQ(w.strays, 0);
    ASSERT_FALSE(w.orders.empty());
    for (const Record& r : w.orders) {
        EXPECT_EQ(r.line.substr(0, 3), "611");  // year digit, month 1, day 1
        // The order line stores its own item count in six characters, which must agree with the
        // lines that follow. With 12 items at most, the walker's limit of 100 does not disturb the
        // comparison.
        EXPECT_EQ(std::stoi(r.line.substr(632, 6)), int(r.entries.size()));
    }
}

TEST(Generator, SameSeedSameBytesOtherSeedOtherBytes) {
    TempDir a, b, c;
    std::string opts = "--edge --sellers 3 --days 6 ";
    ASSERT_EQ(run_gen(opts + "--seed 5 " + a.path()), 0);
    ASSERT_EQ(run_gen(opts + "--seed 5 " + b.path()), 0);
    ASSERT_EQ(run_gen(opts + "--seed 6 " + c.path()), 0);
    auto ta = tree(a), tb = tree(b), tc = tree(c);
    EXPECT_GT(ta.size(), 10u);
    // The maps are compared inside EXPECT_TRUE, which keeps whole binary files out of a failure
    // message.
    EXPECT_TRUE(ta == tb);
    EXPECT_FALSE(ta == tc);
}

TEST(Generator, EdgeMixHoldsEveryCase) {
    TempDir d;
    ASSERT_EQ(run_gen("--edge --sellers 3 --from 10-01-1994 --days 8 " + d.path()), 0);
    DayWalk first = walk_day(d.read("1994/ACME.A01"));
    // The flags collect over all orders of the first day, so each case needs to occur only once
    // somewhere in that file.
    std::set<size_t> sizes;
    bool cancelled = false, due = false, card = false, accented = false, lower = false;
    bool blank_between = false;
    std::set<std::string> markers;
    for (const Record& r : first.orders) {
        sizes.insert(r.entries.size());
        cancelled |= r.line.substr(0, 10) == "* CANCEL *";
        due |= r.line.substr(694, 9).find('-') != std::string::npos;
        card |= r.line.substr(572, 4) != "    ";
        for (unsigned char ch : r.line.substr(80, 224)) {
            accented |= ch == 130 || ch == 164 || ch == 129 || ch == 148 || ch == 134;
            lower |= ch >= 'a' && ch <= 'z';
        }
        bool seen_blank = false;
        for (const std::string& e : r.entries) {
            bool blank = e.substr(0, 12) == std::string(12, ' ');
            // The order of these two steps matters: an entry is tested against the blanks before
            // it and only then counted itself. For item, blank, item the flag is set at the third;
            // blanks at the end of an order do not set it.
            blank_between |= seen_blank && !blank;
            seen_blank |= blank;
            markers.insert(e.substr(0, 2));
        }
    }
    for (size_t n : {0, 10, 11, 100}) EXPECT_TRUE(sizes.count(n)) << n << " items";
    EXPECT_TRUE(cancelled && due && card && accented && lower && blank_between);
    for (const char* m : {"< ", " [", "[ ", "\xC5<", " <", "\xB3["})
        EXPECT_TRUE(markers.count(m)) << m;
    // One stray is the trace of a 101st item line, since the walker stops an order at 100.
    EXPECT_EQ(first.strays, 1);  // the line after the order of 100 items
    EXPECT_EQ(walk_day(d.read("1994/ACME.A02")).strays, 1);
    // Two different kinds of empty day: the head alone without an end line, and on the next day
    // the head followed directly by the end line.
    EXPECT_EQ(d.read("1994/ACME.A03").size(), 3644u);
    EXPECT_EQ(d.read("1994/ACME.A04").substr(3644), "<< END >>\r\n");
    EXPECT_TRUE(d.exists("NORTHERN.SLR"));  // a base name of 8 characters
}

TEST(Generator, OddNumbersLeaveTheStoredNumberForm) {
    TempDir d;
    ASSERT_EQ(run_gen("--sellers 1 --days 3 --day-percent 100 --orders 5 --items 3 "
                      "--odd-numbers 100 " + d.path()),
              0);
    int regular = 0, odd = 0;
    for (const Record& r : walk_day(d.read("1994/ACME.A01")).orders) {
        std::string f = r.line.substr(648, 9);  // the discount field
        // The regular form is right-aligned with two decimals, such as five blanks and 4.50: a
        // blank in front and the point third from the end. Anything else counts as odd.
        bool two_decimals = f.size() > 3 && f[f.size() - 3] == '.' && f.front() == ' ';
        (two_decimals ? regular : odd)++;
        // An odd number must still fill its field exactly, or all later positions in the order
        // line would shift.
        EXPECT_EQ(r.line.size(), 704u);
    }
    EXPECT_GT(odd, 0);
}

TEST(Generator, SessionFileHasFourLinesAndA74CharacterLogonRecord) {
    TempDir d;
    ASSERT_EQ(run_gen("--sellers 2 --session-seller 2 --user \"ANA LOPEZ\" --logon MX07 "
                      "--to 10-03-1994 " + d.path()),
              0);
    std::string s = d.read("RPRTSLOG.TMP");
    EXPECT_EQ(s, "\"MX07\"  \"ANA LOPEZ               \"  \"10-03-1994\"  \"REPORTS   \"  "
                 "\"08:00:00\"\r\nBAYSIDE.SLR\r\n10-03-1994\r\n08:00:00\r\n");
    // The record adds up as 6 + 26 + 12 + 12 + 10 characters for the five quoted fields, plus four
    // gaps of two blanks: 66 + 8 = 74.
    EXPECT_EQ(s.find("\r\n"), 74u);
    TempDir none;
    ASSERT_EQ(run_gen("--no-session " + none.path()), 0);
    EXPECT_FALSE(none.exists("RPRTSLOG.TMP"));
}

TEST(Generator, DemoHasOrdersForTodayAndTheWeek) {
    TempDir d;
    std::string dir = d.path() + "/demo";
    ASSERT_EQ(run_gen("--demo " + dir), 0);
    std::time_t now = std::time(nullptr);
    int sellers = 0;
    for (auto& e : fs::directory_iterator(dir))
        sellers += e.path().extension() == ".SLR";
    EXPECT_EQ(sellers, 3);
    EXPECT_TRUE(fs::exists(dir + "/RPRTSLOG.TMP"));
    for (int back = 0; back < 7; ++back) {
        std::time_t t = now - back * 86400;
        std::tm tm{};
        localtime_r(&t, &tm);
        const char* b36 = "0123456789ABC";
        char name[64];
        // tm_mon counts from 0, so 1 is added before the digit is looked up: October is 9, which
        // gives index 10 and the letter A.
        std::snprintf(name, sizeof name, "/%04d/ACME.%c%02d", tm.tm_year + 1900,
                      b36[tm.tm_mon + 1], tm.tm_mday);
        ASSERT_TRUE(fs::exists(dir + name)) << name;
        if (back == 0) {
            std::ifstream f(dir + name, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(f)), {});
            EXPECT_FALSE(walk_day(bytes).orders.empty());
        }
    }
}

// A demo made again: the session file is put back, orders are added from
// the day after the last one up to today (four weeks at most), and what the
// user made or changed in the folder stays.
TEST(Generator, DemoMadeAgainIsReadyForToday) {
    TempDir d;
    const std::string dir = d.path() + "/demo";
    // The --today option fixes the date, so the test can move through the months without depending
    // on the real clock.
    auto demo = [&](const char* today) { return run_gen("--demo " + dir + " --today " + today); };
    auto session_date = [&] {  // line 3 of the session file
        const std::string t = d.read("demo/RPRTSLOG.TMP");
        const size_t at = t.find("\r\n", t.find("\r\n") + 2) + 2;
        return t.substr(at, 10);
    };
    ASSERT_EQ(demo("03-01-2025"), 0);
    EXPECT_TRUE(fs::exists(dir + "/2025/ACME.301"));
    EXPECT_NE(d.read("demo/REPLACE.QVX").find("MPLS=Minneapolis\r\n"), std::string::npos);
    // The user's changes are made before the snapshot, so the later comparisons also show that
    // they survive. The session file is removed first and is therefore not part of it.
    d.write("demo/REPLACE.QVX", "ST=Street\r\n");
    d.write("demo/ACME.DIR/ACME.ORD", "a report");
    fs::remove(dir + "/RPRTSLOG.TMP");
    const auto before = tree(d);

    ASSERT_EQ(demo("03-01-2025"), 0);  // up to date: only the session file comes back
    auto after = tree(d);
    EXPECT_EQ(session_date(), "03-01-2025");
    after.erase("demo/RPRTSLOG.TMP");
    EXPECT_EQ(after, before);

    ASSERT_EQ(demo("03-05-2025"), 0);
    after = tree(d);
    for (const char* day : {"ACME.302", "ACME.303", "ACME.304", "ACME.305", "CEDAR.305"})
        EXPECT_TRUE(after.count(std::string("demo/2025/") + day)) << day;
    // Indexing a missing name yields an empty string, so a file that was deleted fails here just
    // like one that was changed.
    for (const auto& [name, bytes] : before) EXPECT_EQ(after[name], bytes) << name;
    EXPECT_EQ(session_date(), "03-05-2025");

    ASSERT_EQ(demo("09-05-2025"), 0);  // months later: the last four weeks only
    after = tree(d);
    EXPECT_TRUE(after.count("demo/2025/ACME.905"));
    // Four weeks ending on September 5 begin on August 9, so August 8 is the first day that must
    // be left out.
    EXPECT_FALSE(after.count("demo/2025/ACME.808") + after.count("demo/2025/ACME.601"));

    d.write("other/NOTES.TXT", "mine");  // a folder that holds something else
    // A folder with foreign contents is refused with exit code 1, as distinct from the 2 for bad
    // arguments.
    EXPECT_EQ(run_gen("--demo " + d.path() + "/other"), 1);
    EXPECT_EQ(fs::directory_iterator(d.path() + "/other")->path().filename(), "NOTES.TXT");
}

TEST(Generator, RejectsBadArguments) {
    TempDir d;
    // In order: no folder, a month of 13, a range that runs backwards, an option without its
    // value, an unknown option, and a start date after the end date.
    for (const char* args : {"", "--from 13-01-1994 x", "--orders 5-2 x", "--sellers", "--bogus x",
                             "--from 10-05-1994 --to 10-01-1994 x"})
        EXPECT_EQ(run_gen(std::string(args)), 2) << args;
    EXPECT_EQ(run_gen("--help"), 0);
}

}  // namespace

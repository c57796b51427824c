// Reading day files: the seller header copy, the order walk by byte counts,
// cancelled orders, stray lines, the 100-item limit and damaged files.
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "core/constants.h"
#include "engine/order_reading.h"
#include "engine/start_run.h"
#include "reports/report_numbers.h"
#include "test_engine_support.h"

using namespace qvx;
using namespace qvx::test;

namespace {

struct Walk {
    RunFixture f;
    // Runs START over one day file holding these bytes; labels record the orders.
    void run(const Text& bytes) {
        f.select({kLabelsReport});
        f.fp.dir.write("1994/ACME.A03", bytes);
        run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    }
    float orders() const { return f.app.run.run_stats.orders; }
    float item_lines() const { return f.app.run.run_stats.item_lines; }
    Text labels() const { return f.file("OUTPUT.DIR/ACME.LBL"); }
};

TestOrder numbered(const char* number, const char* name, int items) {
    TestOrder o(number);
    o.set(field::ship(1), name);
    for (int i = 1; i <= items; ++i) o.item("C" + std::to_string(i), "ITEM", "1", "1.00", "1.00");
    return o;
}

}  // namespace

TEST(OrderReading, DayFilePathsUseBase36MonthsAndTwoDigitDays) {
    struct Case { int m, d, y; const char* path; } cases[] = {
        {10, 3, 1994, "1994\\SHOP.A03"}, {12, 31, 1995, "1995\\SHOP.C31"}, {1, 1, 1996, "1996\\SHOP.101"}};
    for (auto& c : cases) EXPECT_EQ(day_file_path("SHOP.SLR    ", c.m, c.d, c.y), c.path);
    EXPECT_EQ(day_file_path("NODOT", 12, 25, 1994), "1994\\C25");
}

TEST(OrderReading, WalksOrderRecordsByTheirByteCounts) {
    struct Case {
        const char* what;
        Text bytes;
        float orders, item_lines;
        const char* first_label;  // ship-to line 1 of the first label, "" for none
        bool fails = false;       // the read fails into the error handling (given up with TAB)
    };
    TestOrder cancelled = numbered("* CANCEL *", "CANCELLED", 2);
    Text stray = TestOrder::item_line(item_entry("STRAY", "X", "9", "9.00", "81.00"));
    Text short_file = day_file({});
    short_file.resize(3644);
    // Copies that stopped short: inside the last item line, just before its
    // line end, after it, inside the end line, and just before the end
    // line's line end (the one cut that loses nothing).
    Text three = day_file({numbered("4A30000001", "ONE", 3)}, false);
    Text cut_item = three.substr(0, three.size() - 40), cut_end = three.substr(0, three.size() - 2);
    Text end_cut = day_file({numbered("4A30000001", "ONE", 3)});
    end_cut.resize(end_cut.size() - 2);
    Text end_half = day_file({numbered("4A30000001", "ONE", 3)});
    end_half.resize(end_half.size() - 6);
    Text order_cut = day_file({numbered("4A30000001", "ONE", 1), numbered("4A30000002", "TWO", 1)}, false);
    order_cut.resize(order_cut.size() - 91 - 300);  // inside the second order line
    // Lone CR and LF bytes are characters of their fields: the ship-to line 3
    // of the first order holds a LF, an item description of the second a CR.
    TestOrder lf = numbered("4A30000001", "ONE", 2), cr = numbered("4A30000002", "TWO", 0);
    lf.set(field::ship(3), "UNIT 4\nBACK DOOR");
    cr.item("C9", "BLUE\rGREEN", "2", "5.00", "10.00").item("C10", "ITEM", "1", "1.00", "1.00");
    // An order area with LF line ends is one line the file stops inside.
    Text lf_only = day_file({numbered("4A30000001", "ONE", 2)});
    for (size_t at = lf_only.find("\r\n", 3644); at != Text::npos; at = lf_only.find("\r\n", at)) lf_only.erase(at, 1);
    Case cases[] = {
        {"exactly 3644 bytes", short_file, 0, 0, ""},
        {"end line first", day_file({}), 0, 0, ""},
        {"three items then the end line", day_file({numbered("4A30000001", "ONE", 3)}), 1, 3, "ONE"},
        {"cancelled, then a valid order", day_file({cancelled, numbered("4A30000002", "TWO", 1)}), 1, 1, "TWO"},
        {"100 items, then the next order", day_file({numbered("4A30000001", "ONE", 100), numbered("4A30000002", "TWO", 2)}), 2, 102, "ONE"},
        {"a stray item line where an order belongs", day_file({}).substr(0, 3644) + stray +
             numbered("4A30000003", "THREE", 1).bytes() + "<< END >>\r\n", 1, 1, "THREE"},
        {"too short for the seller header", Text(1000, '#'), 0, 0, ""},
        {"lone LF and CR inside fields", day_file({lf, cr}), 2, 4, "ONE"},
        {"file stops before the end line's end", end_cut, 1, 3, "ONE"},
        {"file stops inside an item line", cut_item, 1, 2, "ONE", true},
        {"file stops before an item line's end", cut_end, 1, 2, "ONE", true},
        {"file stops after an item line", three, 1, 3, "ONE", true},
        {"file stops inside the end line", end_half, 1, 3, "ONE", true},
        {"file stops inside an order line", order_cut, 1, 1, "ONE", true},
        {"order area with LF line ends", lf_only, 0, 0, "", true},
    };
    for (auto& c : cases) {
        Walk w;
        int tabs = 0;
        w.f.fp.keyboard.on_idle = [&] {
            // TAB gives a failing read up, any key answers the alert after it.
            w.f.fp.keyboard.type(tabs++ % 2 == 0 ? "\t" : "x");
        };
        w.run(c.bytes);
        EXPECT_EQ(w.orders(), c.orders) << c.what;
        EXPECT_EQ(w.item_lines(), c.item_lines) << c.what;
        EXPECT_EQ(w.labels().substr(0, w.labels().find(' ')), c.first_label) << c.what;
        EXPECT_EQ(w.f.fp.sound.alerts, c.fails ? 1 : 0) << c.what;  // a failure is reported once
    }
}

TEST(DayReader, OnlyCarriageReturnAndLineFeedTogetherEndALine) {
    // The lines read one after the other from the start, "|" after a line the
    // file stops inside. A line end that spans the reader's blocks is found
    // too (a CR as a block's last byte, its LF the next block's first).
    const size_t edge = DayReader::kBlockBytes - 1;  // 0-based offset of a block's last byte
    const Text filler = Text(edge - 72, 'x') + "\r\n";  // the next line starts 70 bytes before the edge
    struct Case {
        const char* what;
        Text bytes;
        std::vector<Text> lines;
    } cases[] = {
        {"CR LF", "AB\r\nCD\r\n", {"AB", "CD"}},
        {"lone LF", "A\nB\r\n", {"A\nB"}},
        {"lone CR", "A\rB\r\n", {"A\rB"}},
        {"CR before the pair", "A\r\r\nB", {"A\r", "B|"}},
        {"file ends in a CR", "AB\r", {"AB\r|"}},
        {"file ends inside a line", "AB\r\nC", {"AB", "C|"}},
        {"LF CR is no line end", "A\n\rB\r\n", {"A\n\rB"}},
        // Lines longer than the steps of the search, their CRs at a step's edge.
        {"lone CRs in a long line", Text(63, 'a') + "\r" + Text(70, 'b') + "\rc\r\r\nD",
         {Text(63, 'a') + "\r" + Text(70, 'b') + "\rc\r", "D|"}},
        {"pair across a step", Text(63, 'a') + "\r\n" + Text(15, 'e') + "\r\nF\r\n", {Text(63, 'a'), Text(15, 'e'), "F"}},
        {"long line ends in a CR", Text(127, 'g') + "\r", {Text(127, 'g') + "\r|"}},
        {"pair across blocks", filler + Text(70, 'y') + "\r\nNEXT\r\n", {"", Text(70, 'y'), "NEXT"}},
        {"lone CR at a block's end", filler + Text(70, 'y') + "\rQ\r\nNEXT\r\n", {"", Text(70, 'y') + "\rQ", "NEXT"}},
        // Lines of an item line's and an order line's length, taken at once
        // when nothing comes before their line end, and CRs that forbid that.
        {"item line", Text(89, 'i') + "\r\nE\r\n", {Text(89, 'i'), "E"}},
        {"order line", Text(704, 'o') + "\r\nE\r\n", {Text(704, 'o'), "E"}},
        {"pair inside an item line's length", Text(40, 'i') + "\r\n" + Text(47, 'j') + "\r\nE\r\n",
         {Text(40, 'i'), Text(47, 'j'), "E"}},
        {"pair at an order line's start", "\r\n" + Text(702, 'o') + "\r\n", {"", Text(702, 'o')}},
        {"lone CR in an item line's last bytes", Text(85, 'i') + "\r" + Text(3, 'i') + "\r\nE\r\n",
         {Text(85, 'i') + "\r" + Text(3, 'i'), "E"}},
        {"lone CR just before an order line's end", Text(703, 'o') + "\r\r\n", {Text(703, 'o') + "\r"}},
        {"lone CR inside an order line", Text(300, 'o') + "\r" + Text(403, 'o') + "\r\n",
         {Text(300, 'o') + "\r" + Text(403, 'o')}},
        {"item line at the file's end", Text(89, 'i') + "\r\n", {Text(89, 'i')}},
        {"item line cut after its CR", Text(89, 'i') + "\r", {Text(89, 'i') + "\r|"}},
        {"item line across blocks", filler + Text(89, 'y') + "\r\nNEXT\r\n", {"", Text(89, 'y'), "NEXT"}},
    };
    // Read in blocks from the file, and from the whole file read ahead.
    for (auto& c : cases) for (bool whole : {false, true}) {
        RunFixture f;
        f.fp.dir.write("DAY", c.bytes);
        DayReader day;
        if (whole)
            day.adopt(std::vector<char>(c.bytes.begin(), c.bytes.end()));
        else
            ASSERT_EQ(day.open(f.app.console.platform.fs, "DAY"), kOk);
        std::vector<Text> got;
        std::string_view line;
        while (day.read_line(&line) == kOk) {
            // The long filler line is kept to its first characters only.
            Text t = line.size() >= DayReader::kMaxLine ? Text() : Text(line);
            got.push_back(t + (day.line_cut() ? "|" : ""));
        }
        EXPECT_EQ(got, c.lines) << c.what << (whole ? " (whole)" : "");
    }
    // A lone CR at any place of a line of either length keeps the line whole,
    // a pair there ends it.
    for (size_t len : {size_t{89}, size_t{704}})
        for (size_t at = 0; at < len; ++at)
            for (bool pair : {false, true}) {
                Text bytes = Text(len, 'z') + "\r\n";
                bytes[at] = '\r';
                if (pair) bytes[at + 1] = '\n';
                DayReader day;
                day.adopt(std::vector<char>(bytes.begin(), bytes.end()));
                std::string_view line;
                ASSERT_EQ(day.read_line(&line), kOk);
                ASSERT_EQ(line.size(), pair ? at : len) << len << " " << at;
            }
}

TEST(OrderReading, CancelledOrdersAreNotShownAndTheNextKeepsItsOwnItems) {
    Walk w;
    w.f.select({kPickingReport});
    w.run(day_file({numbered("* CANCEL *", "X", 3), numbered("4A30000002", "TWO", 1)}));
    EXPECT_EQ(row_text(w.f.app.console.screen, 24).substr(46, 10), "4A30000002");
    Text pik = w.f.file("OUTPUT.DIR/ACME.PIK");
    EXPECT_EQ(pik.substr(416, 4), "C1  ");
    EXPECT_EQ(pik.substr(416 + 68, 5), "-----");  // one line only: the block follows
}

TEST(OrderReading, SellerHeaderComesFromTheDayFileAndTheChangeTextIsItsAbsoluteValue) {
    Walk w;
    TestOrder due = numbered("4A30000001", "ONE", 0);
    due.amount(field::change, "-7.25");
    w.run(day_file({due}, true, seller_header_line("NORTHERN TRADING", "EAST BRANCH")));
    EXPECT_EQ(w.f.app.settings.header.name, pad("NORTHERN TRADING", 30));
    EXPECT_EQ(w.f.app.settings.header.reorder_note, pad("ASK FOR PAT", 30));
    EXPECT_EQ(row_text(w.f.app.console.screen, 5).substr(40, 38), pad("NORTHERN TRADING", 38));
    EXPECT_EQ(row_text(w.f.app.console.screen, 6).substr(40, 38), pad("EAST BRANCH", 38));
    EXPECT_EQ(w.f.app.run.order.change_amount, "     7.25");
    OrderRecord zero;
    zero.line = numbered("4A30000002", "TWO", 0).line;
    zero.read_values();
    EXPECT_EQ(zero.change_amount, "     0.00");
}

TEST(OrderReading, AnEntrysQuantityReadsAsTheFieldReadingReadsIt) {
    // Every text of three of these characters, in a whole entry, in one that
    // ends with it and in one cut inside it.
    const std::string_view chars = " 019-+.x\xB5";
    OrderRecord o;
    o.item_lines = 1;
    for (char a : chars) for (char b : chars) for (char c : chars) {
        const Text q{a, b, c};
        for (size_t size : {size_t{82}, size_t{41}, size_t{40}}) {
            o.items[0] = (Text(38, ' ') + q + Text(41, ' ')).substr(0, size);
            o.read_values();
            const float want = field_number(part(o.items[0], entry_field::quantity));
            EXPECT_EQ(std::bit_cast<uint32_t>(o.quantity[0]), std::bit_cast<uint32_t>(want)) << '"' << q << "\" " << size;
        }
    }
}

TEST(OrderReading, AFileEndingInsideAnOrderGoesToTheErrorHandling) {
    Walk w;
    Text bytes = day_file({numbered("4A30000001", "ONE", 2)}, false);  // no end line
    w.f.fp.keyboard.type("\tx");  // TAB gives the read up, any key after the alert
    w.run(bytes);
    EXPECT_EQ(w.f.fp.sound.alerts, 1);
    EXPECT_EQ(w.f.app.console.errors.state, 2);
    // The wait is over: row 24 shows the day again, not pieces of two lines.
    EXPECT_TRUE(row_text(w.f.app.console.screen, 24).starts_with(" Extracting: "));
    // The order and its two item lines were read whole, so the order counts.
    EXPECT_EQ(w.orders(), 1);
    EXPECT_EQ(w.item_lines(), 2);
}

TEST(OrderReading, GarbageAndBinaryDayFilesEndInBoundedWork) {
    std::mt19937 g(7);
    Text binary(3 << 20, '\0');
    for (char& c : binary) c = static_cast<char>(g());
    Text no_line_ends = day_file({}).substr(0, 3644) + Text(2 << 20, 'A');
    for (const Text& body : {binary, no_line_ends}) {
        Walk w;
        // Every wait is answered: TAB gives a failing read up, then any key.
        bool tab = true;
        w.f.fp.keyboard.on_idle = [&] {
            w.f.fp.keyboard.type(tab ? "\t" : "x");
            tab = !tab;
        };
        Text bytes = body;
        bytes.replace(1050, 244, seller_header_line() + "\r\n");
        w.run(bytes);
        EXPECT_LE(w.f.app.run.line.size(), DayReader::kMaxLine);
        EXPECT_LE(w.orders(), static_cast<float>(bytes.size() / 706 + 1));
    }
}

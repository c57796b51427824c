// The picking report: one line per item code and unit price, merged in place,
// checked against a plain scan of the file as the report is defined.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "core/constants.h"
#include "core/money.h"
#include "core/number.h"
#include "engine/start_run.h"
#include "test_engine_support.h"

using namespace qvx;
using namespace qvx::test;

namespace {

// The picking lines as the report defines them: for every used entry the
// file is scanned from offset 416 in 68-byte steps for the key, the line's
// running figures (its true sums, beside the file) are added, and the line
// is written there (or appended) unless the entry is a comment line.
Text scanned_picking_lines(const std::vector<TestOrder>& orders) {
    Text file(416, '#');
    std::map<size_t, std::pair<float, Money>> sums;
    for (const TestOrder& o : orders) {
        if (o.line.substr(0, 10) == "* CANCEL *") continue;
        for (const Text& e : o.entries) {
            if (is_blank(e.substr(0, 12))) break;
            size_t write = file.size();
            float q = read_field(e.substr(38, 3));
            Amount ext = read_amount_field(e.substr(53, 9));
            Money x = to_money(ext);
            for (size_t at = 416; at + 68 <= file.size(); at += 68) {
                if (file.compare(at, 12, e, 0, 12) == 0 && file.compare(at + 46, 8, e, 43, 8) == 0) {
                    add_quantity(q, sums[at].first);
                    x = sums[at].second;
                    add_money(x, ext);
                    write = at;
                    break;
                }
            }
            size_t m = Text(kPickCommentMarkers).find(e.substr(0, 2));
            if (m != Text::npos && m >= 1) continue;
            Text line = e.substr(0, 12) + "  " + e.substr(14, 22) + "  " + fit_field(quantity_text(q), 6) +
                        "  " + e.substr(43, 8) + "  " + money_field(x, 10, 10) + "\r\n";
            file.replace(write, line.size(), line);
            sums[write] = {q, x};
        }
    }
    return file.substr(416);
}

Text run_picking(std::vector<TestOrder> orders, int days = 1) {
    RunFixture f;
    f.select({kPickingReport});
    f.app.settings.ending_date = "10-" + right_align("0" + std::to_string(2 + days), 2) + "-1994";
    size_t per_day = (orders.size() + days - 1) / days;
    for (int d = 0; d < days; ++d) {
        std::vector<TestOrder> day(orders.begin() + std::min(orders.size(), d * per_day),
                                   orders.begin() + std::min(orders.size(), (d + 1) * per_day));
        f.fp.dir.write("1994/ACME.A" + right_align("0" + std::to_string(3 + d), 2), day_file(day));
    }
    run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    Text pik = f.file("OUTPUT.DIR/ACME.PIK");
    size_t block = pik.find(Text(66, '-') + "\r\n   Total Number");
    return block == Text::npos ? "" : pik.substr(416, block - 416);
}

}  // namespace

TEST(Picking, SameCodeAndPriceMergeAndOtherPricesGetTheirOwnLine) {
    TestOrder a("4A30000001"), b("4A30000002");
    a.item("W100", "WIDGET", "2", "5.00", "10.00").item("G200", "GADGET", "1", "3.00", "3.00");
    b.item("W100", "WIDGET BLUE", "3", "5.00", "15.00").item("W100", "WIDGET", "1", "4.50", "4.50");
    Text lines = run_picking({a, b});
    EXPECT_EQ(lines,
              "W100          WIDGET BLUE                  5      5.00       25.00\r\n"
              "G200          GADGET                       1      3.00        3.00\r\n"
              "W100          WIDGET                       1      4.50        4.50\r\n");
}

TEST(Picking, CommentsAndEntriesAfterTheFirstEmptyOneAddNothing) {
    TestOrder a("4A30000001"), b("4A30000002");
    a.entry("< NOTE").entry("[ NOTE").entry(" < NOTE").item("W100", "WIDGET", "1", "1.00", "1.00");
    a.entry("").item("LATE", "NEVER", "1", "1.00", "1.00");
    b.entry("").item("W100", "WIDGET", "1", "1.00", "1.00");
    EXPECT_EQ(run_picking({a, b}),
              "W100          WIDGET                       1      1.00        1.00\r\n");
}

TEST(Picking, ReturnsExceedingSalesKeepTheMinusSign) {
    TestOrder a("4A30000001"), b("4A30000002");
    a.item("W100", "WIDGET", "2", "5.00", "10.00");
    b.item("W100", "WIDGET", "-5", "5.00", "-25.00");
    EXPECT_EQ(run_picking({a, b}),
              "W100          WIDGET                      -3      5.00      -15.00\r\n");
}

TEST(Picking, IndexedMergeIsTheScanOfTheFileAcrossBlocksOfTheTable) {
    std::mt19937 g(42);
    const char* markers[] = {"< ", "[ ", " <", " [", "\xB3[", "\xC5<"};
    std::vector<TestOrder> orders;
    for (int n = 0; n < 500; ++n) {
        TestOrder o(n % 37 == 0 ? "* CANCEL *" : "4A3" + right_align("000000" + std::to_string(n), 7));
        int items = static_cast<int>(g() % 14);
        for (int i = 0; i < items; ++i) {
            int k = static_cast<int>(g() % 2500);
            if (g() % 20 == 0) o.entry(Text(markers[g() % 6]) + "COMMENT");
            else if (g() % 40 == 0) o.entry("");
            else
                o.item("C" + std::to_string(k), "ITEM " + std::to_string(g() % 5), std::to_string(int(g() % 15) - 4),
                       std::to_string(k % 3 + 1) + ".25",
                       g() % 10 == 0 ? "999999.99" : std::to_string(g() % 500) + "." + std::to_string(g() % 90 + 10));
        }
        orders.push_back(o);
    }
    Text expected = scanned_picking_lines(orders);
    ASSERT_GT(expected.size(), PickingTable::kBlockLines * PickingTable::kLineBytes);  // lines in two blocks of the table
    EXPECT_EQ(run_picking(orders, 3), expected);
}

TEST(Picking, AFigureTooWideForItsColumnsShowsOverflowMarksAndKeepsItsValue) {
    // Twelve lines of 999 999.90 make 11 999 998.80: too wide for the ten
    // columns, so no digit of it shows; returns then bring the line back
    // below the limit, where its true figure shows again. The quantity
    // likewise, past its six columns and back.
    std::vector<TestOrder> orders;
    auto order = [&](const char* qty, const char* ext) {
        orders.push_back(TestOrder("4A30000001").item("BIG", "GRAND PIANO", qty, "99999.99", ext));
    };
    for (int n = 0; n < 12; ++n) order("1", "999999.90");
    EXPECT_EQ(run_picking(orders),
              "BIG           GRAND PIANO                 12  99999.99  %%%%%%%%%%\r\n");
    for (int n = 0; n < 3; ++n) order("-1", "-999999.9");
    EXPECT_EQ(run_picking(orders),
              "BIG           GRAND PIANO                  9  99999.99  8999999.10\r\n");
    orders.clear();
    for (int n = 0; n < 1002; ++n) order("999", "0.01");
    EXPECT_EQ(run_picking(orders),
              "BIG           GRAND PIANO             %%%%%%  99999.99       10.02\r\n");
    for (int n = 0; n < 11; ++n) order("-99", "0.00");
    EXPECT_EQ(run_picking(orders),
              "BIG           GRAND PIANO             999909  99999.99       10.02\r\n");
}

// A write-out in the middle of an order (the one before a failure is told)
// puts the table on disk as of the orders before it: the order's changed
// line as it was and its new line not at all. Rolled back, the order leaves
// nothing on disk; committed, it is all there at the next write-out.
TEST(Picking, AWriteOutInsideAnOrderTakesOnlyTheOrdersBeforeIt) {
    const Text header(PickingTable::kFirstLine, '*');
    auto line = [](const char* code, char figure) { return pad(code, 12) + Text(54, figure) + "\r\n"; };
    auto put = [](PickingTable& t, int64_t i, const Text& l) {
        t.put(i, l.data(), {}, PickingTable::key_hash(l.substr(0, 12), l.substr(46, 8)));
    };
    auto write_out = [](RunFixture& f, PickingTable& t) {
        PickingTable::Changes c;
        t.take_changes(&c);
        std::unique_ptr<File> file;
        ASSERT_EQ(c.open(f.fp.platform.fs, &file), kOk);
        ASSERT_EQ(c.write(*file), kOk);
        ASSERT_EQ(file->close(), kOk);
        t.written(&c);
    };
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        RunFixture f;
        f.fp.dir.write("OUTPUT.DIR/KEEP", "");  // the output directory
        PickingTable t;
        t.start("OUTPUT.DIR\\ACME.PIK", header);
        for (const char* code : {"A", "B"}) put(t, -1, line(code, '1'));
        t.commit();
        write_out(f, t);
        const Text before = header + line("A", '1') + line("B", '1');
        ASSERT_EQ(f.file("OUTPUT.DIR/ACME.PIK"), before);
        // The order in progress changes B twice and adds C.
        put(t, 1, line("B", '2'));
        put(t, 1, line("B", '3'));
        put(t, -1, line("C", '3'));
        write_out(f, t);
        EXPECT_EQ(f.file("OUTPUT.DIR/ACME.PIK"), before);
        if (commit) t.commit();
        else t.rollback();
        write_out(f, t);
        EXPECT_EQ(f.file("OUTPUT.DIR/ACME.PIK"), commit ? header + line("A", '1') + line("B", '3') + line("C", '3') : before);
    }
}

// Near changed lines go to the file in one write with the lines between
// them, as the writer knows them to be on disk: nothing is read back while
// every write-out stood. After one failed, the lines are read back from the
// file once. When that read fails, or when the file lost lines behind the
// run's back (even lines past every change, which would leave a gap before
// the lines added), the attempt fails: the file stays as it was and the
// changes are pending again, whole, for the next write-out.
TEST(Picking, AWriteOutThatCannotKnowTheLinesBetweenItsChangesPutsTheFileBack) {
    const Text header(PickingTable::kFirstLine, '*');
    auto line = [](int n, char figure) { return pad("C" + std::to_string(n), 12) + Text(54, figure) + "\r\n"; };
    auto put = [](PickingTable& t, int64_t i, const Text& l) {
        t.put(i, l.data(), {}, PickingTable::key_hash(l.substr(0, 12), l.substr(46, 8)));
        t.commit();
    };
    // meanwhile: changes made while the write-out is being written.
    auto write_out = [](RunFixture& f, PickingTable& t, const std::function<void()>& meanwhile = {}) {
        PickingTable::Changes c;
        t.take_changes(&c);
        if (meanwhile) meanwhile();
        std::unique_ptr<File> file;
        EXPECT_EQ(c.open(f.fp.platform.fs, &file), kOk);
        int e = c.write(*file);
        EXPECT_EQ(file->close(), kOk);
        if (e) t.unwritten(&c);
        else t.written(&c);
        return e;
    };
    const struct {
        const char* what;
        bool failed_before;  // a write-out failed on a write first
        bool read_fails;     // once; or
        int cut;             // the file loses its last lines behind the run's back
        int error;
    } cases[] = {{"nothing is read back", false, true, 0, kOk},
                 {"read back after a failure, and fails", true, true, 0, kDeviceIoError},
                 {"file cut short after a failure", true, false, 3, kInputPastEnd},
                 {"file cut short", false, false, 3, kInputPastEnd},
                 {"file cut short past every change", false, false, 1, kInputPastEnd}};
    for (const auto& [what, failed_before, read_fails, cut, error] : cases) {
        SCOPED_TRACE(what);
        RunFixture f;
        f.fp.dir.write("OUTPUT.DIR/KEEP", "");  // the output directory
        PickingTable t;
        t.start("OUTPUT.DIR\\ACME.PIK", header);
        Text on_disk = header;
        for (int n = 0; n < 6; ++n) {
            put(t, -1, line(n, '1'));
            on_disk += line(n, '1');
        }
        ASSERT_EQ(write_out(f, t), kOk);
        ASSERT_EQ(f.file("OUTPUT.DIR/ACME.PIK"), on_disk);
        // Lines 1 and 4 change, with the two lines between them unchanged,
        // and a line is added.
        put(t, 1, line(1, '2'));
        put(t, 4, line(4, '2'));
        put(t, -1, line(6, '2'));
        if (failed_before) {
            // While it is written, the line it adds changes: after the
            // failure that line is one to add again, not one on disk.
            f.fp.fs.fail(FsOp::Write, kDeviceIoError, "ACME.PIK", 1);
            EXPECT_EQ(write_out(f, t, [&] { put(t, 6, line(6, '4')); }), kDeviceIoError);
            EXPECT_EQ(f.file("OUTPUT.DIR/ACME.PIK"), on_disk);
        }
        const Text cut_file = on_disk.substr(0, on_disk.size() - cut * PickingTable::kLineBytes);
        if (cut) f.fp.dir.write("OUTPUT.DIR/ACME.PIK", cut_file);
        if (read_fails) f.fp.fs.fail(FsOp::Read, kDeviceIoError, "ACME.PIK", 1);
        EXPECT_EQ(write_out(f, t), error);
        f.fp.fs.clear_failures();
        if (error) {
            EXPECT_EQ(f.file("OUTPUT.DIR/ACME.PIK"), cut ? cut_file : on_disk);
            if (cut) f.fp.dir.write("OUTPUT.DIR/ACME.PIK", on_disk);  // the file is brought back
        }
        // One line more changes meanwhile; the next write-out has them all.
        put(t, 2, line(2, '3'));
        ASSERT_EQ(write_out(f, t), kOk);
        EXPECT_EQ(f.file("OUTPUT.DIR/ACME.PIK"), header + line(0, '1') + line(1, '2') + line(2, '3') + line(3, '1') +
                                                     line(4, '2') + line(5, '1') + line(6, failed_before ? '4' : '2'));
    }
}

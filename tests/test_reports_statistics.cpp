// Per-order statistics and the statistics block that closes the picking file.
#include <gtest/gtest.h>

#include "engine/start_run.h"
#include "reports/order_statistics.h"
#include "reports/statistics_block.h"
#include "test_engine_support.h"

using namespace qvx;
using namespace qvx::test;

namespace {

// Two orders whose extensions sum to 25.00 and 15.00, shipping 4.00 and tax
// 1.50 each, no discount; the second is paid by card.
std::vector<TestOrder> worked_example() {
    TestOrder a("4A30000001"), b("4A30000002");
    a.item("W100", "WIDGET", "2", "5.00", "10.00").item("G200", "GADGET", "3", "5.00", "15.00");
    b.item("W100", "WIDGET", "3", "5.00", "15.00").entry("< THANK YOU");
    for (TestOrder* o : {&a, &b}) o->amount(field::shipping, "4.00").amount(field::sales_tax, "1.50");
    a.amount(field::total, "30.50");
    b.amount(field::total, "20.50").set(field::payment, "VISA");
    return {a, b};
}

Statistics counted(const std::vector<TestOrder>& orders) {
    Statistics seller, run;
    for (const TestOrder& t : orders) count_order(t.record(), seller, run, nullptr);
    return seller;
}

}  // namespace

TEST(Statistics, TheWorkedExampleBlock) {
    EXPECT_EQ(statistics_block_text(counted(worked_example())),
              Text(66, '-') + "\r\n"
              "   Total Number of Items:         8        SubTOTAL....      40.00             \r\n"
              "    Number of Item Lines:         3                                            \r\n"
              "      Number of Comments:         1        TAXES.......       3.00             \r\n"
              "        Number of Orders:         2        DISCOUNTS... -     0.00             \r\n"
              "     Avg Items Per Order:      4.00        SHIPPING....       8.00             \r\n"
              "     Avg Lines Per Order:      1.50        -----------------------             \r\n"
              "   Avg Revenue Per Order:     20.00        ** TOTAL....      51.00             \r\n" +
              Text(66, '=') + "\r\n"
              "       Credit Card Sales:     20.50   Cash/Check/Other:      30.50             \r\n" +
              Text(66, '-') + "\r\n<< END >>\r\n");
}

TEST(Statistics, CountingRules) {
    // No orders: zeros and no division by zero.
    StatisticsTexts none = statistics_texts(Statistics{});
    EXPECT_EQ(none.quantity, "     0");
    EXPECT_EQ(none.orders, "        0");
    EXPECT_EQ(none.avg_revenue, "     0.00");
    EXPECT_EQ(none.total, "      0.00");
    // An order with no used entries counts its money fields, not its lines;
    // counting stops at the first unused entry.
    TestOrder empty("4A30000001"), gap("4A30000002");
    empty.amount(field::discount, "2.00").amount(field::shipping, "1.00");
    gap.item("A", "X", "2", "0.10", "0.10").item("B", "X", "3", "0.20", "0.20").entry("").item("C", "X", "9", "9", "9");
    Statistics s = counted({empty, gap});
    EXPECT_EQ(s.orders, 2);
    EXPECT_EQ(s.item_lines, 2);
    EXPECT_EQ(s.quantity, 5);
    EXPECT_EQ(statistics_texts(s).subtotal, "      0.30");
    EXPECT_EQ(statistics_texts(s).discounts, "     2.00");
    EXPECT_EQ(s.card_sales.rounded(), cents(0));  // payment field of four blanks
    // Card sales above the recomputed total leave other sales at 0.00, never below.
    Statistics card;
    card.subtotal = cents(1000);
    card.card_sales.add({25, 0});
    EXPECT_EQ(statistics_texts(card).other, "      0.00");
    EXPECT_EQ(statistics_texts(card).card, "     25.00");
}

TEST(Statistics, RunTotalsAndThePanelCountUpAcrossARun) {
    RunFixture f;
    f.select({kStatusReport, kPickingReport});
    f.fp.dir.write("1994/ACME.A03", day_file(worked_example()));
    f.fp.keyboard.type("x");  // the key that ends the final wait
    run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    auto row = [&](int r) { return row_text(f.app.console.screen, r).substr(45, 35); };
    EXPECT_EQ(row(10), "\xDA" + Text(11, '\xC4') + "\xB4 DEFINE \xC3" + Text(12, '\xC4') + "\xBF");
    EXPECT_EQ(row(11), "\xB3  SubTOTAL.........       40.00  \xB3");
    EXPECT_EQ(row(13), "\xB3  TAXES............        3.00  \xB3");
    EXPECT_EQ(row(14), "\xB3  SHIPPING.........        8.00  \xB3");
    EXPECT_EQ(row(15), "\xB3  *TOTAL...........       51.00  \xB3");
    EXPECT_EQ(row(17), "\xB3          8         3         2  \xB3");
    EXPECT_EQ(row(19), "\xB3            4.00          20.00  \xB3");
    EXPECT_EQ(row_text(f.app.console.screen, 24), pad(" Current Stats... Press <any key> to continue.", 80));
    EXPECT_EQ(f.fp.sound.alerts, 1);
    EXPECT_EQ(f.fp.sound.beeps, 1);
    // A second run starts every run counter at zero, discounts included.
    f.app.run.run_stats.discounts = cents(9900);
    f.fp.dir.write("1994/ACME.A03", day_file({}));
    f.fp.keyboard.type("x");
    run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    EXPECT_EQ(row(12), "\xB3  DISCOUNTS........ -      0.00  \xB3");
    EXPECT_EQ(row(17), "\xB3          0         0         0  \xB3");
}

TEST(Statistics, BigSumsStayExactAndTooWideFiguresShowNoDigit) {
    // An order of 300 000.00 and ten items of 0.01: the sum keeps its cents.
    TestOrder big("4A30000001");
    big.item("SAFE", "VAULT", "1", "300000.00", "300000.00");
    for (int i = 0; i < 10; ++i) big.item("PIN", "PIN", "1", "0.01", "0.01");
    EXPECT_EQ(statistics_texts(counted({big})).subtotal, " 300000.10");
    // Twelve lines of 999 999.90, 99 999 of each, taxes past 999 999.99 and
    // many orders: every figure too wide for its field is all marks, and the
    // averages read from such a field are 0.
    TestOrder huge("4A30000002");
    for (int i = 0; i < 12; ++i) huge.item("BIG", "PIANO", "999", "99999.99", "999999.90");
    huge.amount(field::sales_tax, "999999.99").amount(field::shipping, "999999.99");
    Statistics s = counted({huge, huge, huge, huge, huge, huge, huge, huge, huge});
    StatisticsTexts t = statistics_texts(s);
    EXPECT_EQ(s.subtotal, cents(10799998920));  // 107 999 989.20, exactly
    EXPECT_EQ(t.subtotal, "%%%%%%%%%%");
    EXPECT_EQ(t.total, "%%%%%%%%%%");
    EXPECT_EQ(t.taxes, "%%%%%%%%%");
    EXPECT_EQ(t.quantity, "107892");
    EXPECT_EQ(t.avg_revenue, "     0.00");
    s.quantity = 1234567;
    t = statistics_texts(s);
    EXPECT_EQ(t.quantity, "%%%%%%");
    EXPECT_EQ(t.avg_items, "     0.00");
    s.item_lines = 12345678;  // a count whose number text (1.234568E+07) is wider than nine
    EXPECT_EQ(statistics_texts(s).item_lines, "%%%%%%%%%");
}

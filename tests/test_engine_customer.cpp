// The customer analysis: which orders the search string finds, their lines,
// and the totals block over the listed orders only.
#include <gtest/gtest.h>

#include "engine/customer_summary.h"
#include "engine/start_run.h"
#include "test_engine_support.h"

using namespace qvx;
using namespace qvx::test;

// Checks the customer analysis at two levels. The first test puts single order records straight to
// order_matches, with one field set per case. The second writes a day file of five orders, runs
// START over it and reads the finished report back line by line, so that reading, matching,
// listing and totals are covered together.
TEST(CustomerSummary, TheSearchLooksOnlyInsideTheUpperCasedAddressFields) {
    struct Case {
        FieldSpan field;
        Text value;
        const char* search;
        bool found;
    } cases[] = {
        {field::bill(3), "12 smith street", "SMITH", true},     // upper-cased before the test
        {field::ship(1), "ANNA SMITHSON", "SMITH", true},
        {field::ship(1), "JOS\x82 M\x81LLER", "M\x9ALLER", true},  // accented letters too
        {field::reference, "REF-77", "REF-77", true},
        {field::number, "4A30000001", "4A3000", true},
        {field::bill_phone2, "555-0199", "0199", true},
        {field::unused1, "SMITH", "SMITH", false},               // outside both search texts
        {field::payment, "SMIT", "SMIT", false},
        {field::ship(1), Text(30, 'A'), "AB", false},             // only across two fields
        {field::ship(1), "X", "*ALL*", true},
        {field::ship(1), "X", "  ", true},                       // an empty search finds all
    };
    for (auto& c : cases) {
        TestOrder t("4A30000001");
        t.set(field::ship(2), "BOB");
        t.set(c.field, c.value);
        OrderRecord o;
        o.line = t.line;
        Text scratch;
        // The search is blank-padded to 30, yet SMITH must still be found inside SMITHSON, so the
        // padding cannot count as part of the match.
        EXPECT_EQ(order_matches(o, pad(c.search, 30), scratch), c.found) << c.value << " / " << c.search;
    }
}

TEST(CustomerSummary, ThreeOfFiveOrdersListedWithTheirOwnBlock) {
    RunFixture f;
    f.select({kCustomerReport});
    f.app.settings.search = pad("SMITH", 30);
    std::vector<TestOrder> orders;
    for (int n = 1; n <= 5; ++n) {
        TestOrder o("4A3000000" + std::to_string(n));
        // Odd numbers match the search, so orders 1, 3 and 5 are listed; order n carries a total
        // of n0.00.
        o.set(field::ship(1), n % 2 ? "JOHN SMITH" : "MARY JONES").amount(field::total, std::to_string(n) + "0.00");
        o.amount(field::shipping, "1.00").amount(field::discount, "0.50");
        o.item("W100", "WIDGET", "2", "5.00", "10.00");
        orders.push_back(o);
    }
    orders[2].set(field::ship(1), "").set(field::ship(2), "C/O SMITH FAMILY");  // listed under line 2
    f.fp.dir.write("1994/ACME.A03", day_file(orders));
    run_start(f.app.console, f.app.settings, f.app.picker, f.app.run);
    Text cmr = f.file("OUTPUT.DIR/ACME.CMR");
    std::vector<Text> lines;
    for (size_t at = 0, end; (end = cmr.find("\r\n", at)) != Text::npos; at = end + 2)
        lines.push_back(cmr.substr(at, end - at));
    // Nine heading lines, three orders, then ten lines of rule and totals block, which fixes the
    // indexes used below.
    ASSERT_EQ(lines.size(), 9u + 3 + 10);
    EXPECT_EQ(lines[5], "*  Search: SMITH                     *");
    EXPECT_EQ(lines[9], "4A30000001  10/03/94  JOHN SMITH             1994\\ACME.A03             10.00");
    EXPECT_EQ(lines[10], "4A30000003  10/03/94  C/O SMITH FAMILY       1994\\ACME.A03             30.00");
    EXPECT_EQ(lines[11].substr(0, 10), "4A30000005");
    EXPECT_EQ(lines[12], Text(76, '-'));
    // Three listed orders with quantity 2 give 6 items, and their 10.00 item lines give 30.00; the
    // order totals would add up to 90.00.
    EXPECT_EQ(lines[13], "   Total Number of Items:         6      SubTOTAL....      30.00               ");
    EXPECT_EQ(lines[15], "      Number of Comments:         0      TAXES.......       0.00               ");
    EXPECT_EQ(lines[16], "        Number of Orders:         3      DISCOUNTS... -     1.50               ");
    // The average is 30.00 / 3, before shipping and discounts; the total is 30.00 + 3.00 shipping
    // - 1.50 discounts = 31.50.
    EXPECT_EQ(lines[19], "   Avg Revenue Per Order:     10.00                  ** TOTAL....      31.50   ");
    EXPECT_EQ(lines[21], "<< END >>");
}

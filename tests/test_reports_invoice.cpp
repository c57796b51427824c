// Prepaid invoice pages: ten entries a page, continuation markers, totals on
// the last page, the change or amount due, overlay writes that cut at column 79.
#include <gtest/gtest.h>

#include <random>

#include "reports/invoice.h"
#include "reports/report_output.h"
#include "settings/settings_state.h"
#include "test_engine_support.h"

using namespace qvx;
using namespace qvx::test;

namespace {

// The seller header of seller_header_line() as a day file's header gives it.
SellerHeader test_seller() {
    return {pad("ACME MAIL ORDER", 30), pad("MAIN", 30), pad("12 HIGH STREET", 30), pad("SPRINGFIELD", 30),
            blanks(30), blanks(30), pad("IL", 10), pad("62701", 10), pad("555-0100", 12), pad("ASK FOR PAT", 30)};
}

// The pages of one order taken on 10-03-1994: each a vector of 42 lines.
std::vector<std::vector<Text>> invoice_pages(const TestOrder& order) {
    ReportFiles files;
    InvoicePage page;
    const int out = files.create("OUTPUT.DIR\\ACME.ORD");
    write_invoice(order.record(), test_seller(), 1, {10, 3, 1994}, {page, files, out});
    const Text& ord = files.data(out);
    std::vector<Text> lines;
    for (size_t at = 0, end; (end = ord.find("\r\n", at)) != Text::npos; at = end + 2)
        lines.push_back(ord.substr(at, end - at));
    std::vector<std::vector<Text>> pages;
    for (size_t i = 0; i + 42 <= lines.size(); i += 42)
        pages.emplace_back(lines.begin() + i, lines.begin() + i + 42);
    EXPECT_EQ(lines.size() % 42, 0u);
    return pages;
}

TestOrder with_items(int n) {
    TestOrder o("4A30000001");
    for (int i = 1; i <= n; ++i) o.item("CODE" + std::to_string(i), "THING", "1", "2.00", "2.00");
    return o;
}

bool blank_lines(const std::vector<Text>& page, int from, int to) {
    for (int l = from; l <= to; ++l)
        if (!is_blank(page[l - 1])) return false;
    return true;
}

}  // namespace

TEST(Invoice, PagesHoldTenEntriesAndTheLastCarriesTheTotals) {
    struct Case { int items; size_t pages; } cases[] = {{0, 1}, {10, 1}, {11, 2}, {100, 10}};
    for (auto& c : cases) {
        auto pages = invoice_pages(with_items(c.items));
        ASSERT_EQ(pages.size(), c.pages) << c.items;
        const auto& last = pages.back();
        Text n = std::to_string(c.pages);
        Text final_marker = "PAGE:  " + right_align(" " + n, 3) + " of " + n + "     ";
        EXPECT_EQ(last[36].substr(14, final_marker.size()), final_marker) << c.items;
        EXPECT_EQ(last[31].substr(50, 9), "SubTotal ") << c.items;
        for (size_t p = 0; p + 1 < pages.size(); ++p) {
            Text marker = "PAGE: " + right_align(std::to_string(p + 1), 2) + " (cont'd)     ";
            EXPECT_EQ(pages[p][36].substr(14, 22), marker) << c.items << " page " << p + 1;
            EXPECT_TRUE(blank_lines(pages[p], 32, 36)) << c.items << " page " << p + 1;
        }
        if (c.items == 0) {
            EXPECT_TRUE(blank_lines(last, 21, 30));
        }
        if (c.items == 11) {
            EXPECT_EQ(last[20].substr(0, 13), "       CODE11");
            EXPECT_TRUE(blank_lines(last, 22, 30));
        }
        if (c.items == 100) {
            EXPECT_EQ(last[29].substr(0, 14), "       CODE100");
        }
    }
}

TEST(Invoice, ABlankEntryLeavesItsLineBlankAndOnlyTheNextPagesFirstEntryDecides) {
    TestOrder o = with_items(3);
    o.entry("").item("AFTER", "GAP", "1", "1.00", "1.00");  // entry 4 blank, entry 5 used
    auto pages = invoice_pages(o);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(is_blank(pages[0][23]));
    EXPECT_EQ(pages[0][24].substr(0, 12), "       AFTER");
    // Entry 11 blank but entry 12 used: entry 11 alone decides, so no second page.
    TestOrder p = with_items(10);
    p.entry("").item("LOST", "X", "1", "1.00", "1.00");
    EXPECT_EQ(invoice_pages(p).size(), 1u);
}

TEST(Invoice, ChangeOrAmountDueAndCommentLines) {
    struct Case { const char* change; const char* line35; } cases[] = {
        {"-5.00", "   DUE:      5.00"}, {"0.00", "CHANGE:      0.00"}, {"2.50", "CHANGE:      2.50"}};
    for (auto& c : cases) {
        TestOrder o = with_items(0);
        o.amount(field::change, c.change);
        EXPECT_EQ(invoice_pages(o)[0][34].substr(12, 17), c.line35) << c.change;
    }
    TestOrder o("4A30000001");
    o.entry("< GIFT WRAP PLEASE").entry(" [ FRAGILE").entry("[ HANDLE WITH CARE").entry("\xC5<ABC");
    auto page = invoice_pages(o)[0];
    EXPECT_EQ(page[20], "   " + pad("< GIFT WRAP PLEASE", 74));
    EXPECT_EQ(page[21], "   " + pad(" [ FRAGILE", 74));
    EXPECT_EQ(page[22], "   " + pad("[ HANDLE WITH CARE", 74));
    EXPECT_EQ(page[23], "       " + pad("\xC5<ABC", 66));  // the first pair is no comment here
}

TEST(Invoice, LongShipToLocalityRunsUnderTheBillToSide) {
    TestOrder o = with_items(1);
    // Ship-to locality "S..S T..T 12345  AB" (60 characters), bill-to "TOW X Y  Z" (10).
    o.set(field::ship(5), Text(30, 'S')).set(field::ship(6), Text(19, 'T'));
    o.set(field::ship_code1, "12345").set(field::ship_code2, "AB");
    o.set(field::bill(5), "TOW").set(field::bill(6), "X").set(field::bill_code1, "Y").set(field::bill_code2, "Z");
    Text line15 = invoice_pages(o)[0][14];
    EXPECT_EQ(line15.size(), 79u);
    EXPECT_EQ(line15.substr(3, 46), Text(30, 'S') + " " + Text(15, 'T'));
    EXPECT_EQ(line15.substr(49, 10), "TOW X Y  Z");
    EXPECT_EQ(line15.substr(59), "  AB" + blanks(16));  // the ship-to text's end, from column 60
}

TEST(Invoice, DateAndLocalityTexts) {
    EXPECT_EQ(invoice_date_text(10, 3, 1994), "10/3/94");
    EXPECT_EQ(invoice_date_text(1, 1, 2005), "1/1/05");
    EXPECT_EQ(locality_text({"SPRINGFIELD   ", "", "", "IL        ", "62701     "}), "SPRINGFIELD   IL  62701");
    EXPECT_EQ(locality_text({"", "", "", ""}), "");
}

TEST(Invoice, AShortOrderLineGivesThePagesOfItsBlankFilledWhole) {
    // Every column its own character, so a field read from the wrong place
    // shows; a line cut short has blank fields from the cut on.
    TestOrder whole = with_items(11);
    for (size_t i = 0; i < whole.line.size(); ++i) whole.line[i] = static_cast<char>('A' + i % 26);
    whole.amount(field::change, "-3.25");
    for (size_t cut : {0, 1, 80, 300, 600, 640, 690, 702, 703}) {
        TestOrder shorter = whole, filled = whole;
        shorter.line.resize(cut);
        filled.line = shorter.line + blanks(704 - cut);
        EXPECT_EQ(invoice_pages(shorter), invoice_pages(filled)) << cut;
    }
}

TEST(Invoice, TheFieldsOfAWholeOrderLineAreJoinedAsThoseOfAShortOne) {
    // The locality and payment parts of a whole line are copied in fixed
    // sizes beyond their fields; blanks before, within and behind each part,
    // and parts filled to their last column, must give what the general way
    // gives, which a line two columns short takes.
    const FieldSpan joined[] = {field::ship(5),  field::ship(6),    field::ship_code1, field::ship_code2,
                                field::bill(5),  field::bill(6),    field::bill_code1, field::bill_code2,
                                field::ship_pay1, field::ship_pay2, field::ship_pay3,  field::payment};
    std::mt19937 g(1994);
    auto text = [&](size_t width) {
        Text t(width, ' ');
        switch (g() % 4) {
            case 0: break;  // blank
            case 1: t.assign(width, 'W'); break;
            default:
                for (char& c : t) c = g() % 3 ? ' ' : static_cast<char>('A' + g() % 26);
        }
        return t;
    };
    for (int i = 0; i < 400; ++i) {
        TestOrder whole = with_items(1);
        for (FieldSpan f : joined) whole.set(f, text(f.width));
        whole.set(field::change, " ");  // the columns a short line lacks
        TestOrder shorter = whole;
        shorter.line.resize(whole.line.size() - 2);
        ASSERT_EQ(invoice_pages(whole), invoice_pages(shorter)) << whole.line;
    }
}

TEST(Invoice, AnEntryShorterThanItsLineEndsTheLine) {
    struct Case { Text entry; Text line; } cases[] = {
        {"A", "       A"},
        {Text(65, 'B'), "       " + Text(65, 'B')},
        {Text(67, 'C'), "       " + Text(66, 'C')},
        {"< " + Text(71, 'D'), "   < " + Text(71, 'D')},
        {"< " + Text(73, 'E'), "   < " + Text(72, 'E')},
    };
    for (const Case& c : cases) {
        TestOrder o("4A30000001");
        o.entries.push_back(c.entry);
        EXPECT_EQ(invoice_pages(o)[0][20], c.line) << c.entry;
    }
}

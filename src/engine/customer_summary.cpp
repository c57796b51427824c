// Searching orders for the customer analysis and writing its file.
#include "engine/customer_summary.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "core/constants.h"
#include "core/number.h"
#include "reports/invoice.h"
#include "reports/order_record.h"
#include "reports/picking_report.h"
#include "reports/report_numbers.h"
#include "reports/report_output.h"
#include "reports/statistics_block.h"
#include "settings/settings_state.h"

namespace qvx {

namespace {

constexpr char kFieldBar = '\xB3';  // "│" between the fields of a search text

constexpr std::array<FieldSpan, 13> kShipToFields = {
    field::ship(1), field::ship(2), field::ship_pay3, field::reference, field::ship(3),
    field::ship(4), field::ship(5), field::ship(6), field::ship_code1, field::ship_code2,
    field::ship_phone, field::ship_phone2, field::number};
constexpr std::array<FieldSpan, 12> kBillToFields = {
    field::bill(1), field::bill(2), field::bill_extra, field::bill_reference, field::bill(3),
    field::bill(4), field::bill(5), field::bill(6), field::bill_code1, field::bill_code2,
    field::bill_phone, field::bill_phone2};

// The upper-case map of every code page 437 character.
struct UpperTable {
    std::array<unsigned char, 256> map;
    UpperTable() {
        for (int c = 0; c < 256; ++c) map[c] = to_upper_char(static_cast<unsigned char>(c));
    }
};

// The fields joined by "│", upper-cased, appended to out.
template <size_t N>
void append_search_text(Text& out, const OrderRecord& o, const std::array<FieldSpan, N>& fields) {
    // Built once, on the first call for each field count N, so the loop below maps a byte by one
    // lookup instead of a scan of the accent table.
    static const UpperTable upper;
    size_t from = out.size();
    for (size_t i = 0; i < N; ++i) {
        if (i) out += kFieldBar;
        out += o.field(fields[i]);
    }
    for (size_t i = from; i < out.size(); ++i)
        out[i] = static_cast<char>(upper.map[static_cast<unsigned char>(out[i])]);
}

// Whether search occurs in "│" + the search text after the first character.
template <size_t N>
bool found_in(const OrderRecord& o, const std::array<FieldSpan, N>& fields, std::string_view search,
              Text& scratch) {
    // The bar in front gives scratch at least one character, so a find from 1 stays in range and
    // an empty search matches every order.
    scratch.assign(1, kFieldBar);
    append_search_text(scratch, o, fields);
    return scratch.find(search, 1) != Text::npos;
}

}  // namespace

Text ship_to_search_text(const OrderRecord& o) {
    Text t;
    append_search_text(t, o, kShipToFields);
    return t;
}

Text bill_to_search_text(const OrderRecord& o) {
    Text t;
    append_search_text(t, o, kBillToFields);
    return t;
}

// Compares search as given against upper-cased text, so it must come in upper case. Trailing
// blanks are dropped but leading ones count, and a search of blanks only becomes empty and matches
// every order. A match cannot run from one field into the next unless search itself holds the bar.
bool order_matches(const OrderRecord& o, std::string_view search, Text& scratch) {
    size_t end = search.find_last_not_of(' ');
    search = end == std::string_view::npos ? std::string_view() : search.substr(0, end + 1);
    // The tests have no effects, so the cheapest comes first.
    return search == "*ALL*" || found_in(o, kShipToFields, search, scratch) ||
           found_in(o, kBillToFields, search, scratch);
}

Text customer_block_text(const Statistics& s) {
    StatisticsTexts t = statistics_texts(s);
    const Text lines[] = {
        Text(76, '-'),
        placed_line({{4, "Total Number of Items:    " + t.quantity}, {42, "SubTOTAL.... " + t.subtotal}}),
        placed_line({{5, "Number of Item Lines: " + t.item_lines}}),
        placed_line({{7, "Number of Comments: " + t.comment_lines}, {42, "TAXES.......  " + t.taxes}}),
        placed_line({{9, "Number of Orders: " + t.orders}, {42, "DISCOUNTS... -" + t.discounts}}),
        placed_line({{6, "Avg Items Per Order: " + t.avg_items}, {42, "SHIPPING....  " + t.shipping}}),
        placed_line({{6, "Avg Lines Per Order: " + t.avg_lines}, {42, Text(35, '-')}}),
        placed_line({{4, "Avg Revenue Per Order: " + t.avg_revenue}, {54, "** TOTAL.... " + t.total}}),
        Text(76, '-'),
        Text(kEndMarker),
    };
    Text block;
    for (const Text& l : lines) block += l + "\r\n";
    return block;
}

int write_customer_header(const Settings& s, Clock& clock, ReportFiles& files) {
    // The two title lines are 38 characters each, the search cut or padded to 26. The headings
    // stand over the columns of write_customer_line: DATE at offset 12, SHIP TO at 22, SELLER FILE
    // at 45, and AMOUNT ends at 76 like the total.
    Text header = report_header(
        s, clock, "* " + blanks(9) + "CUSTOMER SUMMARY" + blanks(9) + " *",
        "*  Search: " + pad(s.search, 26) + "*",
        "ORDER" + blanks(7) + "DATE" + blanks(6) + "SHIP TO" + blanks(16) + "SELLER FILE" +
            blanks(14) + "AMOUNT",
        76);
    return files.create(output_path(s, s.report_name(kCustomerReport)), header);
}

// Adds one order to the running totals in c, then appends its line to out. Shipping, taxes and
// discounts count once per order, while the subtotal is built from the extensions of the item
// lines.
void write_customer_line(const OrderRecord& o, OrderDay day, std::string_view day_path, Statistics& c,
                         Text& out) {
    add_money(c.shipping, o.shipping);
    add_money(c.taxes, o.sales_tax);
    add_money(c.discounts, o.discount);
    c.orders += 1;
    for (int e = 1; e <= o.used; ++e) {
        // Comment entries are only counted: neither their quantity nor their extension reaches the
        // sums.
        if (o.marks[e - 1] & kStatsComment) {
            c.comment_lines += 1;
            continue;
        }
        c.item_lines += 1;
        quantity_sum(c.quantity, o.quantity[e - 1]);
        add_money(c.subtotal, o.extension[e - 1]);
    }
    // Last two digits with a leading zero: 2024 gives "24" and 7 gives "07"; v must not be
    // negative.
    auto two = [](int v) { return std::array<char, 2>{char('0' + v % 100 / 10), char('0' + v % 10)}; };
    auto m = two(day.month), d = two(day.day), y = two(day.year);
    const char date[8] = {m[0], m[1], '/', d[0], d[1], '/', y[0], y[1]};
    std::string_view ship1 = o.field(field::ship(1));
    std::string_view name = is_blank(ship1) ? o.field(field::ship(2)) : ship1;
    // number 10, date 8, name 21, day file 19, total 10, the blanks between and the line end
    char line[10 + 2 + 8 + 2 + 21 + 2 + 19 + 2 + 10 + 2];
    char* p = line;
    auto add = [&](std::string_view s) {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
    };
    // Tests only that the line reaches the last column of the total, so the fixed copies below
    // rely on the number and name fields ending no later and on widths of 10, 21 and 10.
    const bool whole = o.line.size() >= field::total.col + field::total.width - 1u;
    if (whole) {  // every field at its full width: copies of fixed size
        std::memcpy(p, o.line.data() + field::number.col - 1, 10);
        std::memcpy(p + 10, "  ", 2);
        std::memcpy(p + 12, date, 8);
        std::memcpy(p + 20, "  ", 2);
        std::memcpy(p + 22, name.data(), 21);
        std::memcpy(p + 43, "  ", 2);
        p += 45;
    } else {
        // Copies what each field holds and moves p by that length; a short field is not padded
        // here, so later columns move left.
        add(o.field(field::number));
        add("  ");
        add({date, 8});
        add("  ");
        add(name.substr(0, 21));
        add("  ");
    }
    // The cut to 19 keeps 19 - file.size() from wrapping below zero.
    std::string_view file = day_path.substr(0, 19);
    add(file);
    std::memset(p, ' ', 19 - file.size());  // the day file padded to 19
    p += 19 - file.size();
    if (whole) {
        std::memcpy(p, "  ", 2);
        std::memcpy(p + 2, o.line.data() + field::total.col - 1, 10);
        std::memcpy(p + 12, "\r\n", 2);
        p += 14;
    } else {
        add("  ");
        add(o.field(field::total));
        add("\r\n");
    }
    // With full fields the length is 45 + 19 + 14 = 78, the whole of line: 76 characters and the
    // line end.
    out.append(line, static_cast<size_t>(p - line));
}

// Appends only, as write_customer_line does, so both can share one out; the block closes with
// kEndMarker and so belongs after the last order.
void write_customer_block(const Statistics& totals, Text& out) {
    out += customer_block_text(totals);
}

}  // namespace qvx

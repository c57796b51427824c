// Searching orders for the customer analysis and writing its file.
#include "engine/customer_summary.h"

#include <cstdio>

#include "core/app.h"
#include "core/constants.h"
#include "core/number.h"
#include "engine/report_output.h"
#include "reports/picking_report.h"
#include "reports/report_numbers.h"
#include "reports/statistics_block.h"
#include "screen/print.h"

namespace qvx {

namespace {

constexpr char kFieldBar = '\xB3';  // "│" between the fields of a search text

Text joined(const OrderRecord& o, std::initializer_list<FieldSpan> fields) {
    Text t;
    bool first = true;
    for (FieldSpan f : fields) {
        if (!first) t += kFieldBar;
        t += o.field(f);
        first = false;
    }
    return to_upper(t);
}

// Whether search occurs in "│" + text at a position after the first character.
bool found_in(std::string_view text, std::string_view search) {
    Text barred = kFieldBar + Text(text);
    return barred.find(search, 1) != Text::npos;
}

}  // namespace

Text ship_to_search_text(const OrderRecord& o) {
    using namespace field;
    return joined(o, {ship(1), ship(2), ship_pay3, reference, ship(3), ship(4), ship(5), ship(6),
                      ship_code1, ship_code2, ship_phone, ship_phone2, number});
}

Text bill_to_search_text(const OrderRecord& o) {
    using namespace field;
    return joined(o, {bill(1), bill(2), bill_extra, bill_reference, bill(3), bill(4), bill(5),
                      bill(6), bill_code1, bill_code2, bill_phone, bill_phone2});
}

bool order_matches(const OrderRecord& o, std::string_view search) {
    Text s = trim_right(search);
    return found_in(ship_to_search_text(o), s) || found_in(bill_to_search_text(o), s) || s == "*ALL*";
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

void write_customer_header(App& app) {
    const Settings& s = app.settings;
    const Text stars(38, '*');
    const Text lines[] = {
        stars,
        "* " + blanks(9) + "CUSTOMER SUMMARY" + blanks(9) + " *",
        "*  Created on: " + creation_date_text(app) + " *",
        "*       by: " + pad(s.user_name(), 24) + " *",
        "*  Orders: " + pad(s.starting_date, 10) + " to " + pad(s.ending_date, 10) + "  *",
        "*  Search: " + pad(s.search, 26) + "*",
        stars,
        "ORDER" + blanks(7) + "DATE" + blanks(6) + "SHIP TO" + blanks(16) + "SELLER FILE" +
            blanks(14) + "AMOUNT",
        Text(76, '-'),
    };
    Text header;
    for (const Text& l : lines) header += l + "\r\n";
    write_file(app, output_path(app, s.report_name(kCustomerReport)), header);
}

void write_customer_line(App& app) {
    RunState& run = app.run;
    const OrderRecord& o = run.order;
    if (!order_matches(o, app.settings.search)) {
        print_at(app, 24, 66, app.highlight, blanks(12));
        return;
    }
    print_at(app, 24, 66, app.highlight, pad(app.settings.report_name(kCustomerReport), 12));
    Statistics& c = run.customer_stats;
    add_money(c.shipping, field_number(o.field(field::shipping)));
    add_money(c.taxes, field_number(o.field(field::sales_tax)));
    add_money(c.discounts, field_number(o.field(field::discount)));
    c.orders += 1;
    for (int e = 1; e <= kMaxItems; ++e) {
        std::string_view entry = o.entry(e);
        if (!entry_used(entry)) break;
        if (is_comment_entry(entry, kStatsCommentMarkers, 1)) {
            c.comment_lines += 1;
            continue;
        }
        c.item_lines += 1;
        add_quantity(c.quantity, field_number(part(entry, entry_field::quantity)));
        add_money(c.subtotal, field_number(part(entry, entry_field::extension)));
    }
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", run.month % 100, run.day % 100, run.year % 100);
    std::string_view ship1 = o.field(field::ship(1));
    std::string_view name = is_blank(ship1) ? o.field(field::ship(2)) : ship1;
    Text& out = run.files.data(run.customer_out);
    out += o.field(field::number);
    out += "  ";
    out += date;
    out += "  ";
    out += name.substr(0, 21);
    out += "  ";
    out += pad(run.day_path, 19);
    out += "  ";
    out += o.field(field::total);
    out += "\r\n";
    print_at(app, 24, 66, app.highlight, blanks(12));
}

void write_customer_block(App& app) {
    app.run.files.data(app.run.customer_out) += customer_block_text(app.run.customer_stats);
}

}  // namespace qvx

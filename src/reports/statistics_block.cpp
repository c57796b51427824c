// Texts of running totals and the picking file's statistics block.
#include "reports/statistics_block.h"

#include <algorithm>

#include "core/constants.h"
#include "core/number.h"
#include "reports/report_numbers.h"
#include "reports/report_output.h"

namespace qvx {

// Turns a set of running totals into fixed-width texts and lays them out as the block that ends a
// picking file. statistics_texts formats the figures, statistics_block_text sets them beside their
// labels by column and ends every line with CR LF, and write_statistics_block hands the result to
// the picking table. No state is kept between calls.
Text placed_line(std::initializer_list<std::pair<size_t, Text>> parts) {
    Text line = blanks(79);
    for (const auto& [col, text] : parts) overlay(line, col, text);
    return line;
}

Money statistics_total(const Statistics& s) { return s.subtotal - s.discounts + s.shipping + s.taxes; }

StatisticsTexts statistics_texts(const Statistics& s) {
    StatisticsTexts t;
    t.quantity = quantity_field(s.quantity, 6);
    t.subtotal = money_field(s.subtotal, 10, 10);
    t.taxes = money_field(s.taxes, 9, 9);
    t.discounts = money_field(s.discounts, 9, 9);
    t.shipping = money_field(s.shipping, 9, 9);
    Money total = statistics_total(s);
    t.total = money_field(total, 10, 10);
    t.item_lines = count_field(s.item_lines, 9);
    t.comment_lines = count_field(s.comment_lines, 9);
    t.orders = count_field(s.orders, 9);
    // With no orders the divisor is 1, so the averages repeat the totals instead of dividing by
    // zero.
    float divisor = std::max(s.orders, 1.0f);
    t.avg_items = money(field_number(t.quantity) / divisor, 9, 9);
    t.avg_lines = money(s.item_lines / divisor, 9, 9);
    t.avg_revenue = money(field_number(t.subtotal) / divisor, 9, 9);
    t.card = money_field(s.card_sales.rounded(), 10, 10);
    Money other = s.card_sales.rounded_minus_from(total);
    // A remainder of zero or less prints as zero, so this figure never shows a minus sign.
    t.other = money_field(other.cents > 0 ? other : Money{}, 10, 10);
    return t;
}

Text statistics_block_text(const Statistics& s) {
    StatisticsTexts t = statistics_texts(s);
    // Start columns and label lengths make the left figures end at column 35 and the right ones at
    // 66, the width of the rules. Quantity starts at 4 + 26 = 30 and is 6 wide; item lines start
    // at 5 + 22 = 27 and are 9 wide. A changed label needs its column moved to match.
    const Text lines[] = {
        Text(66, '-'),
        placed_line({{4, "Total Number of Items:    " + t.quantity}, {44, "SubTOTAL.... " + t.subtotal}}),
        placed_line({{5, "Number of Item Lines: " + t.item_lines}}),
        placed_line({{7, "Number of Comments: " + t.comment_lines}, {44, "TAXES.......  " + t.taxes}}),
        placed_line({{9, "Number of Orders: " + t.orders}, {44, "DISCOUNTS... -" + t.discounts}}),
        placed_line({{6, "Avg Items Per Order: " + t.avg_items}, {44, "SHIPPING....  " + t.shipping}}),
        placed_line({{6, "Avg Lines Per Order: " + t.avg_lines}, {44, Text(23, '-')}}),
        placed_line({{4, "Avg Revenue Per Order: " + t.avg_revenue}, {44, "** TOTAL.... " + t.total}}),
        Text(66, '='),
        placed_line({{8, "Credit Card Sales:" + t.card}, {39, "Cash/Check/Other: " + t.other}}),
        Text(66, '-'),
        Text(kEndMarker),
    };
    Text block;
    for (const Text& l : lines) block += l + "\r\n";
    return block;
}

// Call it once the seller's totals are final: the text is built here, and later changes to
// seller_stats do not reach it.
void write_statistics_block(ReportFiles& files, const Statistics& seller_stats) {
    // Appended after the lines at the seller's last write-out.
    files.picking.close_with(statistics_block_text(seller_stats));
}

}  // namespace qvx
